// Printing a receipt for the rest of the program: after a checkout, the
// reprint with its question and print dialog, the preview, the PDF archive,
// the start-up run, and every failure reported without touching the sale.

#include "counterfixture.h"
#include "mainwindow.h"
#include "printfixture.h"
#include "receiptprinting.h"

#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QWidget>
#include <QtTest>

namespace {

// Drives ReceiptPrinting end to end against a seeded shop whose bill number is kBill and whose
// archive lies at kArchive under the shop folder. Each test builds a Till, which settles one
// two-line bill and replaces the system printer with a factory that writes PDF into a temporary
// folder and logs how many printers were asked for and how many copies the last one carried. Tests
// then call afterCheckout, archive, reprint, preview or dryRun and read back the printed PDF, the
// archived PDF and the boxes the prompter recorded. Boxes after a checkout appear only once queued
// events run, so the helpers pump the event loop after each call. Dialogs from reprint and preview
// are found as children of the Till's window by object name.
const QString kBill = QStringLiteral("20261213102000");
const QString kArchive = QStringLiteral("receipts/2026-12/20261213102000.pdf");

// A "system printer" that prints into a PDF file and tells what it was asked.
struct PrinterLog {
    // made counts every factory call, including calls that return no printer; copies is written
    // only when a LoggingPrinter is destroyed; file is the one PDF path every printer writes to.
    int made = 0;
    int copies = 0;
    QString file;
};

// Prints into log.file as PDF at high resolution, so the receipt text can be read back with
// pdfText, while the log records what the printing code asked of it.
class LoggingPrinter : public QPrinter {
public:
    explicit LoggingPrinter(PrinterLog &log) : QPrinter(QPrinter::HighResolution), m_log(log)
    {
        setOutputFormat(QPrinter::PdfFormat);
        setOutputFileName(log.file);
    }
    // The count is taken at destruction, after the printing code has set copies and printed, so a
    // test reads it once the printer is gone; a printer still alive has not reported yet.
    ~LoggingPrinter() override { m_log.copies = copyCount(); }

private:
    // The log is held by reference, so it must outlive every printer; Till declares printing after
    // log, which makes the printers go first.
    PrinterLog &m_log;
};

struct Till {
    // The ini text goes to ReceiptShop as its configuration; an empty one leaves print_ticket off,
    // so afterCheckout only archives.
    explicit Till(const QByteArray &ini = {}) : shop(ini)
    {
        // Must be set before the factory is installed, because LoggingPrinter copies this path
        // when it is constructed.
        log.file = out.filePath(QStringLiteral("printed.pdf"));
        printing = std::make_unique<ReceiptPrinting>(*shop.shell, &window, nullptr);
        // The lambda reads printerInstalled at each call, so a test can switch the printer off
        // after the Till is built; made still counts a refused request.
        printing->setPrinterFactory([this]() -> std::unique_ptr<QPrinter> {
            ++log.made;
            if (!printerInstalled)
                return nullptr;
            return std::make_unique<LoggingPrinter>(log);
        });
        // The bill's list total is 1 x 60 + 2 x 20 = 100; at rate 0.9 that is 90 due, paid with
        // 100 for 10 change, and the lines print as 54 and 36.
        BillToSettle toSettle;
        toSettle.number = kBill;
        toSettle.due = 90;
        toSettle.rate = 0.9;
        toSettle.cash = 100;
        toSettle.change = 10;
        toSettle.lines = {{QStringLiteral("纯棉衬衫"), 1, 60}, {QStringLiteral("羊毛袜"), 2, 20}};
        shop.settle(toSettle);
    }

    // What the main window does when a bill is settled (or changed by a
    // return), then the pending boxes, which come once the handler is done.
    void afterCheckout(const QString &bill)
    {
        // processEvents runs the queued work, so any box raised after the checkout has been
        // recorded by the prompter when this returns.
        printing->afterCheckout(bill);
        QCoreApplication::processEvents();
    }
    void archive(const QString &bill)
    {
        printing->archive(bill);
        QCoreApplication::processEvents();
    }

    // kArchive is relative; folder() supplies the shop folder in front of it.
    QString archived() const { return shop.folder() + kArchive; }
    QString printedText() const { return pdfText(log.file); }

