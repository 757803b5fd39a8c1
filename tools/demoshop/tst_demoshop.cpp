// The demo-shop filler: the rows it writes must be rows the program itself
// could have written, for the small shop, the large generated shop and a
// fill added on top of an earlier one.

#include "demoshop.h"
#include "funlib.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A fresh program folder with a new database.
struct Shop {
    // The folder is declared before the database so it exists when the database file is opened
    // inside it; members are destroyed in reverse order, so the database is closed before the
    // temporary folder and its file are removed.
    QTemporaryDir dir;
    Database db{dir.filePath(QStringLiteral("saldate.db"))};

    // Runs a query that yields one number, such as a count(*), and returns it as a 64-bit integer
    // for comparing with expected counts.
    qint64 count(const QString &sql, const Params &params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }
};

// Each query counts the rows that break one rule.
struct Rule {
    const char *name;
    const char *sql;
};
// Each query yields the number of offending rows, or, for the two "not exactly one" and "not one"
// rules, a comparison that is 1 when broken, so 0 always means the rule holds. Rows with a null
// c_id are name rows, the others variants. Bill sums may be off by 0.005, single products by 1e-9.
// The bill number rule strips the dashes, space and colons from a time like YYYY-MM-DD hh:mm:ss,
// leaving 14 digits. Member bills and returned lines break these rules, so they suit only fills
// without history.
constexpr Rule kRules[] = {
    {"variant without barcode",
     "select count(*) from goods_info where c_id is not null and coalesce(barcode,'')=''"},
    {"barcode used twice",
     "select count(*) from (select barcode from goods_info where barcode<>'' group by barcode having count(*)>1)"},
    {"name without exactly one name row",
     "select count(*) from (select g_name from goods_info group by g_name having sum(c_id is null)<>1)"},
    {"name row with variant data",
     "select count(*) from goods_info where c_id is null and (g_type is not null or g_color is not null "
     "or g_style is not null or s_price is not null or barcode is not null)"},
    {"name with two short codes",
     "select count(*) from (select g_name from goods_info group by g_name having count(distinct g_key)<>1)"},
    {"variant without a listed brand",
     "select count(*) from goods_info g where c_id is not null and not exists "
     "(select 1 from class_info c where c.c_id=g.c_id and c.c_id<>0)"},
    {"variant colour not in the colour list",
     "select count(*) from goods_info g where c_id is not null and not exists "
     "(select 1 from color_info c where c.c_name=g.g_color)"},
    {"variant size not in a size group",
     "select count(*) from goods_info g where c_id is not null and not exists "
     "(select 1 from style_info s where s.si_name=g.g_style and s.si_name<>'新添名称')"},
    {"variant size missing from the stock table order",
     "select count(*) from goods_info g where c_id is not null and not exists "
     "(select 1 from size_info s where s.s_name=g.g_style)"},
    {"variant without a stock row",
     "select count(*) from goods_info g where c_id is not null and not exists "
     "(select 1 from goods_store s where s.g_id=g.g_id)"},
    {"stock not equal to stocked in minus sold",
     "select count(*) from goods_store gs where abs(sg_amount - ("
     "(select coalesce(sum(i_amount),0) from in_goods i where i.g_id=gs.g_id and i.is_ok=1) - "
     "(select coalesce(sum(s_amount),0) from saled_info s where s.g_id=gs.g_id and s.is_ok=1))) > 1e-9"},
    {"stock-in not committed as normal stock-in",
     "select count(*) from in_goods where is_ok<>1 or i_memo<>'正常入库' or i_amount<=0"},
    {"not exactly one default rate", "select (select count(*) from rate_info where is_set=1)<>1"},
    {"rate factor used twice",
     "select count(*) from (select r_rate from rate_info group by r_rate having count(*)>1)"},
    {"brand name used twice",
     "select count(*) from (select c_name from class_info group by c_name having count(*)>1)"},
    {"colour name used twice",
     "select count(*) from (select c_name from color_info group by c_name having count(*)>1)"},
    {"size used twice in a group",
     "select count(*) from (select si_type, si_name from style_info group by si_type, si_name having count(*)>1)"},
    {"salesperson name used twice",
     "select count(*) from (select s_name from saler_name group by s_name having count(*)>1)"},
    {"card category used twice",
     "select count(*) from (select v_name from vip_name group by v_name having count(*)>1)"},
    {"card number used twice",
     "select count(*) from (select v_num from vip_info group by v_num having count(*)>1)"},
    {"card rate not its category's",
     "select count(*) from vip_info v where vip_id<>0 and not exists "
     "(select 1 from vip_name n where n.v_name=v.v_name and n.p_id=v.v_rate)"},
    {"card not usable",
     "select count(*) from vip_info where vip_id<>0 and (is_ok<>1 or v_static<>'初次领用' "
     "or score_start_date>'2026-12-13')"},
    {"not one money-to-score row", "select (select count(*) from m_to_s where m=10 and s=1)<>1"},
    {"bill without lines",
     "select count(*) from checkout_info c where not exists (select 1 from saled_info s where s.ck_no=c.ck_no)"},
    {"bill line without a settled bill",
     "select count(*) from saled_info s where not exists (select 1 from checkout_info c where c.ck_no=s.ck_no)"},
    {"bill line of an unknown variant",
     "select count(*) from saled_info s where not exists (select 1 from goods_info g where g.g_id=s.g_id)"},
    {"bill line not settled",
     "select count(*) from saled_info where is_ok<>1 or s_memo<>'结帐完成'"},
    {"bill line amount wrong",
     "select count(*) from saled_info where abs(s_total - s_amount*s_price*s_rate) > 1e-9"},
    {"bill line time or rate not its bill's",
     "select count(*) from saled_info s join checkout_info c on c.ck_no=s.ck_no "
     "where s.check_time<>c.checkout_time or s.s_rate<>c.ck_rate or s.s_name<>c.check_man"},
    {"bill total not the sum of its lines",
     "select count(*) from checkout_info c where abs(ck_total - "
     "(select sum(s_total) from saled_info s where s.ck_no=c.ck_no)) > 0.005"},
    {"bill change wrong", "select count(*) from checkout_info where abs(get_money - ck_total - back_money) > 1e-9 "
                          "or back_money < 0"},
    {"bill not paid exactly in cash",
     "select count(*) from checkout_info c where (select count(*) from checkout_pay p where p.ck_no=c.ck_no "
     "and p.pay_method='现金' and p.pay_amount=c.ck_total and p.pay_time=c.checkout_time)<>1 "
     "or (select count(*) from checkout_pay p where p.ck_no=c.ck_no)<>1"},
    {"bill number not its checkout time",
     "select count(*) from checkout_info where length(ck_no)<>14 or "
     "ck_no<>replace(replace(replace(checkout_time,'-',''),' ',''),':','')"},
    {"bill not settled or not joining the no-card member",
     "select count(*) from checkout_info c where is_ok<>1 or vip_id<>0 or not exists "
     "(select 1 from vip_info v where v.vip_id=c.vip_id)"},
    {"bill salesperson unknown",
     "select count(*) from checkout_info c where not exists (select 1 from saler_name s where s.s_name=c.check_man)"},
};

