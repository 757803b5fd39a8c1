// The payments after the checkout: a return pays back by the bill's method
// (the largest part of a split) with a negative row, and its prompt names
// the method; the day's close works out per method, per salesperson and
// in pieces what the payment rows, the bill rows and the lines hold, with
// the opening float kept per day; bills settled before payments were
// recorded count as cash. The report shows, and asks to be printed, from
// the history panel's button.

#include "checkoutservice.h"
#include "dayclose.h"
#include "dayclosedialog.h"
#include "historyfixture.h"
#include "historypanel.h"
#include "migrations.h"
#include "recordset.h"
#include "funlib.h"
#include "returnservice.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

const QString kDay = QStringLiteral("2026-12-13");

PaymentChoice pay(PayMethod method, std::optional<PayMethod> second = std::nullopt, double amount = 0)
{
    PaymentChoice choice;
    choice.method = method;
    choice.second = second;
    choice.secondAmount = amount;
    return choice;
}

// A bill sold through the counter's own settle.
bool sell(HistoryShop &s, const QString &bill, const QString &when, const QList<SoldGoods> &lines,
          const PaymentChoice &payment, double cash, const QString &salesperson = {})
{
    for (const SoldGoods &line : lines)
        s.addOpenLine(bill, line.goods, line.amount, line.price, when);
    SettleRequest request;
    request.billNumber = bill;
    request.cash = cash;
    request.payment = payment;
    request.salespersonCode = salesperson;
    request.timestamp = when;
    const SettleResult result = CheckoutService(s.db()).settle(request);
    if (!result.ok())
        qWarning("%s", qPrintable(result.message));
    return result.ok();
}

money::Cents cents(const QVariant &v)
{
    return money::fromDouble(v.toDouble());
}

// The bill's payment rows as "方式 金额" texts, in the order written.
QStringList payRows(Database &db, const QString &bill)
{
    QStringList rows;
    for (const QSqlRecord &r : db.rows("select pay_method,pay_amount from checkout_pay where ck_no=? order by " + insertionOrder(db),
                                       {bill}))
        rows << r.value(0).toString() + QLatin1Char(' ') + money::plainText(cents(r.value(1)));
    return rows;
}

money::Cents paidTotal(Database &db, const QString &bill)
{
    return cents(db.scalar("select sum(pay_amount) from checkout_pay where ck_no=?", {bill}));
}

} // namespace

Q_DECLARE_METATYPE(PaymentChoice)

class DayCloseTest : public QObject {
    Q_OBJECT
private slots:
    void returnPaysBackByTheLargestMethod_data();
    void returnPaysBackByTheLargestMethod();
    void dayWithEachMethod();
    void billsFromBeforeTheMigrationCountAsCash();
    void openingFloatKeptPerDay();
    void slipLinesFitThePaper();
    void returnPromptNamesTheMethod();
    void historyButtonShowsAndPrintsTheReport();
};

void DayCloseTest::returnPaysBackByTheLargestMethod_data()
{
    QTest::addColumn<PaymentChoice>("payment");
    QTest::addColumn<double>("cash");
    QTest::addColumn<QString>("method");
    using M = PayMethod;
    // Two shirts at 100, one returned: 100 back.
    QTest::newRow("cash only") << pay(M::Cash) << 200.0 << "现金";
    QTest::newRow("wechat only") << pay(M::WeChat) << 0.0 << "微信";
    QTest::newRow("cash 150 + alipay 50") << pay(M::Cash, M::Alipay, 50) << 150.0 << "现金";
    QTest::newRow("cash 50 + alipay 150") << pay(M::Cash, M::Alipay, 150) << 50.0 << "支付宝";
    QTest::newRow("card 120 + wechat 80") << pay(M::Card, M::WeChat, 80) << 0.0 << "银行卡";
    // A tie goes to the method the counter lists first.
    QTest::newRow("card 100 + wechat 100") << pay(M::Card, M::WeChat, 100) << 0.0 << "微信";
}

