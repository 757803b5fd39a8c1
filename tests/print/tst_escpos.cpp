// Receipts straight to a thermal printer: the ESC/POS bytes in text and
// image mode, read back with a small decoder; the file, network and CUPS
// devices; the paper cut and the cash drawer; unreachable printers; and the
// printer choice box of the print settings.

#include "escposfixture.h"
#include "printerchoice.h"
#include "printfixture.h"
#include "rawprinter.h"
#include "receiptjob.h"
#include "receiptprinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The bill number every test prints; demoBill settles under it, and the shop's receipt archive
// names its PDF after it.
const QString kBill = QStringLiteral("20261213102000");

// Two lines whose totals add up to the amount due: 1 × 54 = 54 and 12 × 102.875 = 1234.5, so 54 +
// 1234.5 = 1288.5; paid 1300 in cash, which leaves 11.5 change.
BillToSettle demoBill()
{
    BillToSettle toSettle;
    toSettle.number = kBill;
    toSettle.rate = 1;
    toSettle.due = 1288.5;
    toSettle.cash = 1300;
    toSettle.change = 11.5;
    // Each brace fills a SoldLine's name, amount and price in that order; type, colour and size
    // keep their defaults.
    toSettle.lines = {{QStringLiteral("纯棉衬衫"), 1, 54}, {QStringLiteral("羊毛袜"), 12, 102.875}};
    return toSettle;
}

// Builds main.ini text with QString::arg, which always fills the lowest marker left. So copies
// goes to %1, device and mode to %2 and %3, and cut and drawer to %4 and %5. For example
// ini("/tmp/x/lp0", "text", true, false) gives device=/tmp/x/lp0, mode=text, cut=1, drawer=0 and
// page_copies=2.
QByteArray ini(const QString &device, const QString &mode, bool cut, bool drawer, double copies = 2)
{
    return QStringLiteral("[config]\nprint_ticket=1\npage_copies=%1\n[printer]\ndevice=%2\nmode=%3\ncut=%4\ndrawer=%5\n")
        .arg(copies)
        .arg(device, mode)
        .arg(cut ? 1 : 0)
        .arg(drawer ? 1 : 0)
        .toUtf8();
}

// A till whose receipts go to a thermal printer.
struct ThermalTill {
    // Members are built in the order they are declared, not the order listed here. shop and window
    // are declared before printing, so the shell and the window exist when printing takes them,
    // and the spy is declared after printing.
    explicit ThermalTill(const QByteArray &settings = {}) : shop(settings), printing(*shop.shell, &window, nullptr),
        finished(&printing, &ReceiptPrinting::rawJobFinished)
    {
        // Gives raw jobs a timeout of 1000, so the silent-host case reports back within the
        // 10-second wait in unreachablePrinterIsReportedAndTheSaleStays.
        printing.setRawTimeout(1000);
        // Every till starts with the demo bill settled, so afterCheckout and reprint on kBill find
        // the bill.
        shop.settle(demoBill());
    }
    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }
    // Returns an empty array when the device file was never written, so a job that sent nothing
    // decodes to an empty stream.
    QByteArray read(const QString &path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ReceiptShop shop;
    QTemporaryDir dir;
    QWidget window;
    // Emits rawJobFinished once per raw job; its first argument is the error text, and it is empty
    // on success.
    ReceiptPrinting printing;
    QSignalSpy finished;
};

// Always uses text mode and the after-checkout filling, whatever main.ini says. It returns empty
// bytes when the bill cannot be read, and the caller's decoding checks then fail.
QByteArray textReceipt(ReceiptShop &shop, const EscPosJob &job = {})
{
    const std::optional<ReceiptBill> bill = readReceiptBill(shop.db(), kBill);
    return bill ? thermalBytes(prepareReceipt(*shop.shell, *bill, ReceiptFilling::AfterCheckout),
                               ReceiptOutput::Mode::Text, job)
                : QByteArray();
}

// A listening socket that never accepts: once one connection fills its
// queue, the next one is never answered.
class SilentListener {
public:
    SilentListener()
    {
        // Port 0, left by the zeroed sockaddr_in, lets the kernel choose a free port; getsockname
        // reads that port back after bind.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // A backlog of 0 lets the listener queue about one connection. Since accept is never
        // called, the filler connection keeps that place, and the printer's later connect stays
        // unanswered.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_fd, 0) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            qFatal("cannot listen");
        m_port = ntohs(address.sin_port);
        // Fills the queue. It must connect before the test points the printer at this port;
        // otherwise the printer's own connection would be the one accepted into the queue.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        m_filler.waitForConnected(2000);
    }
    ~SilentListener() { ::close(m_fd); }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

} // namespace

