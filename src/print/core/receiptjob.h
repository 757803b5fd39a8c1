#pragma once
// A receipt made ready for printing: the bill's values, the layout file
// loaded afresh and filled, and the margins of main.ini. The outputs (the
// system printer, a PDF, a thermal printer) all start from one of these.

#include "escpos.h"
#include "receiptoutput.h"
#include "receiptbill.h"
#include "receiptlayout.h"
#include "receiptrenderer.h"

#include <QMarginsF>

class Shell;
struct Options;

enum class ReceiptFilling {
    AfterCheckout, // the built-in captions and the checkout's own values
    Reprint        // the reprint's captions and values
};

struct PreparedReceipt {
    ReceiptBill bill;
    ReceiptLayout layout;
    QMarginsF margins;

    ReceiptRenderer renderer() const { return ReceiptRenderer(layout, bill.lines, margins); }
};

// The shop's texts for the receipt head and foot, from the run state.
ShopTexts shopTexts(const Shell &shell);
// page_left, page_top, page_right and page_bottom.
QMarginsF receiptMargins(const Options &options);
// page_copies as a whole number of copies, at least one.
int receiptCopies(const Options &options);
// The layout file that report_type chooses, in the program folder.
QString layoutPath(const Shell &shell);

// Loads the chosen layout file afresh (so nothing of an earlier print
// carries over) and fills it. Throws LayoutError.
PreparedReceipt prepareReceipt(const Shell &shell, ReceiptBill bill, ReceiptFilling filling);

// The receipt as bytes for a thermal printer in the chosen mode.
QByteArray thermalBytes(const PreparedReceipt &receipt, ReceiptOutput::Mode mode, const EscPosJob &job);

// A short test receipt that names the printer, the mode and the time.
PreparedReceipt testReceipt(const Shell &shell, const QString &printerText, const QString &modeText);