void DayCloseTest::returnPaysBackByTheLargestMethod()
{
    QFETCH(PaymentChoice, payment);
    QFETCH(double, cash);
    QFETCH(QString, method);
    HistoryShop s;
    s.clock.set(QDateTime::fromString(kDay + QStringLiteral("T15:00:00"), Qt::ISODate));
    QVERIFY(sell(s, "B1", kDay + QStringLiteral(" 10:00:00"), {{s.shirt, 2, 100}}, payment, cash));
    const QStringList before = payRows(s.db(), "B1");

    ReturnService returns(s.db(), s.clock);
    const std::optional<SoldLine> line = returns.soldLine(s.lineOf("B1", s.shirt));
    QVERIFY(line);
    QCOMPARE(PayBook::caption(line->refundMethod), method);
    const ReturnResult result = returns.returnLine(line->lineId, 1, false);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(PayBook::caption(result.method), method);

    // The rows of the sale stay; the refund is one negative row of the method,
    // stamped with the return's time; the rows still add up to the bill.
    QCOMPARE(payRows(s.db(), "B1"), before + QStringList{method + QStringLiteral(" -100")});
    QCOMPARE(s.db().scalar("select pay_time from checkout_pay where pay_amount<0").toString(),
             kDay + QStringLiteral(" 15:00:00"));
    QCOMPARE(paidTotal(s.db(), "B1"), cents(s.bill("B1").value("ck_total")));

    // The last piece too: the bill ends at 0, and so do its rows.
    QVERIFY(returns.returnLine(line->lineId, 1, false).ok());
    QCOMPARE(cents(s.bill("B1").value("ck_total")), 0);
    QCOMPARE(paidTotal(s.db(), "B1"), 0);
}

void DayCloseTest::dayWithEachMethod()
{
    HistoryShop s;
    Database &db = s.db();
    db.execute("insert into saler_name(sa_id,s_name) values(7,'小王'),(8,'小李')");
    using M = PayMethod;
    const QString at = kDay + QLatin1Char(' ');
    QVERIFY(sell(s, "B0", "2026-12-12 16:00:00", {{s.shirt, 1, 100}}, pay(M::WeChat), 0, "8"));
    QVERIFY(sell(s, "B1", at + "09:10:00", {{s.shirt, 1, 100}}, pay(M::Cash), 150, "7"));
    QVERIFY(sell(s, "B2", at + "10:20:00", {{s.shirtXL, 2, 100}}, pay(M::WeChat), 0, "8"));
    QVERIFY(sell(s, "B3", at + "11:30:00", {{s.socks, 3, 12}}, pay(M::Alipay), 0, "7"));
    QVERIFY(sell(s, "B4", at + "14:40:00", {{s.jeans, 1, 80}}, pay(M::Card), 0, "8"));
    QVERIFY(sell(s, "B5", at + "16:50:00", {{s.shirtOther, 1, 100}, {s.socks, 1, 12}},
                 pay(M::Cash, M::Alipay, 50), 100, "7"));
    // One of the WeChat shirts comes back in the evening.
    s.clock.set(QDateTime::fromString(kDay + QStringLiteral("T18:00:00"), Qt::ISODate));
    QVERIFY(ReturnService(db, s.clock).returnLine(s.lineOf("B2", s.shirtXL), 1, false).ok());
    DayClose close(db);
    close.setOpeningFloat(QDate(2026, 12, 13), money::fromDouble(200));

    const DayCloseReport r = close.report(QDate(2026, 12, 13), QDate(2026, 12, 13));

    struct Expected {
        PayMethod method;
        int bills;
        double sales, refunds;
    };
    const Expected expected[] = {
        {M::Cash, 2, 162, 0}, {M::WeChat, 1, 200, 100}, {M::Alipay, 2, 86, 0}, {M::Card, 1, 80, 0}};
    QCOMPARE(r.methods.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto &m = r.methods.at(i);
        QCOMPARE(m.method, expected[i].method);
        QCOMPARE(m.bills, expected[i].bills);
        QCOMPARE(m.sales, money::fromDouble(expected[i].sales));
        QCOMPARE(m.refunds, money::fromDouble(expected[i].refunds));
        // Each equals the sums over the payment rows of the day.
        const QSqlRecord sums = db.firstRow(
            "select count(distinct case when pay_amount>0 then ck_no end),"
            "coalesce(sum(case when pay_amount>0 then pay_amount end),0),"
            "coalesce(-sum(case when pay_amount<0 then pay_amount end),0) from checkout_pay "
            "where pay_method=? and pay_time>=? and pay_time<?",
            {PayBook::caption(m.method), kDay, QStringLiteral("2026-12-14")});
        QCOMPARE(m.bills, sums.value(0).toInt());
        QCOMPARE(m.sales, cents(sums.value(1)));
        QCOMPARE(m.refunds, cents(sums.value(2)));
    }
    QCOMPARE(r.total.bills, 5);
    QCOMPARE(r.total.sales, money::fromDouble(528));
    QCOMPARE(r.total.refunds, money::fromDouble(100));
    // Against the bill rows: the net is what the day's bills are worth now
    // (their returns fell on the same day), and cash received less change
    // is what cash took in.
    const QSqlRecord bills = db.firstRow("select count(*),sum(ck_total),sum(get_money-back_money) from checkout_info "
                                         "where checkout_time>=? and checkout_time<?",
                                         {kDay, QStringLiteral("2026-12-14")});
    QCOMPARE(r.total.bills, bills.value(0).toInt());
    QCOMPARE(r.total.net(), cents(bills.value(1)));
    QCOMPARE(r.of(M::Cash).net(), money::fromDouble(162));
    QCOMPARE(r.openingFloat, money::fromDouble(200));
    QCOMPARE(r.drawerCash(), money::fromDouble(362));

    QCOMPARE(r.salespeople.size(), 2);
    QCOMPARE(r.salespeople.at(0).name, QStringLiteral("小李"));
    QCOMPARE(r.salespeople.at(0).bills, 2);
    QCOMPARE(r.salespeople.at(0).net, money::fromDouble(180)); // 200 - 100 + 80
    QCOMPARE(r.salespeople.at(1).name, QStringLiteral("小王"));
    QCOMPARE(r.salespeople.at(1).bills, 3);
    QCOMPARE(r.salespeople.at(1).net, money::fromDouble(248)); // 100 + 36 + 112
    QCOMPARE(r.piecesSold, 9.0);
    QCOMPARE(r.piecesReturned, 1.0);

    // The day before joins in a range; its float is the range's.
    const DayCloseReport both = close.report(QDate(2026, 12, 12), QDate(2026, 12, 13));
    QCOMPARE(both.of(M::WeChat).bills, 2);
    QCOMPARE(both.of(M::WeChat).sales, money::fromDouble(300));
    QCOMPARE(both.total.bills, 6);
    QCOMPARE(both.openingFloat, 0);
    QCOMPARE(both.drawerCash(), money::fromDouble(162));
}