    ReceiptShop shop;
    QTemporaryDir out;
    QWidget window;
    PrinterLog log;
    bool printerInstalled = true;
    // Declared last so it is destroyed first, while shop, window and log still exist.
    std::unique_ptr<ReceiptPrinting> printing;
};

// findChild returns null when no dialog with this object name is a child of the window, which is
// how tests check that no dialog opened.
QPrintDialog *openPrintDialog(QWidget &window)
{
    return window.findChild<QPrintDialog *>(QStringLiteral("printDialog"));
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void afterCheckoutPrintsCopiesAndKeepsThePdf();
    void afterCheckoutWithoutPrintTicketOnlyKeepsThePdf();
    void noPrinterIsReportedAndTheSaleStays();
    void archiveSwitchedOff();
    void unwritableArchiveIsReportedAndTheSaleStays_data();
    void unwritableArchiveIsReportedAndTheSaleStays();
    void archivePathFollowsTheCheckoutMonth_data();
    void archivePathFollowsTheCheckoutMonth();
    void archiveIsRewrittenAfterAReturn();
    void reprintStopsEarly_data();
    void reprintStopsEarly();
    void reprintPrintsThroughTheDialog();
    void reprintCaptionsDoNotCarryOverToTheNextReceipt();
    void missingLayoutShowsTheLoadErrorAndPrintsNothing();
    void detailedLayoutPrintsArticleColourAndSize();
    void previewShowsTheReceipt();
    void startUpRunShowsAndWritesNothing();
    void mainWindowPrintsWhenABillIsSettled();
    void billSettledAtTheCounterKeepsItsReceipt();
};

// A receipt on the system printer is one page as long as its print (a
// roll), not a sheet of the layout's 279 mm.
static void expectRoll(const QSizeF &paper)
{
    QCOMPARE(paper.width(), 58.0);
    // The height depends on how long the printed receipt is, so only bounds are checked, well
    // below the layout's 279 mm sheet.
    QVERIFY2(paper.height() > 40 && paper.height() < 150, qPrintable(QString::number(paper.height())));
}

void TestPrinting::initTestCase()
{
    // Every test here reads printed or archived text through pdfText, so the whole case is skipped
    // without the tool.
    if (!havePdfToText())
        QSKIP("pdftotext (poppler-utils) is not installed");
}

void TestPrinting::afterCheckoutPrintsCopiesAndKeepsThePdf()
{
    // page_copies=3 must reach the printer as its copy count, with no box shown to the user.
    Till till("[config]\nprint_ticket=1\npage_copies=3\n");
    till.afterCheckout(kBill);
    QCOMPARE(till.shop.prompter.shown.size(), size_t(0));
    QCOMPARE(till.log.made, 1);
    QCOMPARE(till.log.copies, 3);
    const QString printed = till.printedText();
    // These are the after-checkout captions, plus the total before discount ("100.0元") and the
    // amount due ("90元").
    for (const char *expected : {"销售时间:", "小计", "合计:", "纯棉衬衫", "羊毛袜", "100.0元", "90元", "2026-12-13 10:30:00"})
        QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
    // The reprint caption must not appear on a receipt printed after a checkout.
    QVERIFY(!printed.contains(QStringLiteral("结帐时间:")));

    QVERIFY(QFileInfo::exists(till.archived()));
    const QString kept = pdfText(till.archived());
    // The archive holds the discounted line amounts: 60 x 0.9 = 54 and 2 x 20 x 0.9 = 36, plus
    // due, cash and change.
    for (const char *expected : {"纯棉衬衫", "羊毛袜", "54", "36", "90元", "100元", "10元"})
        QVERIFY2(kept.contains(QString::fromUtf8(expected)), expected);
}

void TestPrinting::afterCheckoutWithoutPrintTicketOnlyKeepsThePdf()
{
    // Without print_ticket no printer is requested and no printed file appears, yet the PDF
    // archive is still written.
    Till till;
    till.afterCheckout(kBill);
    QCOMPARE(till.log.made, 0);
    QVERIFY(!QFileInfo::exists(till.log.file));
    QVERIFY(QFileInfo::exists(till.archived()));
    QVERIFY(till.shop.prompter.shown.empty());
}

void TestPrinting::noPrinterIsReportedAndTheSaleStays()
{
    Till till("[config]\nprint_ticket=1\n");
    till.printerInstalled = false;
    // Called directly, without the helper's processEvents, so the first check sees the moment
    // before the queued box arrives.
    till.printing->afterCheckout(kBill);
    // The till moves on to the next bill before the box comes up.
    QVERIFY(till.shop.prompter.shown.empty());
    QVERIFY(QFileInfo::exists(till.archived()));
    QCoreApplication::processEvents();
    // The message must be exactly notPrintedText for this bill and the no-default-printer reason.
    QCOMPARE(till.shop.prompter.texts(QStringLiteral("message")),
             QStringList({ReceiptPrinting::notPrintedText(kBill, QStringLiteral("系统没有设置默认打印机"))}));
    // A failed print leaves the bill settled and its archive in place.
    QVERIFY(till.shop.billSettled(kBill));
    QVERIFY(QFileInfo::exists(till.archived()));
}

void TestPrinting::archiveSwitchedOff()
{
    // With receipt_archive=0 the receipt is still printed once, but neither afterCheckout nor a
    // direct archive call creates the receipts folder.
    Till till("[config]\nprint_ticket=1\nreceipt_archive=0\n");
    till.afterCheckout(kBill);
    QCOMPARE(till.log.made, 1);
    QVERIFY(!QFileInfo::exists(till.shop.folder() + QStringLiteral("receipts")));
    till.archive(kBill);
    QVERIFY(!QFileInfo::exists(till.shop.folder() + QStringLiteral("receipts")));
    QVERIFY(till.shop.prompter.shown.empty());
}

void TestPrinting::unwritableArchiveIsReportedAndTheSaleStays_data()
{
    // Two ways the archive cannot be written: the shop folder has no write permission, or a plain
    // file already holds the name receipts.
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("read-only program folder") << true;
    QTest::newRow("receipts taken by a file") << false;
}

void TestPrinting::unwritableArchiveIsReportedAndTheSaleStays()
{
    QFETCH(bool, readOnlyFolder);
    Till till("[config]\nprint_ticket=1\n");
    const QString folder = till.shop.folder();
    if (readOnlyFolder) {
        // Leaves only read and execute for the owner, so nothing new can be created in the shop
        // folder.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // A user who can still write here (such as root) makes the case meaningless, so
        // permissions and the probe file are restored before skipping.
        if (QFileInfo(folder).isWritable() || QFile(folder + QStringLiteral("probe")).open(QIODevice::WriteOnly)) {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::remove(folder + QStringLiteral("probe"));
            QSKIP("this user writes into read-only folders (root)");
        }
    } else {
        // An empty file named receipts stops the receipts folder from being created; it stays on
        // disk after the QFile closes.
        QFile blocker(folder + QStringLiteral("receipts"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    till.afterCheckout(kBill);
    // Write permission is restored before any check, because a failing check returns early and
    // would leave the folder read-only.
    if (readOnlyFolder)
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QStringList messages = till.shop.prompter.texts(QStringLiteral("message"));
    QCOMPARE(messages.size(), 1);
    // notArchivedText with an empty reason gives the fixed start of the message; the rest must
    // name the receipts path.
    QVERIFY2(messages.first().startsWith(ReceiptPrinting::notArchivedText(kBill, QString())), qPrintable(messages.first()));
    QVERIFY(messages.first().contains(QStringLiteral("receipts")));
    QVERIFY(till.shop.billSettled(kBill));
    // The archive failure does not stop the receipt from being printed.
    QVERIFY(till.printedText().contains(QStringLiteral("纯棉衬衫"))); // the receipt itself printed
}

void TestPrinting::archivePathFollowsTheCheckoutMonth_data()
{
    QTest::addColumn<QString>("bill");
    QTest::addColumn<QString>("time");
    // A row whose path is empty expects receiptArchivePath to refuse the bill number by throwing
    // PrintError.
    QTest::addColumn<QString>("path"); // empty: refused
    // A bill numbered in the last second of one year but checked out five seconds into the next
    // goes under the next month's folder, not the one its number suggests.
    QTest::newRow("month of the checkout")
        << "20261231235959" << "2027-01-01 00:00:05" << "receipts/2027-01/20261231235959.pdf";
    // When the checkout time cannot be read, the year and month come from the bill number's first
    // six digits.
    QTest::newRow("time unreadable: month of the bill number")
        << "20261231235959" << "" << "receipts/2026-12/20261231235959.pdf";
    // Bill numbers that could leave the receipts folder, hold a separator or be empty are refused
    // rather than turned into a path.
    QTest::newRow("bill number leaving the folder") << "../../etc/x" << "2026-12-13 10:30:00" << "";
    QTest::newRow("bill number with a separator") << "2026/12" << "2026-12-13 10:30:00" << "";
    QTest::newRow("empty bill number") << "" << "2026-12-13 10:30:00" << "";
}

void TestPrinting::archivePathFollowsTheCheckoutMonth()
{
    QFETCH(QString, bill);
    QFETCH(QString, time);
    QFETCH(QString, path);
    // A row passes either by producing its path under "/shop/" or by throwing when it expects no
    // path; a throw on a row with a path fails the QVERIFY.
    try {
        const QString made = receiptArchivePath(QStringLiteral("/shop/"), bill, time);
        QCOMPARE(made, QStringLiteral("/shop/") + path);
    } catch (const PrintError &) {
        QVERIFY(path.isEmpty());
    }
}

void TestPrinting::archiveIsRewrittenAfterAReturn()
{
    Till till;
    till.afterCheckout(kBill);
    // The first archive has no return line yet.
    QVERIFY(!pdfText(till.archived()).contains(QStringLiteral("-36")));
    // Returning both socks for 36 lowers the due from 90 to 54 and raises the change from 10 to
    // 46; the next archive call must write the file again with those values.
    till.shop.addReturn(kBill, QStringLiteral("羊毛袜"), 2, 36, QStringLiteral("2026-12-14 09:00:00"));
    till.archive(kBill);
    const QString kept = pdfText(till.archived());
    QVERIFY(kept.contains(QStringLiteral("-36")));
    QVERIFY(kept.contains(QStringLiteral("-2")));
    QVERIFY(kept.contains(QStringLiteral("54元"))); // the reduced amount due
    QVERIFY(kept.contains(QStringLiteral("46元"))); // the raised change
    QVERIFY(till.shop.prompter.shown.empty());
}

void TestPrinting::reprintStopsEarly_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("bill");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("kinds"); // what the user saw, in order
    QTest::addColumn<QString>("text");      // the last text shown

    // The no-bill and unknown-bill rows stop with one message, print_ticket off stops without
    // showing anything, and the answered-no row stops after the one question.
    const QByteArray on = "[config]\nprint_ticket=1\n";
    QTest::newRow("no bill") << on << QString() << true << QStringList({"message"}) << "当前没有记录需要打印";
    QTest::newRow("unknown bill") << on << "20990101000000" << true << QStringList({"message"})
                                  << "当前没有记录需要打印";
    QTest::newRow("print_ticket off") << QByteArray() << kBill << true << QStringList() << QString();
    QTest::newRow("answered no") << on << kBill << false << QStringList({"question"})
                                 << "确定补打帐单: 20261213102000 吗...";
}

void TestPrinting::reprintStopsEarly()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, bill);
    QFETCH(bool, answer);
    QFETCH(QStringList, kinds);
    QFETCH(QString, text);
    Till till(ini);
    till.shop.prompter.answer(answer);
    till.printing->reprint(bill);
    QStringList seen;
    for (const auto &shown : till.shop.prompter.shown)
        seen << shown.kind;
    QCOMPARE(seen, kinds);
    QCOMPARE(till.shop.prompter.last(), text);
    if (kinds == QStringList({"question"}))
        QCOMPARE(till.shop.prompter.shown.front().caption, QStringLiteral("补打帐单提示"));
    // None of the early stops opens the print dialog or asks the factory for a printer.
    QVERIFY(!openPrintDialog(till.window));
    QCOMPARE(till.log.made, 0);
}

void TestPrinting::reprintPrintsThroughTheDialog()
{
    // page_copies=5 is set to show that reprint ignores it.
    Till till("[config]\nprint_ticket=1\npage_copies=5\n");
    till.shop.prompter.answer(true);
    till.printing->reprint(kBill);
    QPrintDialog *dialog = openPrintDialog(till.window);
    QVERIFY(dialog);
    // The dialog starts from the layout's copies, not page_copies.
    QCOMPARE(dialog->printer()->copyCount(), 2);
    expectRoll(dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter));
    // Accepting the dialog prints into the log's PDF file, which is read back below.
    dialog->accept();
    const QString printed = till.printedText();
    // These are the reprint captions, the list total and due, and the discounted line amount 54.
    for (const char *expected : {"结帐时间:", "折后:", "折前合计:", "100元", "90元", "纯棉衬衫", "54"})
        QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
    // The bill number, by which a return finds the bill.
    QVERIFY(printed.contains(QStringLiteral("帐单号:")));
    QVERIFY(printed.contains(kBill));
    // A successful reprint asks exactly one question and shows no message.
    QCOMPARE(till.shop.prompter.texts(QStringLiteral("question")).size(), 1);
    QVERIFY(till.shop.prompter.texts(QStringLiteral("message")).isEmpty());
}