// Each private slot runs as a test case; a slot ending in _data fills the rows that the slot of
// the same name reads through QFETCH and QTEST.
class TestEscPos : public QObject {
    Q_OBJECT
private slots:
    void textReceiptReadsLikeTheReceipt();
    void quantitiesAndAmountsAlignRightInTheirColumns();
    void longGoodsNameIsCutBeforeItsQuantity();
    void paymentsPrintUnderTheChange();
    void dayCloseGoesToThePrinterAndTheArchive_data();
    void dayCloseGoesToThePrinterAndTheArchive();
    void imageModeSendsTheRenderedReceipt();
    void cutAndDrawerOnlyWhenAsked_data();
    void cutAndDrawerOnlyWhenAsked();
    void networkPrinterReceivesTheReceipt_data();
    void networkPrinterReceivesTheReceipt();
    void unreachablePrinterIsReportedAndTheSaleStays_data();
    void unreachablePrinterIsReportedAndTheSaleStays();
    void printerDeviceTexts_data();
    void printerDeviceTexts();
    void printerChoiceBoxWritesThePrinterSection();
    void printerChoiceBoxTestPrint();
    void testPrintSaysWhenReceiptsAreOff();
    void cutNamesEndInAnEllipsis_data();
    void cutNamesEndInAnEllipsis();
    void lpFailuresSaidInChinese_data();
    void lpFailuresSaidInChinese();
};

void TestEscPos::textReceiptReadsLikeTheReceipt()
{
    ReceiptShop shop;
    shop.settle(demoBill());
    const QByteArray bytes = textReceipt(shop);
    // The stream must open with ESC @ and FS &, which the decoder reports as the events init and
    // chinese (checked below).
    QVERIFY(bytes.startsWith(QByteArray("\x1b@\x1c&", 4)));
    // GB18030, as a Chinese printer reads it.
    QVERIFY(bytes.contains(QByteArray::fromHex("d0bbd0bbbbddb9cb")));  // 谢谢惠顾
    QVERIFY(bytes.contains(QByteArray::fromHex("b4bfc3deb3c4c9c0")));  // 纯棉衬衫
    QVERIFY(bytes.contains(QByteArray::fromHex("d1f2c3abcde0")));      // 羊毛袜

    // The decoder collects any command bytes it does not recognise into unknown, so an empty list
    // means every byte was understood.
    const PrintedStream printed = decodeEscPos(bytes);
    QVERIFY2(printed.unknown.isEmpty(), qPrintable(printed.unknown.join(QLatin1Char(','))));
    QCOMPARE(printed.events.mid(0, 2), QStringList({"init", "chinese"}));
    // The title line is looked up by its text and must be printed double size.
    const PrintedLine *title = printed.line(QStringLiteral("禾川技术"));
    QVERIFY(title && title->doubleSize);
    QCOMPARE(title->text.trimmed(), QStringLiteral("禾川技术"));
    const PrintedLine *thanks = printed.line(QStringLiteral("谢谢惠顾"));
    QVERIFY(thanks && thanks->doubleSize);
    QVERIFY(printed.line(QStringLiteral("销售时间: 2026-12-13 10:30:00")));
    QVERIFY(printed.line(QStringLiteral("帐单号: ") + kBill));
    const PrintedLine *head = printed.line(QStringLiteral("商品名称"));
    QVERIFY(head);
    QCOMPARE(head->bold, QStringList({"商品名称", "数量", "小计"}));
    // The shipped layout has no telephone line here, so no line containing that label may be
    // printed.
    QVERIFY(!printed.line(QStringLiteral("电话:")));
    QVERIFY(printed.line(QStringLiteral("地址: 城关镇人民路88号")));
    QVERIFY(printed.line(QStringLiteral("欢迎下次光临")));
    for (const PrintedLine &line : printed.lines)
        QVERIFY2(line.columns() <= (line.doubleSize ? 16 : 32), qPrintable(line.text));
    // No cut and no drawer unless asked.
    QCOMPARE(printed.count(QStringLiteral("cut")), 0);
    QCOMPARE(printed.count(QStringLiteral("drawer")), 0);
}

