// The sales summary: goods names with their brand sold in a day range (a
// name under two brands is two rows), the `exists` form giving the rows and
// order of the plain grouped join, the detail per month and variant net of
// returns (a return counts in its own month and in the averages), open lines
// never counting, one-day ranges, quotes in names, and the panel's presets,
// captions, footers and messages.

#include "datagrid.h"
#include "historyfixture.h"
#include "recordset.h"
#include "returnservice.h"
#include "salessummary.h"
#include "summarypanel.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QtTest>

namespace {

using Pair = QPair<QString, QString>;
using Pairs = QList<Pair>;

// One row of the detail: month, size, quantity, mean price, mean rate, amount.
struct DetailRow {
    QString month;
    QString size;
    double sm;
    double sp;
    double sr;
    double st;
};

// The shop's year of shirts: bill A sells 3 white L at 100 and 1 white XL at
// 100, both at 0.9 (5 October); bill C 1 white XL at 80 (10 October); one L of
// A comes back on 20 October and another on 15 November, the XL of C on
// 25 October; bill B sells 2 of the same name under another brand at 80
// (2 November); a pair of jeans goes on 1 December; socks only ever lie on an
// open bill.
void fillYear(HistoryShop &s)
{
    // Bill A's two lines both take the 0.9 rate. The ids of bills A and C are kept because each
    // return below names its line by bill and goods.
    const QString a = s.settle(QStringLiteral("2026-10-05 10:00:00"), {{s.shirt, 3, 100}, {s.shirtXL, 1, 100}}, 0.9);
    const QString c = s.settle(QStringLiteral("2026-10-10 10:00:00"), {{s.shirtXL, 1, 80}});
    // The same goods name under the other brand, so the goods list must show that name twice, one
    // row per brand.
    s.settle(QStringLiteral("2026-11-02 10:00:00"), {{s.shirtOther, 2, 80}});
    // The jeans go at price 0: they add one piece to the panel's total and nothing to its amount.
    s.settle(QStringLiteral("2026-12-01 10:00:00"), {{s.jeans, 1, 0}});
    // The socks lie only on this open line dated 6 October, so the one-day range of that day must
    // come back empty.
    s.addOpenLine(QStringLiteral("20261006100000"), s.socks, 5, 12, QStringLiteral("2026-10-06 10:00:00"));
    ReturnService returns(s.db(), s.clock);
    // Each return takes its moment from the shop's clock, so the clock is moved to the return's
    // time before one piece of the line is taken back.
    const auto returnOn = [&](const char *when, const QString &bill, qint64 goods) {
        s.clock.set(QDateTime::fromString(QString::fromLatin1(when), Qt::ISODate));
        QVERIFY(returns.returnLine(s.lineOf(bill, goods), 1, false).ok());
    };
    returnOn("2026-10-20T16:00:00", a, s.shirt);
    returnOn("2026-10-25T16:00:00", c, s.shirtXL);
    returnOn("2026-11-15T16:00:00", a, s.shirt);
    // The clock is left at 13 December 2026, the day the panel counts its preset range back from
    // (2025-12-13 to 2026-12-13).
    s.clock.set(QDateTime(QDate(2026, 12, 13), QTime(10, 30)));
}

// Opens the statement on a fresh record set and reads g_name and c_name in the order the query
// returns them, so a comparison checks order as well as rows.
Pairs pairs(Database &db, const summary_sql::Statement &statement)
{
    RecordSet set(db);
    set.setQuery(statement);
    set.open();
    Pairs out;
    for (int row = 0; row < set.count(); ++row)
        out.append({set.value(row, QStringLiteral("g_name")).toString(), set.value(row, QStringLiteral("c_name")).toString()});
    return out;
}

// shop is declared before panel and members are built before the body runs, so the panel is
// created over an empty shop. fillYear then writes the year, and enterPanel, called last, reads
// it. The wait for an active window lets the focus checks on dp3 hold.
struct Panel {
    Panel()
    {
        fillYear(shop);
        panel.resize(889, 510);
        panel.show();
        QApplication::setActiveWindow(&panel);
        if (!QTest::qWaitForWindowActive(&panel))
            qWarning("the panel did not become active");
        panel.enterPanel();
    }
    // Sets both date edits, then clicks hp3 as the user would; any refusal or message goes to the
    // shop's prompter.
    void search(const QDate &from, const QDate &to)
    {
        panel.dp3->setDate(from);
        panel.dp4->setDate(to);
        QTest::mouseClick(panel.hp3, Qt::LeftButton);
    }