void TestPrinting::reprintCaptionsDoNotCarryOverToTheNextReceipt()
{
    Till till("[config]\nprint_ticket=1\n");
    till.shop.prompter.answer(true);
    till.printing->reprint(kBill);
    QPrintDialog *dialog = openPrintDialog(till.window);
    QVERIFY(dialog);
    dialog->accept();
    QVERIFY(till.printedText().contains(QStringLiteral("折前合计:")));

    // Removing the reprint's file means the next read sees only what the after-checkout print
    // wrote.
    QFile::remove(till.log.file);
    till.afterCheckout(kBill);
    const QString next = till.printedText();
    QVERIFY(next.contains(QStringLiteral("销售时间:")));
    QVERIFY(next.contains(QStringLiteral("小计")));
    QVERIFY(!next.contains(QStringLiteral("结帐时间:")));
    QVERIFY(!next.contains(QStringLiteral("折前合计:")));
    QVERIFY(!next.contains(QStringLiteral("折后:")));
}

void TestPrinting::missingLayoutShowsTheLoadErrorAndPrintsNothing()
{
    Till till("[config]\nprint_ticket=1\n");
    // The plain layout file is deleted; with report_type unset the program still looks for it.
    const QString layout = till.shop.folder() + QStringLiteral("rtf/sale_report.rtf");
    QVERIFY(QFile::remove(layout));

    // The load error is shown once, naming the missing path, no printer is requested and the bill
    // stays settled.
    till.afterCheckout(kBill);
    QStringList errors = till.shop.prompter.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(layout), qPrintable(errors.first()));
    QCOMPARE(till.log.made, 0);
    QVERIFY(till.shop.billSettled(kBill));

    // Clearing the prompter makes the next counts cover only the reprint, and answering yes lets
    // it reach the layout load.
    till.shop.prompter.clear();
    till.shop.prompter.answer(true);
    till.printing->reprint(kBill);
    errors = till.shop.prompter.texts(QStringLiteral("error"));
    QCOMPARE(errors.size(), 1);
    QVERIFY(errors.first().contains(layout));
    // A reprint that cannot load its layout shows the same error and never opens the print dialog.
    QVERIFY(!openPrintDialog(till.window));
    QCOMPARE(till.log.made, 0);
}