void TestEscPos::quantitiesAndAmountsAlignRightInTheirColumns()
{
    ReceiptShop shop;
    shop.settle(demoBill());
    const PrintedStream printed = decodeEscPos(textReceipt(shop));
    const PrintedLine *shirt = printed.line(QStringLiteral("纯棉衬衫"));
    const PrintedLine *socks = printed.line(QStringLiteral("羊毛袜"));
    QVERIFY(shirt && socks);
    // Right alignment: the quantities 1 and 12 end in one column, and the line totals 54 and
    // 1234.5 (12 × 102.875) end in another.
    QCOMPARE(shirt->endColumn(QStringLiteral("1")), socks->endColumn(QStringLiteral("12")));
    QCOMPARE(shirt->endColumn(QStringLiteral("54")), socks->endColumn(QStringLiteral("1234.5")));
    // The quantity column must end more than two columns before the amount column, so the two
    // numbers never run together.
    QVERIFY(shirt->endColumn(QStringLiteral("1")) < shirt->endColumn(QStringLiteral("54")) - 2);

    const PrintedLine *due = printed.line(QStringLiteral("合计应付金额:"));
    const PrintedLine *cash = printed.line(QStringLiteral("收取现金:"));
    const PrintedLine *change = printed.line(QStringLiteral("找零现金:"));
    QVERIFY(due && cash && change);
    // Amount due, cash and change (1288.5, 1300 and 11.5, each with its unit) all end in one
    // column.
    QCOMPARE(due->endColumn(QStringLiteral("1288.5元")), cash->endColumn(QStringLiteral("1300元")));
    QCOMPARE(cash->endColumn(QStringLiteral("1300元")), change->endColumn(QStringLiteral("11.5元")));
    // The bill's amounts end under the line amounts of the goods.
    QCOMPARE(due->endColumn(QStringLiteral("1288.5元")), socks->endColumn(QStringLiteral("1234.5")));
}

void TestEscPos::longGoodsNameIsCutBeforeItsQuantity()
{
    ReceiptShop shop;
    BillToSettle toSettle = demoBill();
    // A name far wider than the 32-column line: a quoted prefix followed by 26 repeats of one wide
    // character, with both double and single quotes passed through as they are.
    toSettle.lines = {{QStringLiteral("\"特大号\"纯棉'加厚'男士长袖衬衫") + QString(26, QChar(0x8863)), 3, 10}};
    shop.settle(toSettle);
    const PrintedStream printed = decodeEscPos(textReceipt(shop));
    const PrintedLine *goods = printed.line(QStringLiteral("\"特大号\""));
    QVERIFY(goods);
    QVERIFY(goods->columns() <= 32);
    // The cut name says it was cut.
    QVERIFY2(goods->text.contains(QStringLiteral("…")), qPrintable(goods->text));
    // The quantity still prints with a space on each side, and the line total 3 × 10 = 30 ends the
    // line, so only the name was shortened.
    QVERIFY(goods->text.contains(QStringLiteral(" 3 ")));
    QVERIFY(goods->text.endsWith(QStringLiteral("30")));
}

void TestEscPos::paymentsPrintUnderTheChange()
{
    ReceiptShop shop;
    shop.settle(demoBill());
    // Two payment rows, 288.5 in cash and 1000 by the second method, which add up to the amount
    // due of 1288.5.
    for (const auto &[method, amount] : {std::pair{"现金", 288.5}, std::pair{"微信", 1000.0}})
        shop.db().execute("insert into checkout_pay(ck_no,pay_method,pay_amount,pay_time) values(?,?,?,?)",
                          {kBill, QString::fromUtf8(method), amount, QStringLiteral("2026-12-13 10:30:00")});
    const PrintedStream printed = decodeEscPos(textReceipt(shop));
    const QStringList texts = printed.texts();
    const PrintedLine *change = printed.line(QStringLiteral("找零现金:"));
    // The first payment row carries the payment heading and the cash label on one line; later rows
    // carry only their own method.
    const PrintedLine *cash = printed.line(QStringLiteral("支付方式:"));
    const PrintedLine *wechat = printed.line(QStringLiteral("微信:"));
    QVERIFY2(change && cash && wechat, qPrintable(texts.join(QLatin1Char('\n'))));
    QVERIFY(cash->text.contains(QStringLiteral("现金:")));
    // The amounts end under the change; the rows come right after it.
    QCOMPARE(cash->endColumn(QStringLiteral("288.5元")), change->endColumn(QStringLiteral("11.5元")));
    QCOMPARE(wechat->endColumn(QStringLiteral("1000元")), change->endColumn(QStringLiteral("11.5元")));
    // The payment rows must come right after the change line and in the order they were inserted.
    const qsizetype at = texts.indexOf(change->text);
    QCOMPARE(texts.at(at + 1), cash->text);
    QCOMPARE(texts.at(at + 2), wechat->text);
    for (const PrintedLine &line : printed.lines)
        QVERIFY2(line.columns() <= (line.doubleSize ? 16 : 32), qPrintable(line.text));
}

void TestEscPos::dayCloseGoesToThePrinterAndTheArchive_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("archive");
    // The archive goes in the folder of the end date's month: the range from 2026-11-30 to
    // 2026-12-02 lands in reports/2026-12, and its file name holds both dates.
    QTest::newRow("one day") << QDate(2026, 12, 13) << QDate(2026, 12, 13) << "reports/2026-12/day-20261213.pdf";
    QTest::newRow("a range") << QDate(2026, 11, 30) << QDate(2026, 12, 2)
                             << "reports/2026-12/day-20261130-20261202.pdf";
}