    HistoryShop shop;
    // Takes the shell of shop, so shop must be declared, and therefore built, before this member.
    SummaryPanel panel{*shop.shell};
};

} // namespace

// Registers the list of DetailRow with the meta-type system so addColumn and QFETCH can carry it.
Q_DECLARE_METATYPE(QList<DetailRow>)

class SummaryTest : public QObject {
    Q_OBJECT
private slots:
    void goodsList_data();
    void goodsList();
    void detail_data();
    void detail();
    void quotesInNameAndBrand();
    void showingPresetsTheYearOnce();
    void searchFillsBothGrids();
    void nothingSold();
    void endBeforeStartIsRefused();
};

void SummaryTest::goodsList_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<Pairs>("rows");

    const Pair shirtOther{QStringLiteral("男士衬衫"), QStringLiteral("北极星")};
    const Pair shirt{QStringLiteral("男士衬衫"), QStringLiteral("绿岸")};
    const Pair jeans{QStringLiteral("牛仔裤"), QStringLiteral("绿岸")};
    // Names descending in pinyin order (牛 niu before 男 nan), brands ascending.
    QTest::newRow("the year: one name under two brands") << QDate(2026, 1, 1) << QDate(2026, 12, 31)
                                                         << Pairs{jeans, shirtOther, shirt};
    QTest::newRow("one day") << QDate(2026, 12, 1) << QDate(2026, 12, 1) << Pairs{jeans};
    // Only the second L return falls on 15 November, yet the name is listed: a return alone makes
    // goods count in the range.
    QTest::newRow("a day of returns only") << QDate(2026, 11, 15) << QDate(2026, 11, 15) << Pairs{shirt};
    // Only the open socks line is dated 6 October, and open lines never count, so nothing is
    // listed.
    QTest::newRow("a day of open lines only") << QDate(2026, 10, 6) << QDate(2026, 10, 6) << Pairs{};
    // 4 October is the day before bill A, the first sale of the year.
    QTest::newRow("before the first sale") << QDate(2026, 1, 1) << QDate(2026, 10, 4) << Pairs{};
}

// Each row runs both the exists form and the grouped join on a fresh shop and expects the same
// rows in the same order from both.
void SummaryTest::goodsList()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(Pairs, rows);

    HistoryShop s;
    fillYear(s);
    QCOMPARE(pairs(s.db(), summary_sql::goodsList(from, to)), rows);
    QCOMPARE(pairs(s.db(), summary_sql::goodsListByJoin(from, to)), rows);
}

void SummaryTest::detail_data()
{
    QTest::addColumn<QString>("brand");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<DetailRow>>("rows");

    // XL in October: 100 x 0.9 and 80 sold, the 80 returned: the return
    // counts in both means.
    const DetailRow octXL{QStringLiteral("2026-10"), QStringLiteral("XL"), 1, (100 + 80 + 80) / 3.0,
                          (0.9 + 1 + 1) / 3.0, 90};
    // Three L sold at 100 x 0.9 give 270; the 20 October return takes 90 back, leaving 2 pieces
    // and 180. The return has the same price and rate, so the means stay 100 and 0.9.
    const DetailRow octL{QStringLiteral("2026-10"), QStringLiteral("L"), 2, 100, 0.9, 180};
    // The 15 November return stands alone in its month: -1 piece and -90, priced like the sale it
    // takes back.
    const DetailRow novL{QStringLiteral("2026-11"), QStringLiteral("L"), -1, 100, 0.9, -90};
    // XL comes before L here, so within 2026-10 the sizes run in descending order.
    QTest::newRow("the year, sizes descending within a month") << QStringLiteral("绿岸") << QDate(2026, 1, 1)
                                                               << QDate(2026, 12, 31)
                                                               << QList<DetailRow>{octXL, octL, novL};
    QTest::newRow("the other brand's own detail")
        << QStringLiteral("北极星") << QDate(2026, 1, 1) << QDate(2026, 12, 31)
        << QList<DetailRow>{{QStringLiteral("2026-11"), QStringLiteral("M"), 2, 80, 1, 160}};
    // 20 October holds only the first L return, so the detail is that single negative row in
    // October.
    QTest::newRow("one day: the return alone") << QStringLiteral("绿岸") << QDate(2026, 10, 20) << QDate(2026, 10, 20)
                                               << QList<DetailRow>{{QStringLiteral("2026-10"), QStringLiteral("L"),
                                                                    -1, 100, 0.9, -90}};
}