void TestPrinting::detailedLayoutPrintsArticleColourAndSize()
{
    // report_type=1 selects the detailed layout; removing the plain one proves the option picks
    // it, since any fallback would fail to load.
    Till till("[config]\nprint_ticket=1\nreport_type=1\n");
    // Only the layout with article number, colour and size is there: the option must pick it.
    QVERIFY(QFile::remove(till.shop.folder() + QStringLiteral("rtf/sale_report.rtf")));
    till.afterCheckout(kBill);
    // No box at all may appear; on failure the last text shown is printed as the reason.
    QVERIFY2(till.shop.prompter.shown.empty(), qPrintable(till.shop.prompter.last()));
    const QString printed = till.printedText();
    // The detailed receipt adds the article-number caption and the article and colour values
    // beside the goods name.
    for (const char *expected : {"货号:", "A1001", "白", "纯棉衬衫"})
        QVERIFY2(printed.contains(QString::fromUtf8(expected)), expected);
}

void TestPrinting::previewShowsTheReceipt()
{
    Till till;
    // Preview works with print_ticket off.
    till.printing->preview(kBill);
    auto *dialog = till.window.findChild<QPrintPreviewDialog *>(QStringLiteral("previewDialog"));
    QVERIFY(dialog);
    expectRoll(dialog->printer()->pageLayout().pageSize().size(QPageSize::Millimeter));
    auto *pages = dialog->findChild<QPrintPreviewWidget *>();
    QVERIFY(pages);
    // The preview widget lays out its pages after the dialog opens, so the count is polled until
    // it reaches one page.
    QTRY_COMPARE(pages->pageCount(), 1);
    QVERIFY(till.shop.prompter.shown.empty());
    dialog->close();

    // An empty bill number shows the same nothing-to-print message as reprint does.
    till.printing->preview(QString());
    QCOMPARE(till.shop.prompter.last(), QStringLiteral("当前没有记录需要打印"));
}