void TestEscPos::dayCloseGoesToThePrinterAndTheArchive()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, archive);
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    ThermalTill till(ini(device, QStringLiteral("image"), true, true));
    const QStringList lines = {QStringLiteral("            日结报表"), QStringLiteral("[现金]                    笔数:2"),
                               QStringLiteral("应有现金:                 350.00")};

    // The given lines are printed and archived as they stand; the image mode set in main.ini does
    // not apply to them.
    till.printing.printDayClose(lines, from, to);

    // Text whatever the receipt mode, one copy, cut as asked, never the drawer.
    QTRY_COMPARE(till.finished.size(), 1);
    // An empty error text means the job reached the device.
    QCOMPARE(till.finished.at(0).at(0).toString(), QString());
    const PrintedStream printed = decodeEscPos(till.read(device));
    QVERIFY2(printed.unknown.isEmpty(), qPrintable(printed.unknown.join(QLatin1Char(','))));
    // The decoded text must equal the input lines exactly, spacing included.
    QCOMPARE(printed.texts(), lines);
    QCOMPARE(printed.count(QStringLiteral("image")), 0);
    QCOMPARE(printed.count(QStringLiteral("cut")), 1);
    QCOMPARE(printed.count(QStringLiteral("drawer")), 0);
    const QString path = till.shop.folder() + archive;
    QVERIFY(QFile::exists(path));
    // The message arrives after the job ends, so QTRY keeps the event loop running until it does.
    QTRY_VERIFY(till.shop.prompter.last().startsWith(QStringLiteral("日结报表已打印。")));
    QVERIFY(till.shop.prompter.last().contains(archive));
    // The PDF text is checked only where pdftotext is installed; pdfText returns empty when the
    // tool is missing.
    if (havePdfToText()) {
        const QString text = pdfText(path);
        QVERIFY2(text.contains(QStringLiteral("日结报表")) && text.contains(QStringLiteral("350.00")), qPrintable(text));
    }
}

void TestEscPos::imageModeSendsTheRenderedReceipt()
{
    ReceiptShop shop;
    shop.settle(demoBill());
    const std::optional<ReceiptBill> bill = readReceiptBill(shop.db(), kBill);
    QVERIFY(bill);
    const PreparedReceipt receipt = prepareReceipt(*shop.shell, *bill, ReceiptFilling::AfterCheckout);
    EscPosJob job;
    job.cut = true;
    const PrintedStream printed = decodeEscPos(thermalBytes(receipt, ReceiptOutput::Mode::Image, job));
    QVERIFY(printed.unknown.isEmpty());
    QVERIFY(printed.lines.isEmpty());                // no text at all
    // More than one image command means the picture was sent in several bands, not one block.
    QVERIFY(printed.count(QStringLiteral("image")) > 1); // sent in stripes
    QCOMPARE(printed.events.first(), QStringLiteral("init"));
    QCOMPARE(printed.events.last(), QStringLiteral("cut"));

    const QImage sent = printed.image();
    // The paper is 384 dots wide.
    QCOMPARE(sent.width(), 384);
    // Exactly the preview's drawing, dark where it is dark.
    const ReceiptRenderer renderer = receipt.renderer();
    // The scale is 384 dots over 58 − 1.3 − 2.0 = 54.7 mm, about 7.02 dots per mm, and the
    // renderer is drawn continuously at that scale to match what was sent.
    const double printable = 58 - 1.3 - 2.0;
    const QImage drawn = renderer.renderImage(384 / printable, ReceiptRenderer::Paging::Continuous);
    QCOMPARE(sent.height(), drawn.height());
    int differences = 0, ink = 0;
    // Only the first 384 columns are compared, and a pixel counts as dark below gray level 128 in
    // both images.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < std::min(384, drawn.width()); ++x) {
            const bool dark = qGray(drawn.pixel(x, y)) < 128;
            ink += dark;
            differences += dark != (qGray(sent.pixel(x, y)) < 128);
        }
    QCOMPARE(differences, 0);
    // Requiring more than 1000 dark pixels keeps two blank images from passing as equal.
    QVERIFY(ink > 1000);
}