// The rules a filled database breaks, each with its number of offending
// rows; empty when all hold.
QStringList brokenRules(Database &db)
{
    QStringList broken;
    for (const Rule &rule : kRules) {
        // The rule texts hold non-ASCII literals, so they are read as UTF-8 before running.
        const qint64 offenders = db.scalar(QString::fromUtf8(rule.sql)).toLongLong();
        // Each broken rule is listed with its count, for example "barcode used twice: 3".
        if (offenders != 0)
            broken.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(rule.name)).arg(offenders));
    }
    // The short code is computed, so the check runs here rather than in SQL.
    for (const QSqlRecord &row : db.rows(QStringLiteral("select distinct g_name, g_key from goods_info"))) {
        const QString name = row.value(0).toString();
        const QString key = row.value(1).toString();
        // An empty code counts as broken even if the computed initials of the name were also
        // empty.
        if (key.isEmpty() || key != fun_lib::pinyin_initials(name))
            broken.append(QStringLiteral("short code %1 of %2").arg(key, name));
    }
    return broken;
}

// Lists every row of a table as one text line, values joined by '|' and nulls written as <null> so
// they differ from empty text; sorting by the first two columns lets two dumps be compared line by
// line.
QStringList dump(Database &db, const QString &table)
{
    QStringList lines;
    for (const QSqlRecord &row : db.rows(QStringLiteral("select * from ") + table + QStringLiteral(" order by 1, 2"))) {
        QStringList values;
        for (int i = 0; i < row.count(); ++i)
            values.append(row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
        lines.append(values.join(QLatin1Char('|')));
    }
    return lines;
}

// Builds fill options; years stays 1 and today stays an invalid date, so the small shop gets no
// bill history and every rule in kRules can hold.
demoshop::Options options(int goods, int bills, bool force = false)
{
    demoshop::Options result;
    result.goods = goods;
    result.bills = bills;
    result.force = force;
    return result;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name without that ending.
class TestDemoShop : public QObject {
    Q_OBJECT

private slots:
    void fillsConsistentShop_data();
    void fillsConsistentShop();
    void smallShopNamesAndCodes();
    void refusesFilledDatabase_data();
    void refusesFilledDatabase();
    void sameOptionsSameRows();
    void historySpansTheYears();
    void rejectsOptions_data();
    void rejectsOptions();
    void demoShopHasAMonthOfHistory();
};

// Each row gives the fill options and the expected count of name rows, with the fewest and the
// most variants under one name.
void TestDemoShop::fillsConsistentShop_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("bills");
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("minPerName");
    QTest::addColumn<int>("maxPerName");

    // The small shop: a dozen names of two to six variants each.
    QTest::newRow("small shop") << 0 << 0 << 12 << 2 << 6;
    // 500 variants make 50 names of exactly 10 variants each, one name per ten variants.
    QTest::newRow("large shop") << 500 << 0 << 50 << 10 << 10;
    // 503 variants still make 50 names; the 3 left over go to three of them, which then hold 11.
    QTest::newRow("large shop, uneven") << 503 << 0 << 50 << 10 << 11;
    // Fewer than ten variants still need one name, which then holds all 7.
    QTest::newRow("large shop, under ten variants") << 7 << 0 << 1 << 7 << 7;
    // 300 variants make 30 names; the bills add history without changing how the goods are split.
    QTest::newRow("large shop with bills") << 300 << 400 << 30 << 10 << 10;
}

// For each row the fill must keep every rule in kRules, and its summary must match the rows
// actually found in the database.
void TestDemoShop::fillsConsistentShop()
{
    QFETCH(int, goods);
    QFETCH(int, bills);
    QFETCH(int, names);
    QFETCH(int, minPerName);
    QFETCH(int, maxPerName);

    Shop shop;
    const demoshop::Summary summary = demoshop::fillDemoShop(shop.db, options(goods, bills));

    const QStringList broken = brokenRules(shop.db);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
    const qint64 variants = shop.count(QStringLiteral("select count(*) from goods_info where c_id is not null"));
    // The small shop's variant count is not set by the options, so it is only compared with the
    // summary below.
    if (goods > 0)
        QCOMPARE(variants, goods);
    QCOMPARE(summary.variants, variants);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from goods_info where c_id is null")), names);
    QCOMPARE(summary.names, names);
    // count(c_id) skips the null c_id of each name's own row, so n is the number of variants under
    // that name.
    QCOMPARE(shop.count(QStringLiteral("select min(n) from (select count(c_id) n from goods_info group by g_name)")),
             minPerName);
    QCOMPARE(shop.count(QStringLiteral("select max(n) from (select count(c_id) n from goods_info group by g_name)")),
             maxPerName);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info")), bills);
    QCOMPARE(summary.bills, bills);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from saled_info")), summary.billLines);
    // Each bill has at least one line, so with bills there are at least as many lines as bills.
    QVERIFY(bills == 0 || summary.billLines >= bills);
    // Stock, salespeople, rates and cards are there for every shop.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from goods_store")), variants);
    // These pick lists have the same size in every shop, small or large.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from saler_name")), 3);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from rate_info")), 3);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from vip_name")), 2);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from vip_info where vip_id<>0")), 3);
    QVERIFY(shop.count(QStringLiteral("select count(*) from class_info where c_id<>0")) >= 3);
    // The large shop's names come from word combinations, so their codes differ.
    if (names > 1)
        QVERIFY(shop.count(QStringLiteral("select count(distinct g_key) from goods_info")) > 1);
}

// A code is the name's initials as fun_lib::pinyin_initials gives them; Latin letters in a name
// are kept as they are, as the second check shows.
void TestDemoShop::smallShopNamesAndCodes()
{
    Shop shop;
    demoshop::fillDemoShop(shop.db, options(0, 0));
    // All rows of one name carry the same code, so distinct yields a single value.
    const QString code = QStringLiteral("select distinct g_key from goods_info where g_name=?");
    QCOMPARE(shop.db.scalar(code, {QStringLiteral("男士衬衫")}).toString(), QStringLiteral("NSCS"));
    QCOMPARE(shop.db.scalar(code, {QStringLiteral("POLO衫")}).toString(), QStringLiteral("POLOS"));
    // The undiscounted rate is the one checkout starts from.
    QCOMPARE(shop.db.scalar(QStringLiteral("select r_name from rate_info where is_set=1")).toString(),
             QStringLiteral("原价"));
}

void TestDemoShop::refusesFilledDatabase_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("bills");

    QTest::newRow("small shop") << 0 << 0;
    QTest::newRow("large shop with bills") << 200 << 150;
}