// QCOMPARE on doubles compares fuzzily, so means computed as (100 + 80 + 80) / 3 match the values
// read back.
void SummaryTest::detail()
{
    QFETCH(QString, brand);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<DetailRow>, rows);

    HistoryShop s;
    fillYear(s);
    RecordSet set(s.db());
    const summary_sql::Statement detail = summary_sql::detail(from, to, QStringLiteral("男士衬衫"), brand);
    set.setQuery(detail);
    set.open();
    // A wrong count ends the test here, before the loop can read rows the record set lacks.
    QCOMPARE(set.count(), rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        const DetailRow &want = rows.at(row);
        QCOMPARE(set.value(row, QStringLiteral("ct")).toString(), want.month);
        QCOMPARE(set.value(row, QStringLiteral("g_style")).toString(), want.size);
        QCOMPARE(set.value(row, QStringLiteral("sm")).toDouble(), want.sm);
        QCOMPARE(set.value(row, QStringLiteral("sp")).toDouble(), want.sp);
        QCOMPARE(set.value(row, QStringLiteral("sr")).toDouble(), want.sr);
        QCOMPARE(set.value(row, QStringLiteral("st")).toDouble(), want.st);
    }
}

// The goods name and the brand each carry a single quote. The test passes only if the quote
// reaches both statements as part of the value, so the goods is found by name and has its one
// detail row.
void SummaryTest::quotesInNameAndBrand()
{
    HistoryShop s;
    const qint64 brand = s.shop.addBrand(QStringLiteral("O'Neil"));
    const qint64 tee = s.shop.addGoods(QStringLiteral("儿童'T恤"), QStringLiteral("ET"), brand, QStringLiteral("T1"),
                                       QStringLiteral("白"), QStringLiteral("S"), 50, QString());
    s.settle(QStringLiteral("2026-12-02 10:00:00"), {{tee, 2, 50}});
    const QDate day(2026, 12, 2);
    QCOMPARE(pairs(s.db(), summary_sql::goodsList(day, day)), (Pairs{{QStringLiteral("儿童'T恤"), QStringLiteral("O'Neil")}}));
    RecordSet set(s.db());
    const summary_sql::Statement detail = summary_sql::detail(day, day, QStringLiteral("儿童'T恤"), QStringLiteral("O'Neil"));
    set.setQuery(detail);
    set.open();
    QCOMPARE(set.count(), 1);
    // Two pieces at 50 make 100.
    QCOMPARE(set.value(QStringLiteral("st")).toDouble(), 100.0);
}

// The first enterPanel presets a year back to the clock's day and focuses the start date. A later
// enterPanel, after a search, keeps the user's dates and the caption.
void SummaryTest::showingPresetsTheYearOnce()
{
    Panel p;
    QCOMPARE(p.panel.dp3->date(), QDate(2025, 12, 13));
    QCOMPARE(p.panel.dp4->date(), QDate(2026, 12, 13));
    // No goods has been chosen yet, so the detail caption is empty.
    QCOMPARE(p.panel.GroupBox1->title(), QString());
    QCOMPARE(QApplication::focusWidget(), p.panel.dp3);

    p.search(QDate(2026, 10, 1), QDate(2026, 10, 31));
    QVERIFY(!p.panel.GroupBox1->title().isEmpty());
    // Entering the panel again must not preset the year a second time.
    p.panel.enterPanel();
    QCOMPARE(p.panel.dp3->date(), QDate(2026, 10, 1));
    QVERIFY(!p.panel.GroupBox1->title().isEmpty());
}