void TestEscPos::cutAndDrawerOnlyWhenAsked_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("drawer");
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("cuts");
    QTest::addColumn<int>("drawers");

    // Two copies with cut and drawer on give one cut per copy (2) and a single drawer opening.
    QTest::newRow("checkout, cut and drawer") << "checkout" << true << true << 2 << 2 << 1;
    QTest::newRow("checkout, one copy") << "checkout" << true << true << 1 << 1 << 1;
    QTest::newRow("checkout, neither") << "checkout" << false << false << 2 << 0 << 0;
    // A reprint and a test print cut as asked but never open the drawer.
    QTest::newRow("reprint never opens the drawer") << "reprint" << true << true << 2 << 2 << 0;
    QTest::newRow("test print never opens the drawer") << "test" << true << true << 1 << 1 << 0;
}

void TestEscPos::cutAndDrawerOnlyWhenAsked()
{
    QFETCH(QString, action);
    QFETCH(bool, cut);
    QFETCH(bool, drawer);
    QFETCH(int, copies);
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    // The reprint prints the layout's copies (2) whatever page_copies says.
    ThermalTill till(ini(device, QStringLiteral("text"), cut, drawer, action == QLatin1String("reprint") ? 5 : copies));
    if (action == QLatin1String("checkout"))
        till.printing.afterCheckout(kBill);
    else if (action == QLatin1String("reprint")) {
        till.shop.prompter.answer(true);
        till.printing.reprint(kBill);
    } else {
        till.printing.testPrint();
    }
    // The job runs asynchronously, so the check waits in the event loop until rawJobFinished
    // arrives.
    QTRY_COMPARE(till.finished.count(), 1);
    QCOMPARE(till.finished.first().first().toString(), QString());

    const PrintedStream printed = decodeEscPos(till.read(device));
    QTEST(int(printed.count(QStringLiteral("cut"))), "cuts");
    QTEST(int(printed.count(QStringLiteral("drawer"))), "drawers");
    const QString heading = action == QLatin1String("test") ? QStringLiteral("测试打印") : QStringLiteral("谢谢惠顾");
    // Each copy prints its heading once, so counting heading lines counts copies; a test print has
    // its own heading instead of the receipt's.
    QCOMPARE(int(printed.texts().filter(heading).size()), copies);
    // A cut follows each copy; the drawer opens once, at the end.
    if (cut) {
        // Each cut must come right after a paper feed.
        for (int i = 0; i < printed.events.size(); ++i)
            if (printed.events.at(i) == QLatin1String("cut"))
                QVERIFY(i > 0 && printed.events.at(i - 1) == QLatin1String("feed"));
    }
    // When the drawer opens, it is the last event, after every copy.
    if (printed.count(QStringLiteral("drawer")))
        QCOMPARE(printed.events.last(), QStringLiteral("drawer"));
}

void TestEscPos::networkPrinterReceivesTheReceipt_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("text") << "text";
    QTest::newRow("image") << "image";
}

void TestEscPos::networkPrinterReceivesTheReceipt()
{
    QFETCH(QString, mode);
    QTcpServer printer;
    QVERIFY(printer.listen(QHostAddress::LocalHost));
    QByteArray received;
    bool closed = false;
    // The server owns each accepted socket, so the handlers end with the server; bytes are also
    // read on disconnect so that none that arrived just before the close are lost.
    connect(&printer, &QTcpServer::newConnection, &printer, [&] {
        QTcpSocket *client = printer.nextPendingConnection();
        connect(client, &QTcpSocket::readyRead, client, [&, client] { received += client->readAll(); });
        connect(client, &QTcpSocket::disconnected, client, [&, client] {
            received += client->readAll();
            closed = true;
        });
    });
    ThermalTill till(ini(QStringLiteral("tcp://127.0.0.1:%1").arg(printer.serverPort()), mode, true, true, 1));
    till.printing.afterCheckout(kBill);
    // The printer is finished once the till closes the connection, so received then holds the
    // whole job.
    QTRY_VERIFY(closed);
    QTRY_COMPARE(till.finished.count(), 1);
    QCOMPARE(till.finished.first().first().toString(), QString());
    // A successful print shows no message.
    QVERIFY(till.shop.prompter.shown.empty());

    const PrintedStream printed = decodeEscPos(received);
    QVERIFY(printed.unknown.isEmpty());
    QCOMPARE(printed.events.first(), QStringLiteral("init"));
    QCOMPARE(printed.count(QStringLiteral("cut")), 1);
    QCOMPARE(printed.events.last(), QStringLiteral("drawer"));
    if (mode == QLatin1String("text"))
        QVERIFY(printed.line(QStringLiteral("谢谢惠顾")));
    else
        QCOMPARE(printed.image().width(), 384);
    // The receipt PDF is archived under the month of the sale, 2026-12, and named after the bill,
    // whatever the device.
    QVERIFY(QFileInfo::exists(till.shop.folder() + QStringLiteral("receipts/2026-12/") + kBill + QStringLiteral(".pdf")));
}