// First an unforced refill of a filled database must be refused, then a forced one is added on
// top.
void TestDemoShop::refusesFilledDatabase()
{
    QFETCH(int, goods);
    QFETCH(int, bills);

    Shop shop;
    const demoshop::Summary first = demoshop::fillDemoShop(shop.db, options(goods, bills));
    const QStringList goodsBefore = dump(shop.db, QStringLiteral("goods_info"));

    // The refusal must leave the goods rows as they were, with no transaction left open behind it.
    QVERIFY_THROWS_EXCEPTION(demoshop::AlreadyFilled, demoshop::fillDemoShop(shop.db, options(goods, bills)));
    QCOMPARE(dump(shop.db, QStringLiteral("goods_info")), goodsBefore);
    QVERIFY(!shop.db.inTransaction());

    // Forced, a second shop goes on top: new variants, stock and bills, while
    // the pick lists, the default rate and the name rows are not doubled.
    const demoshop::Summary second = demoshop::fillDemoShop(shop.db, options(goods, bills, true));
    // The combined database must still keep every rule, so the second fill's barcodes, card
    // numbers and bill numbers must not collide with the first's.
    const QStringList broken = brokenRules(shop.db);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
    // The same options give the same goods again: the variants are added anew, while every name
    // row already exists and is reused.
    QCOMPARE(second.variants, first.variants);
    QCOMPARE(second.names, 0);
    // Brands, colours, sizes, salespeople, rates and card categories already present are reused,
    // so none is added.
    QCOMPARE(second.brands + second.colours + second.sizes + second.salespeople + second.rates
                 + second.cardCategories,
             0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from goods_info where c_id is not null")),
             2 * first.variants);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info")), 2 * bills);
    // Three new cards join the three old ones; the rule on card numbers above makes sure their
    // numbers differ.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from vip_info where vip_id<>0")), 6);
    const QStringList goodsAfter = dump(shop.db, QStringLiteral("goods_info"));
    // The old rows come first in the sorted dump and are unchanged, so every new row sorts after
    // them.
    QCOMPARE(goodsAfter.mid(0, goodsBefore.size()), goodsBefore);
}

