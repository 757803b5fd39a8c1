#pragma once
// The printing options beyond the receipt layout's own, as the output
// uses them: the receipt archive switch and the [printer] section of a
// thermal printer reached without a system driver.

#include "options.h"
#include "receiptlayout.h"

#include <QString>

namespace printkeys {
// The words of the [printer] mode key.
inline const QString imageMode = QStringLiteral("image");
inline const QString textMode = QStringLiteral("text");
} // namespace printkeys

struct ReceiptOutput {
    enum class Mode { Text, Image };

    bool archive = true;   // [config] receipt_archive: keep every receipt as a PDF
    QString device;        // [printer] device: empty for the system printer
    Mode mode = Mode::Text;
    bool cut = false;      // cut the paper after each copy
    bool drawer = false;   // open the cash drawer after a checkout's receipt

    static ReceiptOutput fromOptions(const Options &options);
};

// The receipt's PDF in the program folder: receipts/YYYY-MM/<ck_no>.pdf, in
// the month of the checkout. Throws PrintError for a bill number that cannot
// be a file name.
QString receiptArchivePath(const QString &programFolder, const QString &billNumber, const QString &checkoutTime);

class ReceiptRenderer;
// Writes the receipt's PDF at `path`, creating its folder; an earlier PDF
// of the bill is replaced only once the new one is complete. Throws
// PrintError.
void writeReceiptPdf(const ReceiptRenderer &renderer, const QString &path);