void DayCloseTest::billsFromBeforeTheMigrationCountAsCash()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    {
        Database db(path);
        // As the program wrote bills before payments were recorded: a bill of
        // 2 x 50 at 0.9 with one piece returned the next day, and one whose
        // total carries a float residue.
        db.execute("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,s_memo,is_ok) values"
                   "('P1',1,2,50,0.9,90,'2026-12-12 10:00:00','结帐完成',1),"
                   "('P1',1,-1,50,0.9,-45,'2026-12-13 09:00:00','退货记录',1),"
                   "('P2',2,3,4.1,1,?,'2026-12-13 11:00:00','结帐完成',1)",
                   {3 * 4.1});
        db.execute("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,check_man,checkout_time,"
                   "vip_id,is_ok) values('P1',0.9,45,100,55,'小王','2026-12-12 10:00:00',0,1),"
                   "('P2',1,?,20,?,'小李','2026-12-13 11:00:00',0,1)",
                   {3 * 4.1, 20 - 3 * 4.1});
        db.execute("drop table checkout_pay");
        db.execute("drop table day_float");
        db.execute("alter table saled_info drop column till_id");
        db.execute("alter table in_goods drop column till_id");
        // The version just before payments were recorded.
        db.execute(QStringLiteral("PRAGMA user_version=5"));
    }
    Database db(path);
    QCOMPARE(db.userVersion(), currentSchemaVersion());
    // Each bill is paid in cash: what it took at its checkout, and its
    // return paid back at the return's time; the rows add up to the bill.
    QCOMPARE(payRows(db, "P1"), (QStringList{"现金 90", "现金 -45"}));
    QCOMPARE(db.scalar("select pay_time from checkout_pay where ck_no='P1' and pay_amount<0").toString(),
             QStringLiteral("2026-12-13 09:00:00"));
    QCOMPARE(payRows(db, "P2"), QStringList{"现金 12.3"});
    QCOMPARE(db.scalar("select pay_amount from checkout_pay where ck_no='P2'").toDouble(), 12.3);
    for (const QString bill : {"P1", "P2"})
        QCOMPARE(paidTotal(db, bill), cents(db.scalar("select ck_total from checkout_info where ck_no=?", {bill})));

    DayClose close(db);
    const DayCloseReport before = close.report(QDate(2026, 12, 12), QDate(2026, 12, 12));
    QCOMPARE(before.of(PayMethod::Cash).bills, 1);
    QCOMPARE(before.of(PayMethod::Cash).sales, 9000);
    QCOMPARE(before.total.refunds, 0);
    const DayCloseReport day = close.report(QDate(2026, 12, 13), QDate(2026, 12, 13));
    QCOMPARE(day.of(PayMethod::Cash).bills, 1);
    QCOMPARE(day.of(PayMethod::Cash).sales, 1230);
    QCOMPARE(day.of(PayMethod::Cash).refunds, 4500);
    QCOMPARE(day.total.sales, 1230);
    QCOMPARE(day.piecesSold, 3.0);
    QCOMPARE(day.piecesReturned, 1.0);

    // A return made now pays back in cash too.
    FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    ReturnService returns(db, clock);
    const qint64 line = db.scalar("select s_id from saled_info where ck_no='P2'").toLongLong();
    QCOMPARE(returns.soldLine(line)->refundMethod, PayMethod::Cash);
    QVERIFY(returns.returnLine(line, 1, false).ok());
    QCOMPARE(payRows(db, "P2"), (QStringList{"现金 12.3", "现金 -4.1"}));
}