void TestEscPos::unreachablePrinterIsReportedAndTheSaleStays_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why"); // part of the message
    QTest::newRow("printer off (refused)") << "refused" << "打印机拒绝连接";
    QTest::newRow("host never answers") << "silent" << "秒内没有响应";
    QTest::newRow("printer unplugged") << "missing" << "无法打开打印设备";
    QTest::newRow("device text not a path") << "text" << "完整路径";
}

void TestEscPos::unreachablePrinterIsReportedAndTheSaleStays()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    std::unique_ptr<SilentListener> silent;
    QString device;
    if (kind == QLatin1String("refused")) {
        // The server closes when this block ends, so nothing listens on the port any longer and
        // the connection is refused.
        QTcpServer closedPort;
        QVERIFY(closedPort.listen(QHostAddress::LocalHost));
        device = QStringLiteral("tcp://127.0.0.1:%1").arg(closedPort.serverPort());
    } else if (kind == QLatin1String("silent")) {
        silent = std::make_unique<SilentListener>();
        device = QStringLiteral("tcp://127.0.0.1:%1").arg(silent->port());
    } else if (kind == QLatin1String("missing")) {
        // A device path that does not exist, so opening it fails.
        device = QStringLiteral("/dev/usb/shoppos-no-such-printer");
    } else {
        // A relative path, which the device text parser refuses (see printerDeviceTexts).
        device = QStringLiteral("lp0");
    }
    ThermalTill till(ini(device, QStringLiteral("text"), true, true));
    till.printing.afterCheckout(kBill);
    // The till is free at once; the answer comes within the time limit.
    QVERIFY(!QFileInfo::exists(device) || kind != QLatin1String("missing"));
    // Up to 10 seconds are allowed, enough for the 1000 timeout set in ThermalTill.
    QTRY_COMPARE_WITH_TIMEOUT(till.finished.count(), 1, 10000);
    const QString error = till.finished.first().first().toString();
    QVERIFY2(error.contains(why), qPrintable(error));
    // Exactly one message is shown, and it is the not-printed text built from the bill number and
    // the job's error.
    QTRY_COMPARE(till.shop.prompter.texts(QStringLiteral("message")),
                 QStringList({ReceiptPrinting::notPrintedText(kBill, error)}));
    // A failed print leaves the sale settled and its receipt PDF archived, and no job remains
    // pending.
    QVERIFY(till.shop.billSettled(kBill));
    QVERIFY(QFileInfo::exists(till.shop.folder() + QStringLiteral("receipts/2026-12/") + kBill + QStringLiteral(".pdf")));
    QCOMPARE(till.printing.pendingJobs(), 0);
}

void TestEscPos::printerDeviceTexts_data()
{
    QTest::addColumn<QString>("text");
    // Rows with kind -1 must be refused with a reason; the others give the kind and its expected
    // target.
    QTest::addColumn<int>("kind"); // -1: refused
    QTest::addColumn<QString>("target");

    const int system = int(PrinterDevice::Kind::System), file = int(PrinterDevice::Kind::File),
              tcp = int(PrinterDevice::Kind::Tcp), cups = int(PrinterDevice::Kind::Cups);
    // Blank text means the system printer.
    QTest::newRow("empty") << "  " << system << "";
    QTest::newRow("usb device") << "/dev/usb/lp0" << file << "/dev/usb/lp0";
    QTest::newRow("network") << "tcp://192.168.1.100:9100" << tcp << "192.168.1.100:9100";
    // The tcp scheme matches whatever its case, and with no port given the port is 9100.
    QTest::newRow("network, default port") << "TCP://printer.local" << tcp << "printer.local:9100";
    // The brackets of an IPv6 host are removed, leaving ::1 with port 9101.
    QTest::newRow("network, IPv6") << "tcp://[::1]:9101" << tcp << "::1:9101";
    QTest::newRow("cups queue") << "cups:POS58" << cups << "POS58";
    QTest::newRow("relative path") << "lp0" << -1 << "";
    QTest::newRow("network without host") << "tcp://" << -1 << "";
    // 70000 is out of port range, above 65535.
    QTest::newRow("network, port too large") << "tcp://host:70000" << -1 << "";
    QTest::newRow("network with a path") << "tcp://host:9100/x" << -1 << "";
    // A queue name is refused when it begins with a dash, contains a blank or slash, or is empty.
    QTest::newRow("queue as an option") << "cups:-o" << -1 << "";
    QTest::newRow("queue with a blank") << "cups:a b" << -1 << "";
    QTest::newRow("queue with a slash") << "cups:a/b" << -1 << "";
    QTest::newRow("empty queue") << "cups:" << -1 << "";
}