// Two separate databases filled with the same options must hold identical rows, the output
// depending only on the options.
void TestDemoShop::sameOptionsSameRows()
{
    Shop one;
    Shop two;
    demoshop::fillDemoShop(one.db, options(120, 60));
    demoshop::fillDemoShop(two.db, options(120, 60));
    for (const QString &table : {QStringLiteral("goods_info"), QStringLiteral("goods_store"),
                                QStringLiteral("in_goods"), QStringLiteral("saled_info"),
                                QStringLiteral("checkout_info"), QStringLiteral("vip_info")}) {
        const QStringList rows = dump(one.db, table);
        // An empty table would let the comparison pass with nothing compared.
        QVERIFY2(!rows.isEmpty(), qPrintable(table));
        QCOMPARE(dump(two.db, table), rows);
    }
}

// 500 bills over 5 years must reach into the fifth year without running past five years.
void TestDemoShop::historySpansTheYears()
{
    Shop shop;
    demoshop::Options fiveYears = options(100, 500);
    fiveYears.years = 5;
    demoshop::fillDemoShop(shop.db, fiveYears);
    const QSqlRecord span = shop.db.firstRow(
        QStringLiteral("select min(checkout_time), max(checkout_time) from checkout_info"));
    // The first ten characters of a checkout time are its date in ISO form.
    const QDate first = QDate::fromString(span.value(0).toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(span.value(1).toString().left(10), Qt::ISODate);
    QVERIFY(first.isValid() && last.isValid());
    // Spread evenly: the last bill falls in the fifth year, not the first.
    QVERIFY2(first.daysTo(last) > 4 * 365, qPrintable(span.value(1).toString()));
    QVERIFY(first.daysTo(last) <= 5 * 365);
}

// Each row is a set of options that makes no shop and must be rejected.
void TestDemoShop::rejectsOptions_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<int>("bills");

    QTest::addColumn<int>("years");

    QTest::newRow("negative goods") << -1 << 0 << 1;
    QTest::newRow("negative bills") << 10 << -1 << 1;
    QTest::newRow("bills for the small shop") << 0 << 5 << 1;
    // Zero years is rejected here, though the command line never passes it, since countOption
    // refuses 0.
    QTest::newRow("no years") << 10 << 5 << 0;
}