void DayCloseTest::openingFloatKeptPerDay()
{
    TestShop shop;
    DayClose close(shop.db());
    const QDate monday(2026, 12, 14), tuesday(2026, 12, 15);
    QCOMPARE(close.openingFloat(monday), 0);
    close.setOpeningFloat(monday, 20000);
    close.setOpeningFloat(tuesday, 30050);
    close.setOpeningFloat(monday, 25000); // typed again: replaced
    QCOMPARE(close.openingFloat(monday), 25000);
    QCOMPARE(close.openingFloat(tuesday), 30050);
    QCOMPARE(shop.db().scalar("select count(*) from day_float").toInt(), 2);
    QCOMPARE(close.report(monday, monday).drawerCash(), 25000);
    QCOMPARE(close.report(tuesday, tuesday).drawerCash(), 30050);
}

void DayCloseTest::slipLinesFitThePaper()
{
    HistoryShop s;
    s.db().execute("insert into saler_name(sa_id,s_name) values(7,'欧阳小王')");
    QVERIFY(sell(s, "B1", kDay + QStringLiteral(" 09:00:00"), {{s.shirt, 3, 1234.5}}, pay(PayMethod::Cash), 5000, "7"));
    QVERIFY(sell(s, "B2", kDay + QStringLiteral(" 10:00:00"), {{s.socks, 1, 12}}, pay(PayMethod::WeChat), 0, "7"));
    DayClose close(s.db());
    close.setOpeningFloat(QDate(2026, 12, 13), 50000);
    const QStringList lines =
        close.report(QDate(2026, 12, 13), QDate(2026, 12, 13)).slipLines(QStringLiteral("2026-12-13 21:00:00"));

    for (const QString &line : lines)
        QVERIFY2(fun_lib::text_columns(line) <= 32, qPrintable(line));
    QCOMPARE(lines.first().trimmed(), QStringLiteral("日结报表"));
    QVERIFY(lines.contains(QStringLiteral("日期:2026-12-13")));
    // A block per method: bills, then sales, refunds and net at the right edge.
    const qsizetype cash = lines.indexOf(QStringLiteral("[现金]                    笔数:1"));
    QVERIFY2(cash > 0, qPrintable(lines.join('\n')));
    QCOMPARE(lines.mid(cash + 1, 3), (QStringList{"  销售:                  3703.50", "  退款:                     0.00",
                                                  "  净额:                  3703.50"}));
    const qsizetype wechat = lines.indexOf(QStringLiteral("[微信]                    笔数:1"));
    QVERIFY(wechat > cash);
    QCOMPARE(lines.at(wechat + 3), QStringLiteral("  净额:                    12.00"));
    QVERIFY(lines.contains(QStringLiteral("应有现金:                4203.50")));
    QVERIFY2(lines.contains(QStringLiteral("欧阳小王            2    3715.50")), qPrintable(lines.join('\n')));
}