// A search over the year fills the goods grid, its footers and the total line. Choosing a goods
// row then fills the detail grid and its caption from that row's name and the searched dates.
void SummaryTest::searchFillsBothGrids()
{
    Panel p;
    p.search(QDate(2026, 1, 1), QDate(2026, 12, 31));
    QVERIFY(p.shop.prompter.shown.empty());
    DataGrid *goods = p.panel.DBGridEh3;
    // Brand is column 0 and name column 1; the rows follow the goods list's order, with the jeans
    // first.
    QCOMPARE(goods->cellText(0, 0), QStringLiteral("绿岸"));
    QCOMPARE(goods->cellText(0, 1), QStringLiteral("牛仔裤"));
    QCOMPARE(goods->cellText(1, 0), QStringLiteral("北极星"));
    QCOMPARE(goods->cellText(1, 1), QStringLiteral("男士衬衫"));
    QCOMPARE(goods->footerText(0), QStringLiteral("合计:"));
    // The footer counts the three listed rows. The total below adds them all: the shirt under one
    // brand nets 2 pieces and 180 (270 + 90 + 80 less 90, 80 and 90), the other brand's 2 pieces
    // make 160, and the jeans 1 piece at 0, giving 5 and 340.
    QCOMPARE(goods->footerText(1), QStringLiteral("3种商品种类"));
    // The total over every goods listed, net of the returns.
    QCOMPARE(p.panel.allTotal->text(), QStringLiteral("全部商品合计: 数量 5 件, 金额 340 元"));
    // Row 1 is the shirt under the other brand, which has one detail row: M, 2 pieces at 80, rate
    // 1.
    p.panel.goodsQuery()->setCurrentRow(1);
    QCOMPARE(p.panel.GroupBox1->title(), QStringLiteral("男士衬衫在[2026-01-01至2026-12-31]的销售汇总明细"));

    DataGrid *detail = p.panel.DBGridEh4;
    QCOMPARE(detail->footerText(0), QStringLiteral("共计:"));
    // With one detail row the footers equal that row: quantity 2, mean price 80.0, mean rate 1.0,
    // amount 160.0 with its unit.
    QCOMPARE(detail->footerText(4), QStringLiteral("2"));
    QCOMPARE(detail->footerText(5), QStringLiteral("80.0"));
    QCOMPARE(detail->footerText(6), QStringLiteral("1.0"));
    QCOMPARE(detail->footerText(7), QStringLiteral("160.0元"));

    // The other brand: three rows, shown with their display formats.
    p.panel.goodsQuery()->setCurrentRow(2);
    // October XL, October L and the November L return.
    QCOMPARE(p.panel.detailQuery()->count(), 3);
    QCOMPARE(detail->cellText(0, 0), QStringLiteral("2026-10"));
    // The October XL mean price (100 + 80 + 80) / 3 = 86.666… shows to two places; its rate (0.9 +
    // 1 + 1) / 3 = 0.9666… shows to three.
    QCOMPARE(detail->cellText(0, 5), QStringLiteral("86.67"));
    QCOMPARE(detail->cellText(0, 6), QStringLiteral("0.967"));
    // Row 2 is the November return, shown with its minus sign.
    QCOMPARE(detail->cellText(2, 4), QStringLiteral("-1"));
    QCOMPARE(detail->cellText(2, 7), QStringLiteral("-90"));
    // Net quantity over the three rows: 1 + 2 - 1 = 2.
    QCOMPARE(detail->footerText(4), QStringLiteral("2"));
    QCOMPARE(detail->footerText(5), QStringLiteral("95.56")); // (86.67 + 100 + 100) / 3
    QCOMPARE(detail->footerText(6), QStringLiteral("0.922")); // (0.967 + 0.9 + 0.9) / 3
    // Amounts 90 + 180 - 90 = 180.
    QCOMPARE(detail->footerText(7), QStringLiteral("180.0元"));
}

// October fills the detail first, so there is a shown state to keep. January has no sales, so the
// second search gives the message and an empty goods list.
void SummaryTest::nothingSold()
{
    Panel p;
    p.search(QDate(2026, 10, 1), QDate(2026, 10, 31));
    const QString title = p.panel.GroupBox1->title();
    const int detailRows = p.panel.detailQuery()->count();
    // Guards the later comparison: an empty detail would keep its count whatever the panel did.
    QVERIFY(detailRows > 0);
    p.search(QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(p.shop.prompter.texts(QStringLiteral("message")), QStringList{QStringLiteral("没有商品需要汇总..")});
    QCOMPARE(p.panel.DBGridEh3->footerText(1), QStringLiteral("0种商品种类"));
    // The detail keeps what it showed.
    QCOMPARE(p.panel.detailQuery()->count(), detailRows);
    QCOMPARE(p.panel.GroupBox1->title(), title);
}

// A range starting 2 December and ending 1 December is refused before the goods query is opened,
// and the focus goes back to the start date for a new choice.
void SummaryTest::endBeforeStartIsRefused()
{
    Panel p;
    p.search(QDate(2026, 12, 2), QDate(2026, 12, 1));
    QCOMPARE(p.shop.prompter.texts(QStringLiteral("message")),
             QStringList{QStringLiteral("结束日期比开始日期要早,请重新选择!")});
    QCOMPARE(QApplication::focusWidget(), p.panel.dp3);
    QVERIFY(!p.panel.goodsQuery()->isOpen());
}

// QTEST_MAIN creates the QApplication that the panel's widgets need.
QTEST_MAIN(SummaryTest)
#include "tst_summary.moc"