// A rejected fill must throw BadOptions before anything is written.
void TestDemoShop::rejectsOptions()
{
    QFETCH(int, goods);
    QFETCH(int, bills);

    QFETCH(int, years);

    Shop shop;
    demoshop::Options bad = options(goods, bills);
    bad.years = years;
    QVERIFY_THROWS_EXCEPTION(demoshop::BadOptions, demoshop::fillDemoShop(shop.db, bad));
    // Neither goods nor salespeople exist afterwards: a rejected fill adds no rows at all.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from goods_info")), 0);
    QCOMPARE(shop.count(QStringLiteral("select count(*) from saler_name")), 0);
}

// The small shop with a valid today gets a month of history, including one member's bill and one
// returned piece.
void TestDemoShop::demoShopHasAMonthOfHistory()
{
    Shop shop;
    demoshop::Options o = options(0, 0);
    // A fixed day lets the expected time window be written literally in the queries below.
    o.today = QDate(2026, 12, 13);
    const demoshop::Summary summary = demoshop::fillDemoShop(shop.db, o);
    // Over 30 days, 60 to 90 bills means two to three bills a day on average.
    QVERIFY2(summary.bills >= 60 && summary.bills <= 90, qPrintable(QString::number(summary.bills)));
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info")), summary.bills);
    // The 30 days before today, today itself free for the owner's own bills.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info where checkout_time<'2026-11-13' "
                                       "or checkout_time>='2026-12-13'")),
             0);
    // Each of the 30 days holds at least one bill.
    QCOMPARE(shop.count(QStringLiteral("select count(distinct substr(checkout_time,1,10)) from checkout_info")), 30);
    // A member's bill, and the score it earned.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info where vip_id<>0")), 1);
    // The member's bill has given the member's card a score.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from vip_info where been_score>0")), 1);
    // One returned piece, tied to its sold line, taken off its bill.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from saled_info s join saled_info sold on s.s_sold_id=sold.s_id "
                                       "and sold.ck_no=s.ck_no where s.s_amount=-1 and s.s_memo='退货记录'")),
             1);
    // Only the returned piece has a negative amount; no other line does.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from saled_info where s_amount<0")), 1);
    // Each bill total, with the return already taken off, is the sum of its lines within 0.005.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info c where abs(ck_total - "
                                       "(select sum(s_total) from saled_info s where s.ck_no=c.ck_no)) > 0.005")),
             0);
    // Cash given equals total plus change on every bill, the one with the return included.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info where abs(get_money-ck_total-back_money) "
                                       "> 0.005")),
             0);
    // Paid in cash: each bill's payment rows add up to it, the return's
    // refund a negative row, so the day's close counts the month.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_info c where abs(ck_total - (select "
                                       "coalesce(sum(pay_amount),0) from checkout_pay p where p.ck_no=c.ck_no)) > 0.005")),
             0);
    // Exactly one cash payment row is negative: the refund of the returned piece.
    QCOMPARE(shop.count(QStringLiteral("select count(*) from checkout_pay where pay_amount<0 and pay_method='现金'")), 1);
    // Stock on hand is what came in less what went out, returns back in.
    QCOMPARE(shop.count(QStringLiteral(
                 "select count(*) from goods_store gs where abs(sg_amount - ("
                 "(select coalesce(sum(i_amount),0) from in_goods i where i.g_id=gs.g_id and i.is_ok=1) - "
                 "(select coalesce(sum(s_amount),0) from saled_info s where s.g_id=gs.g_id and s.is_ok=1))) > 1e-9")),
             0);
}

// Runs the tests without a GUI application; the moc include below is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDemoShop)
#include "tst_demoshop.moc"
