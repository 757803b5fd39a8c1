#pragma once
// The receipt for the rest of the program: printed after a checkout, reprinted
// and previewed from the bill history, kept as a PDF in the program folder,
// and run once at start when print_null asks for it. Printing happens only
// after the bill is committed; its failures are reported and never touch the
// sale.

#include "receiptjob.h"
#include "shell.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPrintDialog;
class QPrinter;
class QWidget;

class ReceiptPrinting : public QObject {
    Q_OBJECT
public:
    // `window` owns the dialogs and the object (when no other parent is given).
    ReceiptPrinting(Shell &shell, QWidget *window, QObject *parent = nullptr);
    ~ReceiptPrinting() override;

    // The printer that receipts go to without a dialog, and that the print
    // dialog starts from; nullptr when there is none. By default the
    // system's default printer.
    using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
    void setPrinterFactory(PrinterFactory factory);
    // How long a thermal printer may take to answer, in milliseconds.
    void setRawTimeout(int milliseconds) { m_rawTimeout = milliseconds; }
    int rawTimeout() const { return m_rawTimeout; }
    // Jobs to thermal printers still under way.
    int pendingJobs() const;

    // The texts of the messages.
    static QString notPrintedText(const QString &billNumber, const QString &why);
    static QString notArchivedText(const QString &billNumber, const QString &why);

public slots:
    // The bill was just settled: prints its receipt when print_ticket is on
    // (no dialog, main.ini margins and page_copies copies, the cash drawer
    // when the printer section asks for it), then keeps its PDF. Failures
    // are shown once the checkout has finished.
    void afterCheckout(const QString &billNumber);
    // The reprint of a settled bill: asks, loads the layout afresh, fills it
    // with the reprint's captions and values and prints through the print
    // dialog. An empty bill number means there is no bill to print.
    void reprint(const QString &billNumber);
    // The receipt of a settled bill in a print preview window.
    void preview(const QString &billNumber);
    // Writes the bill's PDF again (after a return changed the bill).
    void archive(const QString &billNumber);
    // The start-up run of print_null: the layout goes through the renderer
    // once without a device and without a bill. Nothing prints, nothing is
    // shown; false when the layout could not run.
    bool dryRun();
    // A short test receipt to the chosen printer, without the cash drawer.
    void testPrint();
    // The day's close of a day range, as text lines: kept as a PDF under
    // reports/, then printed on the receipt printer ([printer] device, else
    // the default printer) without a dialog.
    void printDayClose(const QStringList &lines, const QDate &from, const QDate &to);

signals:
    // A job to a thermal printer ended; the error is empty on success.
    void rawJobFinished(const QString &error);

private:
    // Added to a test print's message while receipts are off at checkout.
    QString ticketNote() const;
    // Prints on the system printer (or the factory's) without a dialog.
    // Throws PrintError.
    void printOnSystemPrinter(const PreparedReceipt &receipt, int copies);
    // Sends to the thermal printer of [printer] device; `failure` turns the
    // reason into the message shown when the job fails.
    void sendToThermalPrinter(const PreparedReceipt &receipt, const ReceiptOutput &settings, const EscPosJob &job,
                              const std::function<QString(const QString &)> &failure,
                              const QString &success = {});
    // Sends bytes to the thermal printer of `deviceText`.
    void sendRaw(const QString &deviceText, const QByteArray &bytes,
                 const std::function<QString(const QString &)> &failure, const QString &success);
    void writeArchive(const PreparedReceipt &receipt);
    // Reads the settled bill and prepares its receipt; nothing when the
    // bill is missing. Shows a layout error in the error box and gives
    // nothing then too; `failure` words any other fault.
    std::optional<PreparedReceipt> prepare(const QString &billNumber, ReceiptFilling filling,
                                           const std::function<QString(const QString &)> &failure,
                                           bool *missing = nullptr);
    ReceiptOutput settings() const;

    enum class Box { Message, Error };
    // Shows a box now; after a sale or a return, once the handler that
    // settled it has finished (the till moves on to the next bill first).
    void tell(Box box, const QString &text);

    Shell &m_shell;
    QPointer<QWidget> m_window;
    PrinterFactory m_printerFactory;
    int m_rawTimeout = 5000;
    bool m_afterSale = false;
    std::unique_ptr<QPrinter> m_dialogPrinter;
    QPointer<QPrintDialog> m_printDialog;
};

// Paper, margins, copies and document name of a receipt on a printer.
void setUpPrinter(QPrinter &printer, const PreparedReceipt &receipt, int copies);
