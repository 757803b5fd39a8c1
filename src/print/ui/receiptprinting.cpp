/*
 * Takes a bill number to printed or archived output. prepare reads the bill and builds a
 * PreparedReceipt. afterCheckout, reprint, preview, archive and testPrint then send that receipt
 * to a system QPrinter made by m_printerFactory, to a thermal printer as bytes in an asynchronous
 * RawPrintJob, or to a PDF archive. printDayClose does the same for a plain-text Slip. Every
 * failure becomes a prompter message through tell(), which defers the box while m_afterSale is
 * set. Each raw job is a child of this object, and its outcome is re-emitted as rawJobFinished.
 */
#include "receiptprinting.h"

#include "pdftext.h"
#include "rawprinter.h"
#include "slip.h"

#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

namespace {

const QString kNoRecord = QStringLiteral("当前没有记录需要打印");

QString what(const std::exception &e)
{
    return QString::fromUtf8(e.what());
}

QString reprintFailure(const QString &why)
{
    return QStringLiteral("小票没有打印:") + why;
}

// The paper of a receipt on the system printer: a roll, one page exactly as
// long as the receipt, never a sheet of the layout's page height.
QPageLayout receiptPageLayout(const PreparedReceipt &receipt)
{
    // Continuous paging makes the page exactly as tall as the receipt's content.
    const QSizeF roll = receipt.renderer().pageSize(ReceiptRenderer::Paging::Continuous);
    return QPageLayout(QPageSize(roll, QPageSize::Millimeter, QStringLiteral("Custom")), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws the receipt on a printer; a printer that writes a PDF file (print
// to file) gets a file whose text reads back as printed.
void paintOnPrinter(const ReceiptRenderer &renderer, QPrinter &printer)
{
    // The PDF fix-up runs only after painting has finished the file, and only for print-to-file
    // output.
    renderer.paint(printer, ReceiptRenderer::Paging::Continuous);
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        mendCjkCharacterMapsInFile(printer.outputFileName());
}

std::unique_ptr<QPrinter> systemDefaultPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    // Returns nullptr when no default printer exists. printOnSystemPrinter turns that into a
    // PrintError, while reprint falls back to an unnamed QPrinter.
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace

void setUpPrinter(QPrinter &printer, const PreparedReceipt &receipt, int copies)
{
    // The renderer places everything from the paper's corner, margins
    // included, so the printer gets the whole sheet.
    printer.setFullPage(true);
    // Copies and document name come from the caller; only the page layout comes from the receipt.
    printer.setPageLayout(receiptPageLayout(receipt));
    printer.setCopyCount(copies);
    printer.setDocName(receipt.layout.page.documentName);
}

// Without an explicit parent, the window owns this object, so it is destroyed with the window.
ReceiptPrinting::ReceiptPrinting(Shell &shell, QWidget *window, QObject *parent)
    : QObject(parent ? parent : window)
    , m_shell(shell)
    , m_window(window)
    , m_printerFactory(systemDefaultPrinter)
{
}

ReceiptPrinting::~ReceiptPrinting()
{
    // The print dialog belongs to the window, not to this object, yet it uses m_dialogPrinter,
    // which dies here. It is therefore deleted first.
    delete m_printDialog.data();
}

void ReceiptPrinting::setPrinterFactory(PrinterFactory factory)
{
    // An empty factory restores the system default printer.
    m_printerFactory = factory ? std::move(factory) : PrinterFactory(systemDefaultPrinter);
}

int ReceiptPrinting::pendingJobs() const
{
    int pending = 0;
    // A finished job may still be waiting for deleteLater, so jobs are counted by isFinished
    // rather than by their presence.
    for (const RawPrintJob *job : findChildren<RawPrintJob *>(Qt::FindDirectChildrenOnly))
        if (!job->isFinished())
            ++pending;
    return pending;
}

QString ReceiptPrinting::notPrintedText(const QString &billNumber, const QString &why)
{
    return QStringLiteral("帐单 %1 已结帐,但小票没有打印:%2").arg(billNumber, why);
}

QString ReceiptPrinting::notArchivedText(const QString &billNumber, const QString &why)
{
    return QStringLiteral("帐单 %1 的小票存档没有写入:%2").arg(billNumber, why);
}

void ReceiptPrinting::tell(Box box, const QString &text)
{
    auto show = [this, box, text] {
        if (box == Box::Error)
            m_shell.prompter.error(text);
        else
            m_shell.prompter.message(text);
    };
    // During a sale, the box opens from the event loop after the current call has returned, not in
    // the middle of checkout.
    if (m_afterSale)
        QTimer::singleShot(0, this, show);
    else
        show();
}

ReceiptOutput ReceiptPrinting::settings() const
{
    return ReceiptOutput::fromOptions(m_shell.options());
}

// Returns nullopt in three cases: the bill is missing (sets *missing if given), a layout error
// (shown as an error box in its own words), or any other exception (shown through the caller's
// failure wording).
std::optional<PreparedReceipt> ReceiptPrinting::prepare(const QString &billNumber, ReceiptFilling filling,
                                                         const std::function<QString(const QString &)> &failure,
                                                         bool *missing)
{
    try {
        std::optional<ReceiptBill> bill = readReceiptBill(m_shell.db, billNumber);
        if (!bill) {
            if (missing)
                *missing = true;
            return std::nullopt;
        }
        return prepareReceipt(m_shell, std::move(*bill), filling);
    } catch (const LayoutError &e) {
        tell(Box::Error, what(e));
    } catch (const std::exception &e) {
        tell(Box::Message, failure(what(e)));
    }
    return std::nullopt;
}

void ReceiptPrinting::afterCheckout(const QString &billNumber)
{
    // The flag is reset when this function returns, whichever way it exits.
    const QScopedValueRollback<bool> afterSale(m_afterSale, true);
    const ReceiptOutput s = settings();
    const bool print = m_shell.options().print_ticket;
    if (!print && !s.archive)
        return;
    const auto failure = [billNumber, print](const QString &why) {
        // If printing is on, the failure text says the receipt did not print; if only archiving is
        // on, it says the archive was not written.
        return print ? notPrintedText(billNumber, why) : notArchivedText(billNumber, why);
    };
    bool missing = false;
    const std::optional<PreparedReceipt> receipt = prepare(billNumber, ReceiptFilling::AfterCheckout, failure, &missing);
    if (!receipt) {
        if (missing)
            tell(Box::Message, failure(QStringLiteral("找不到这张帐单的结帐记录")));
        return;
    }
    if (print) {
        const int copies = receiptCopies(m_shell.options());
        // An empty device means the system printer, which runs synchronously here. Any other
        // device is a thermal printer reached through an asynchronous raw job.
        if (s.device.isEmpty()) {
            try {
                printOnSystemPrinter(*receipt, copies);
            } catch (const std::exception &e) {
                tell(Box::Message, notPrintedText(billNumber, what(e)));
            }
        } else {
            EscPosJob job;
            job.copies = copies;
            job.cut = s.cut;
            job.drawer = s.drawer;
            sendToThermalPrinter(*receipt, s, job,
                                 [billNumber](const QString &why) { return notPrintedText(billNumber, why); });
        }
    }
    // Printing errors are caught above, so the archive is written even when printing failed. For a
    // thermal printer, it is written before the job finishes.
    if (s.archive)
        writeArchive(*receipt);
}

void ReceiptPrinting::reprint(const QString &billNumber)
{
    std::optional<ReceiptBill> bill;
    // A blank number skips the database read and ends in the no-record message.
    if (!billNumber.trimmed().isEmpty()) {
        try {
            bill = readReceiptBill(m_shell.db, billNumber);
        } catch (const std::exception &e) {
            tell(Box::Error, what(e));
            return;
        }
    }
    if (!bill) {
        tell(Box::Message, kNoRecord);
        return;
    }
    // With receipt printing turned off, a reprint stops silently once the bill is found.
    if (!m_shell.options().print_ticket)
        return;
    if (!m_shell.prompter.askYesNo(QStringLiteral("补打帐单提示"),
                                   QStringLiteral("确定补打帐单: ") + bill->billNumber + QStringLiteral(" 吗...")))
        return;

    std::optional<PreparedReceipt> prepared;
    try {
        prepared = prepareReceipt(m_shell, std::move(*bill), ReceiptFilling::Reprint);
    } catch (const std::exception &e) {
        tell(Box::Error, what(e));
        return;
    }
    const PreparedReceipt receipt = std::move(*prepared);
    // A reprint uses the layout's copy count, not receiptCopies() as checkout does.
    const int copies = receipt.layout.page.copies;

    const ReceiptOutput s = settings();
    if (!s.device.isEmpty()) {
        // A thermal printer has no dialog; a reprint never opens the drawer.
        EscPosJob job;
        job.copies = copies;
        job.cut = s.cut;
        sendToThermalPrinter(receipt, s, job, reprintFailure);
        return;
    }

    delete m_printDialog.data();
    m_dialogPrinter = m_printerFactory();
    if (!m_dialogPrinter)
        m_dialogPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    setUpPrinter(*m_dialogPrinter, receipt, copies);
    auto *dialog = new QPrintDialog(m_dialogPrinter.get(), m_window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_printDialog = dialog;
    // The receipt is captured by value, so the slot still has it after reprint returns.
    connect(dialog, &QDialog::accepted, this, [this, receipt] {
        // The copies and the printer are the dialog's; the paper stays the receipt's.
        m_dialogPrinter->setFullPage(true);
        // The page layout is set again because the dialog's choices may have changed it.
        m_dialogPrinter->setPageLayout(receiptPageLayout(receipt));
        try {
            paintOnPrinter(receipt.renderer(), *m_dialogPrinter);
        } catch (const std::exception &e) {
            tell(Box::Message, reprintFailure(what(e)));
        }
    });
    // open() returns at once; printing happens only in the accepted slot.
    dialog->open();
}

void ReceiptPrinting::preview(const QString &billNumber)
{
    // A blank number counts as missing without reading the database. prepare also sets missing
    // when the bill is not found.
    bool missing = billNumber.trimmed().isEmpty();
    std::optional<PreparedReceipt> receipt;
    if (!missing)
        receipt = prepare(billNumber, ReceiptFilling::Reprint, reprintFailure, &missing);
    if (missing)
        tell(Box::Message, kNoRecord);
    // Other failures were already reported inside prepare.
    if (!receipt)
        return;

    auto *dialog = new QPrintPreviewDialog(m_window);
    dialog->setObjectName(QStringLiteral("previewDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("预览帐单 ") + receipt->bill.billNumber);
    setUpPrinter(*dialog->printer(), *receipt, receipt->layout.page.copies);
    // The renderer is copied into the slot. The preview may ask for the pages more than once, for
    // example when it re-renders.
    const ReceiptRenderer renderer = receipt->renderer();
    // Using the dialog as the context ends the connection when the dialog closes.
    connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [this, renderer](QPrinter *printer) {
        try {
            renderer.paint(*printer, ReceiptRenderer::Paging::Continuous);
        } catch (const std::exception &e) {
            tell(Box::Message, reprintFailure(what(e)));
        }
    });
    dialog->open();
}

void ReceiptPrinting::archive(const QString &billNumber)
{
    const QScopedValueRollback<bool> afterSale(m_afterSale, true);
    if (!settings().archive)
        return;
    const auto failure = [billNumber](const QString &why) { return notArchivedText(billNumber, why); };
    // No missing flag is passed, so a bill that cannot be found is skipped without a message.
    const std::optional<PreparedReceipt> receipt = prepare(billNumber, ReceiptFilling::AfterCheckout, failure);
    if (receipt)
        writeArchive(*receipt);
}

bool ReceiptPrinting::dryRun()
{
    try {
        const ReceiptLayout layout = ReceiptLayout::load(layoutPath(m_shell));
        const ReceiptRenderer renderer(layout, {}, receiptMargins(m_shell.options()));
        QImage measure(1, 1, QImage::Format_RGB32);
        // Laying out with no records on a 1×1 image checks only that the layout loads and places.
        // Any exception counts as a failed run.
        return !renderer.place(measure).isEmpty();
    } catch (const std::exception &) {
        return false; // the start-up run shows nothing
    }
}

void ReceiptPrinting::testPrint()
{
    const ReceiptOutput s = settings();
    const bool raw = !s.device.isEmpty();
    // The mode label names what the test exercises: the system printer, or the thermal printer's
    // image or text mode.
    const QString mode = !raw ? QStringLiteral("系统打印机")
                              : (s.mode == ReceiptOutput::Mode::Image ? QStringLiteral("图像") : QStringLiteral("文字"));
    const auto failure = [](const QString &why) { return QStringLiteral("测试打印失败:") + why; };
    const PreparedReceipt receipt = testReceipt(m_shell, raw ? s.device : QStringLiteral("系统默认打印机"), mode);
    if (!raw) {
        try {
            printOnSystemPrinter(receipt, 1);
            tell(Box::Message, QStringLiteral("测试打印已发送到系统打印机") + ticketNote());
        } catch (const std::exception &e) {
            tell(Box::Message, failure(what(e)));
        }
        return;
    }
    EscPosJob job;
    job.cut = s.cut;
    // The success text names the device and adds the ticketNote warning when receipt printing is
    // off.
    sendToThermalPrinter(receipt, s, job, failure, QStringLiteral("测试打印已发送到 ") + s.device + ticketNote());
}

QString ReceiptPrinting::ticketNote() const
{
    // No note is needed when receipts already print at checkout.
    if (m_shell.options().print_ticket)
        return {};
    return QStringLiteral("\r\n\r\n注意:\"结帐后打印小票\"没有勾选,结帐时不会打印小票."
                          "\r\n请在 系统设置 - 打印设置 中勾选.");
}

void ReceiptPrinting::printOnSystemPrinter(const PreparedReceipt &receipt, int copies)
{
    // With no printer available, this throws, so callers show their own failure wording.
    std::unique_ptr<QPrinter> printer = m_printerFactory();
    if (!printer)
        throw PrintError(QStringLiteral("系统没有设置默认打印机"));
    setUpPrinter(*printer, receipt, copies);
    paintOnPrinter(receipt.renderer(), *printer);
}

void ReceiptPrinting::sendToThermalPrinter(const PreparedReceipt &receipt, const ReceiptOutput &settings,
                                           const EscPosJob &job,
                                           const std::function<QString(const QString &)> &failure,
                                           const QString &success)
{
    sendRaw(settings.device, thermalBytes(receipt, settings.mode, job), failure, success);
}

void ReceiptPrinting::sendRaw(const QString &deviceText, const QByteArray &bytes,
                              const std::function<QString(const QString &)> &failure, const QString &success)
{
    QString why;
    const std::optional<PrinterDevice> device = PrinterDevice::parse(deviceText, &why);
    // A device that does not parse still emits rawJobFinished with the reason, so each sendRaw
    // call gives exactly one signal.
    if (!device) {
        tell(Box::Message, failure(why));
        emit rawJobFinished(why);
        return;
    }
    // As a direct child, the job is counted by pendingJobs until it is deleted.
    auto *raw = new RawPrintJob(*device, bytes, m_rawTimeout, this);
    // Queued: the message box runs its own loop, which must not start while
    // the job is still inside its signal.
    connect(
        raw, &RawPrintJob::finished, this,
        [this, raw, failure, success](const QString &error) {
            raw->deleteLater();
            if (!error.isEmpty())
                tell(Box::Message, failure(error));
            else if (!success.isEmpty())
                tell(Box::Message, success);
            // An empty error means the job succeeded.
            emit rawJobFinished(error);
        },
        Qt::QueuedConnection);
    // The job starts only after finished is connected, so its result cannot be missed.
    raw->start();
}

void ReceiptPrinting::printDayClose(const QStringList &lines, const QDate &from, const QDate &to)
{
    const Slip slip{QStringLiteral("日结报表"), lines, 32};
    const QString path = dayReportArchivePath(m_shell.programFolder, from, to);
    // The PDF archive is written first. Its outcome, saved or failed, is appended to both the
    // success and failure messages, and a failed archive does not stop printing.
    QString kept = QStringLiteral("存档:") + QDir::toNativeSeparators(path);
    try {
        writeSlipPdf(slip, path);
    } catch (const std::exception &e) {
        kept = QStringLiteral("存档没有写入:") + what(e);
    }
    const QString printed = QStringLiteral("日结报表已打印。\n") + kept;
    const auto failure = [kept](const QString &why) {
        return QStringLiteral("日结报表没有打印:") + why + QLatin1Char('\n') + kept;
    };
    const ReceiptOutput s = settings();
    // For a thermal printer, escPosSlip turns the drawer off inside its own copy of the job.
    if (!s.device.isEmpty()) {
        EscPosJob job;
        job.cut = s.cut;
        sendRaw(s.device, escPosSlip(slip, job), failure, printed);
        return;
    }
    try {
        std::unique_ptr<QPrinter> printer = m_printerFactory();
        if (!printer)
            throw PrintError(QStringLiteral("系统没有设置默认打印机"));
        // Full page with zero margins: paintSlip places everything from the paper's corner.
        printer->setFullPage(true);
        printer->setPageLayout(QPageLayout(QPageSize(slipPageSize(slip), QPageSize::Millimeter,
                                                     QStringLiteral("Custom")),
                                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        printer->setDocName(slip.documentName);
        paintSlip(slip, *printer);
        // Print-to-file output gets the same PDF fix-up as receipts.
        if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
            mendCjkCharacterMapsInFile(printer->outputFileName());
        tell(Box::Message, printed);
    } catch (const std::exception &e) {
        tell(Box::Message, failure(what(e)));
    }
}

void ReceiptPrinting::writeArchive(const PreparedReceipt &receipt)
{
    const QString bill = receipt.bill.billNumber;
    try {
        // Archive failures are only reported; they never interrupt the caller's flow.
        writeReceiptPdf(receipt.renderer(),
                        receiptArchivePath(m_shell.programFolder, bill, receipt.bill.checkoutTime));
    } catch (const std::exception &e) {
        tell(Box::Message, notArchivedText(bill, what(e)));
    }
}