void TestEscPos::printerDeviceTexts()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QString why;
    const std::optional<PrinterDevice> device = PrinterDevice::parse(text, &why);
    if (kind < 0) {
        QVERIFY(!device);
        // A refused text must always come with a reason in why.
        QVERIFY(!why.isEmpty());
        return;
    }
    QVERIFY2(device, qPrintable(why));
    QCOMPARE(int(device->kind), kind);
    switch (device->kind) {
    case PrinterDevice::Kind::File:
        QCOMPARE(device->path, target);
        break;
    case PrinterDevice::Kind::Tcp:
        // The host and port are joined with a colon to compare against the target column.
        QCOMPARE(QStringLiteral("%1:%2").arg(device->host).arg(device->port), target);
        break;
    case PrinterDevice::Kind::Cups:
        QCOMPARE(device->queue, target);
        break;
    case PrinterDevice::Kind::System:
        break;
    }
}

void TestEscPos::printerChoiceBoxWritesThePrinterSection()
{
    ReceiptShop shop;
    PrinterChoiceBox box(*shop.shell);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Reads main.ini from disk on each call, so each check sees what the box actually wrote, not
    // what it shows.
    const auto stored = [&](const char *key) {
        return IniFile(shop.shell->iniPath()).value(QStringLiteral("printer"), QLatin1String(key));
    };
    // With the system printer, the thermal printer's choices wait.
    QVERIFY(box.device->text().isEmpty());
    // While the device text is empty (the system printer), the mode, cut and drawer controls are
    // disabled.
    QVERIFY(!box.mode->isEnabled() && !box.cut->isEnabled() && !box.drawer->isEnabled());

    QSignalSpy changed(shop.shell.get(), &Shell::optionsChanged);
    box.device->setFocus();
    QTest::keyClicks(box.device, QStringLiteral("tcp://192.168.1.100:9100"));
    // Return commits the device text, which writes it to main.ini and emits optionsChanged.
    QTest::keyClick(box.device, Qt::Key_Return);
    QCOMPARE(stored("device"), QStringLiteral("tcp://192.168.1.100:9100"));
    QVERIFY(changed.count() >= 1);
    QVERIFY(box.mode->isEnabled() && box.cut->isEnabled() && box.drawer->isEnabled());

    // Index 1 of the mode box is the image mode, stored as "image".
    box.mode->setCurrentIndex(1);
    QCOMPARE(stored("mode"), QStringLiteral("image"));
    // Clicks 5 pixels in from the left, halfway down, where the check box's indicator is.
    QTest::mouseClick(box.cut, Qt::LeftButton, {}, QPoint(5, box.cut->height() / 2));
    QCOMPARE(stored("cut"), QStringLiteral("1"));
    QTest::mouseClick(box.drawer, Qt::LeftButton, {}, QPoint(5, box.drawer->height() / 2));
    QCOMPARE(stored("drawer"), QStringLiteral("1"));
    // The new mode reaches the shell's options at once.
    QCOMPARE(ReceiptOutput::fromOptions(shop.shell->options()).mode, ReceiptOutput::Mode::Image);

    // A text that names no printer is refused and the stored one comes back.
    box.device->selectAll();
    // selectAll before typing makes "lp0" replace the whole text; the box refuses it, shows a
    // message and restores the stored device.
    QTest::keyClicks(box.device, QStringLiteral("lp0"));
    QTest::keyClick(box.device, Qt::Key_Return);
    QVERIFY(shop.prompter.last().contains(QStringLiteral("完整路径")));
    QCOMPARE(box.device->text(), QStringLiteral("tcp://192.168.1.100:9100"));
    QCOMPARE(stored("device"), QStringLiteral("tcp://192.168.1.100:9100"));

    // A new box shows what is stored.
    PrinterChoiceBox again(*shop.shell);
    QCOMPARE(again.device->text(), QStringLiteral("tcp://192.168.1.100:9100"));
    QCOMPARE(again.mode->currentIndex(), 1);
    QVERIFY(again.cut->isChecked() && again.drawer->isChecked());
}