// The history panel on a shop with one split bill.
struct PanelRig {
    PanelRig()
    {
        shop.clock.set(QDateTime::fromString(kDay + QStringLiteral("T18:00:00"), Qt::ISODate));
        QVERIFY(sell(shop, "20261213100000", kDay + QStringLiteral(" 10:00:00"), {{shop.shirt, 2, 100}},
                     pay(PayMethod::Cash, PayMethod::Alipay, 150), 50));
        panel.resize(889, 510);
        panel.show();
        panel.enterPanel();
        panel.dp1->setDate(QDate(2026, 12, 13));
        panel.dp2->setDate(QDate(2026, 12, 13));
    }
    HistoryShop shop;
    HistoryPanel panel{*shop.shell};
};

void DayCloseTest::returnPromptNamesTheMethod()
{
    PanelRig rig;
    QTest::mouseClick(rig.panel.hp1, Qt::LeftButton);
    QVERIFY(rig.panel.linesQuery()->hasRecords());
    rig.shop.prompter.answer(false); // asked, then not returned
    rig.panel.N1Click();
    QCOMPARE(rig.shop.prompter.shown.size(), size_t(1));
    QCOMPARE(rig.shop.prompter.shown.front().kind, QStringLiteral("question"));
    QVERIFY2(rig.shop.prompter.shown.front().text.endsWith(QStringLiteral("退货吗...\r\n退款方式:支付宝")),
             qPrintable(rig.shop.prompter.shown.front().text));
    QCOMPARE(rig.shop.db().scalar("select count(*) from checkout_pay where pay_amount<0").toInt(), 0);
}

void DayCloseTest::historyButtonShowsAndPrintsTheReport()
{
    PanelRig rig;
    QSignalSpy print(&rig.panel, &HistoryPanel::dayClosePrintRequested);
    QTest::mouseClick(rig.panel.hpd, Qt::LeftButton);
    auto *dialog = rig.panel.findChild<DayCloseDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->dfText->toPlainText().contains(QStringLiteral("[支付宝]                  笔数:1")));
    QTRY_COMPARE(QApplication::focusWidget(), dialog->df1);

    // The typed float is kept for the day and counts in the drawer's cash.
    QTest::keyClicks(dialog->df1, QStringLiteral("200"));
    QTest::keyClick(dialog->df1, Qt::Key_Return);
    QCOMPARE(DayClose(rig.shop.db()).openingFloat(QDate(2026, 12, 13)), 20000);
    QVERIFY(dialog->dfText->toPlainText().contains(QStringLiteral("应有现金:                 250.00")));
    // A float that is no amount is refused and nothing kept.
    dialog->df1->setText(QStringLiteral("-5"));
    QTest::keyClick(dialog->df1, Qt::Key_Return);
    QCOMPARE(rig.shop.prompter.last(), QStringLiteral("备用金金额有误,请重新输入!"));
    QCOMPARE(DayClose(rig.shop.db()).openingFloat(QDate(2026, 12, 13)), 20000);

    dialog->df1->setText(QStringLiteral("300"));
    QTest::mouseClick(dialog->dfPrint, Qt::LeftButton); // a typed float counts without Enter
    QCOMPARE(print.size(), 1);
    QCOMPARE(print.at(0).at(0).toStringList(), dialog->lines());
    QVERIFY(dialog->lines().contains(QStringLiteral("应有现金:                 350.00")));
    QCOMPARE(print.at(0).at(1).toDate(), QDate(2026, 12, 13));
    QCOMPARE(print.at(0).at(2).toDate(), QDate(2026, 12, 13));

    // A range that ends before it starts is refused, as the search refuses it.
    dialog->close();
    rig.panel.dp1->setDate(QDate(2026, 12, 14));
    rig.shop.prompter.clear();
    QTest::mouseClick(rig.panel.hpd, Qt::LeftButton);
    QCOMPARE(rig.shop.prompter.last(), QStringLiteral("结束日期比开始日期要早,请重新选择!"));
}

QTEST_MAIN(DayCloseTest)
#include "tst_dayclose.moc"