void TestPrinting::startUpRunShowsAndWritesNothing()
{
    // dryRun reports whether the receipt could be prepared: true while the layout exists, false
    // once it is removed.
    Till till("[config]\nprint_ticket=1\nprint_null=1\n");
    QVERIFY(till.printing->dryRun());
    QVERIFY(QFile::remove(till.shop.folder() + QStringLiteral("rtf/sale_report.rtf")));
    QVERIFY(!till.printing->dryRun());
    // Neither run shows a box, requests a printer or creates the receipts folder.
    QVERIFY(till.shop.prompter.shown.empty());
    QCOMPARE(till.log.made, 0);
    QVERIFY(!QFileInfo::exists(till.shop.folder() + QStringLiteral("receipts")));
}

void TestPrinting::mainWindowPrintsWhenABillIsSettled()
{
    Till till;
    // MainWindow built over the same shell creates its own ReceiptPrinting.
    MainWindow window(*till.shop.shell);
    QVERIFY(window.receiptPrinting());
    // Emitting billSettled must write the archive before emit returns, since no events are
    // processed before the check.
    emit window.billSettled(kBill);
    QVERIFY(QFileInfo::exists(till.archived()));
}

void TestPrinting::billSettledAtTheCounterKeepsItsReceipt()
{
    // Counter drives the real sale screen with print_ticket on and no printer available.
    Options options;
    options.print_ticket = true;
    Counter c(options);
    c.start();
    // Two at 25 make a list total of 50.
    c.sell(QStringLiteral("6900000000042"), QStringLiteral("2"), QStringLiteral("25")); // 袜子
    const QString bill = c.bill();
    // The sp3 button starts the checkout; the rate 0.9 and cash 50 typed below give 45 due and 5
    // change.
    QTest::mouseClick(c.sales().sp3, Qt::LeftButton);
    Counter::type(QStringLiteral("0.9"));
    Counter::press(Qt::Key_Return);
    Counter::press(Qt::Key_Return);
    Counter::type(QStringLiteral("50"));
    // The answer is set before the last Return, so the box that Return raises is answered at once.
    c.prompter.answer(true);
    Counter::press(Qt::Key_Return);

    // No printer here: said once the till is on its next bill.
    QTRY_COMPARE(c.prompter.texts(QStringLiteral("message")),
                 QStringList({ReceiptPrinting::notPrintedText(bill, QStringLiteral("系统没有设置默认打印机"))}));
    // The till has moved to a new bill before the no-printer message is checked.
    QVERIFY(c.bill() != bill);
    // Exactly one settled row (is_ok=1) exists for the bill, so the print failure neither rolled
    // back nor repeated the sale.
    QCOMPARE(c.db().scalar(QStringLiteral("select count(*) from checkout_info where ck_no=? and is_ok=1"), {bill}).toInt(), 1);
    // The counter's archive is looked up in the same month folder as kArchive.
    const QString kept = c.shop.folder() + QStringLiteral("receipts/2026-12/") + bill + QStringLiteral(".pdf");
    QVERIFY(QFileInfo::exists(kept));
    const QString text = pdfText(kept);
    // The archive holds the goods, 45 due, 50 paid, 5 change, the 50.0 list total and the
    // after-checkout caption.
    for (const char *expected : {"袜子", "45元", "50元", "5元", "50.0元", "销售时间:"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
}

QTEST_MAIN(TestPrinting)
#include "tst_printing.moc"