void TestEscPos::printerChoiceBoxTestPrint()
{
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    ReceiptShop shop(ini(device, QStringLiteral("text"), true, true));
    PrinterChoiceBox box(*shop.shell);
    // The box uses its own ReceiptPrinting, so the spy watches that object.
    QSignalSpy finished(box.printing(), &ReceiptPrinting::rawJobFinished);
    QTest::mouseClick(box.testButton, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    // On success the message names the device the test print went to.
    QTRY_COMPARE(shop.prompter.last(), QStringLiteral("测试打印已发送到 ") + device);

    QFile sent(device);
    QVERIFY(sent.open(QIODevice::ReadOnly));
    const PrintedStream printed = decodeEscPos(sent.readAll());
    QVERIFY(printed.line(QStringLiteral("测试打印")));
    QVERIFY(printed.line(QStringLiteral("打印机:")));
    QVERIFY(printed.line(device.left(24))); // a long path is cut at the paper's edge
    QVERIFY(printed.line(QStringLiteral("打印模式:文字")));
    QVERIFY(printed.line(QStringLiteral("谢谢惠顾")));
    QCOMPARE(printed.count(QStringLiteral("cut")), 1);
    // The test print cuts as configured but never opens the drawer.
    QCOMPARE(printed.count(QStringLiteral("drawer")), 0);
}

void TestEscPos::testPrintSaysWhenReceiptsAreOff()
{
    // A printer that works, and receipts still off at checkout: the test
    // print says so, or the owner waits for a receipt that never comes.
    QTemporaryDir dir;
    const QString device = dir.filePath(QStringLiteral("lp0"));
    QByteArray settings = ini(device, QStringLiteral("text"), false, false);
    // Turns off the print-after-checkout setting in the generated ini, leaving the printer
    // settings as they are.
    settings.replace("print_ticket=1", "print_ticket=0");
    ReceiptShop shop(settings);
    PrinterChoiceBox box(*shop.shell);
    QSignalSpy finished(box.printing(), &ReceiptPrinting::rawJobFinished);
    QTest::mouseClick(box.testButton, Qt::LeftButton);
    QTRY_COMPARE(finished.count(), 1);
    // The success message gains a note that receipts are off at checkout, separated by \r\n line
    // breaks.
    QTRY_COMPARE(shop.prompter.last(),
                 QStringLiteral("测试打印已发送到 ") + device
                     + QStringLiteral("\r\n\r\n注意:\"结帐后打印小票\"没有勾选,结帐时不会打印小票."
                                      "\r\n请在 系统设置 - 打印设置 中勾选."));
}

void TestEscPos::cutNamesEndInAnEllipsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QString>("shown");
    QTest::newRow("fits") << QStringLiteral("纯棉衬衫") << 8 << QStringLiteral("纯棉衬衫");
    // The shortened text ends in an ellipsis and must still fit the given number of columns.
    QTest::newRow("chinese cut") << QStringLiteral("纯棉加厚男士衬衫") << 8 << QStringLiteral("纯棉加…");
    // With 9 columns the result equals the 8-column one, so the odd spare column stays empty
    // instead of taking part of another character.
    QTest::newRow("odd room") << QStringLiteral("纯棉加厚男士衬衫") << 9 << QStringLiteral("纯棉加…");
    // In ASCII, 6 columns keep four letters before the ellipsis.
    QTest::newRow("ascii cut") << QStringLiteral("ABCDEFGHIJ") << 6 << QStringLiteral("ABCD…");
}

void TestEscPos::cutNamesEndInAnEllipsis()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QTEST(escpos::elideToColumns(text, columns), "shown");
    QVERIFY(escpos::columnsOf(escpos::elideToColumns(text, columns)) <= columns);
}

void TestEscPos::lpFailuresSaidInChinese_data()
{
    QTest::addColumn<QString>("lpSaid");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("shown");
    // Known lp error texts are mapped to messages that name the queue, here POS58.
    QTest::newRow("no such queue") << "lp: The printer or class does not exist." << 1
                                   << "打印队列 POS58 不存在,请在打印机设置里检查队列名";
    QTest::newRow("queue disabled") << "lp: Destination \"POS58\" is not accepting jobs." << 1
                                    << "打印队列 POS58 已停用,不接受打印任务(cupsaccept POS58 可以启用)";
    QTest::newRow("no scheduler") << "lp: Scheduler is not running." << 1 << "CUPS 打印服务没有运行,请启动 cups";
    QTest::newRow("no server") << "lp: Unable to connect to server: Connection refused" << 1
                               << "连接不上 CUPS 打印服务,请检查 cups 是否在运行";
    QTest::newRow("forbidden") << "lp: Forbidden" << 1 << "没有权限向打印队列 POS58 发送任务";
    // Unknown text falls back to a message that carries the exit code, here 2.
    QTest::newRow("anything else") << "lp: Something new" << 2 << "lp 命令出错(退出码 2)";
    // An exit code of -1 with no output gets the aborted-command message.
    QTest::newRow("crashed") << "" << -1 << "lp 命令意外中止";
}

void TestEscPos::lpFailuresSaidInChinese()
{
    QFETCH(QString, lpSaid);
    QFETCH(int, exitCode);
    QTEST(lpFailureText(QStringLiteral("POS58"), lpSaid, exitCode), "shown");
}

// QTEST_MAIN builds the application object, a widgets one when the widgets module is linked, which
// the check box tests need, and then runs every slot in the order it is declared.
QTEST_MAIN(TestEscPos)
#include "tst_escpos.moc"
