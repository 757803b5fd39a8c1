// Stock-in through the logic classes: pending records, committing one or
// many in one transaction (and nothing at all when anything fails),
// reversal, cancelling and deleting, and the lists of the window with their
// filters as bound values.

#include "inventoryfixture.h"
#include "inventoryqueries.h"
#include "recordset.h"
#include "returnservice.h"

#include <QSqlRecord>
#include <QtTest>

namespace {

// Stock on hand as text: "none" without a stock row.
QString stockText(InventoryShop &s, qint64 goodsId)
{
    // Drives the stock-in logic (save, commit, reverse, cancel, remove) against an InventoryShop
    // fixture and checks the tables it changes, then runs the window's list queries through
    // RecordSet and compares one column. Each test builds its own fixture, makes records with
    // pending or committed, and reads the result back with stockText, stockRows and isCommitted.
    // Failure cases snapshot every table with dump before the call and compare afterwards, so a
    // failed commit or refused reversal must leave no trace and no open transaction. Here the
    // stock value is read first: an invalid QVariant means the goods have no stock row, which is
    // kept apart from a stock of zero.
    const QVariant v = s.shop.stock(goodsId);
    // QString::number drops trailing zeros, so a stock of 3.0 reads "3" and the reverse rows can
    // compare "-7" or "3" as text.
    return v.isValid() ? QString::number(v.toDouble()) : QStringLiteral("none");
}

// Counts the goods_store rows of one goods id; commitAddsToStock expects exactly 1 after several
// records of one variant, so commit must update an existing row rather than insert a second one.
int stockRows(InventoryShop &s, qint64 goodsId)
{
    return s.db().scalar(QStringLiteral("select count(*) from goods_store where g_id=?"), {goodsId}).toInt();
}

// The values of one field over the rows of a query.
QStringList column(Database &db, const inventory_sql::Query &query, const QString &field)
{
    // The set is opened before any read and walked row by row in the query's own order, so callers
    // compare ordering as well as content.
    RecordSet set(db);
    set.setQuery(query);
    set.open();
    QStringList values;
    for (int row = 0; row < set.count(); ++row)
        values << set.value(row, field).toString();
    return values;
}

// The movement a customer return writes: one piece of a settled bill of the
// goods returned through the return service, with the stock module on.
qint64 customerReturn(InventoryShop &s, qint64 goodsId)
{
    // Builds a settled bill by hand: a checkout row with is_ok=1 and one sale line of 2 pieces
    // under the same ck_no, so the return service has a finished bill to take a piece back from.
    s.db().execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,check_man,"
                                  "checkout_time,vip_id,is_ok) values('20261201100000',1,100,100,0,'无',"
                                  "'2026-12-01 10:00:00',0,1)"));
    // The id insert gives back is passed to returnLine as the sale line.
    const qint64 line = s.db().insert(
        QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,s_name,s_memo,is_ok) "
                       "values('20261201100000',?,2,50,1,100,'2026-12-01 10:00:00','无','结帐完成',1)"),
        {goodsId});
    // Gives the goods a stock row of 0 only when it has none, so a row set earlier by the caller
    // is kept.
    if (!s.shop.stock(goodsId).isValid())
        s.shop.setStock(goodsId, 0);
    // Takes back 1 of the 2 pieces sold on the line.
    const ReturnResult result = ReturnService(s.db(), s.clock).returnLine(line, 1, true);
    // A refused return gives 0, which reverse checks with QVERIFY(id != 0) before using the id.
    if (!result.ok())
        return 0;
    // The return writes an in_goods row marked 退货入库; the highest such i_id is taken as the record
    // just written.
    return s.db().scalar(QStringLiteral("select max(i_id) from in_goods where i_memo='退货入库'")).toLongLong();
}

} // namespace

// Each private slot is one test run by QTest in declaration order; a slot named X_data supplies
// the rows that slot X fetches by column name.
class TestStockIn : public QObject {
    Q_OBJECT
private slots:
    void savedRecordIsPending();
    void commitAddsToStock_data();
    void commitAddsToStock();
    void commitStampsStockRow();
    void faultLeavesEveryTableAsBefore_data();
    void faultLeavesEveryTableAsBefore();
    void commitRunsBetweenRecords();
    void reverse_data();
    void reverse();
    void reversedRecordCommitsAgain();
    void cancelAndDelete();
    void goodsByCode_data();
    void goodsByCode();
    void pendingFilters_data();
    void pendingFilters();
    void historyFilters_data();
    void historyFilters();
    void goodsNameLists();
};

// save only writes a pending row: is_ok stays 0, the memo gets the normal stock-in text, the date
// is stored as text, and the stock is left untouched ("none").
void TestStockIn::savedRecordIsPending()
{
    InventoryShop s;
    // The fields are goods id, amount, price and date, in that order, as the row read back shows;
    // fractional amounts and prices are kept as given.
    const qint64 id = s.stockIn->save({s.goods.jeans32, 2.5, 12.75, QDate(2026, 12, 10)});
    const QSqlRecord row = s.db().firstRow(
        QStringLiteral("select g_id,i_amount,i_price,i_time,is_ok,i_memo from in_goods where i_id=?"), {id});
    QCOMPARE(row.value("g_id").toLongLong(), s.goods.jeans32);
    QCOMPARE(row.value("i_amount").toDouble(), 2.5);
    QCOMPARE(row.value("i_price").toDouble(), 12.75);
    QCOMPARE(row.value("i_time").toString(), QStringLiteral("2026-12-10"));
    QCOMPARE(row.value("is_ok").toInt(), 0);
    QCOMPARE(row.value("i_memo").toString(), QStringLiteral("正常入库"));
    QCOMPARE(stockText(s, s.goods.jeans32), QStringLiteral("none"));
}

// stockBefore is a QVariant so a row can say "no stock row" (invalid) apart from a stock of 0;
// stockAfter is stockBefore plus the sum of amounts, e.g. 3 + 0.5 + 0.25 = 3.75.
void TestStockIn::commitAddsToStock_data()
{
    QTest::addColumn<QVariant>("stockBefore"); // invalid: no stock row
    QTest::addColumn<QList<double>>("amounts");
    QTest::addColumn<double>("stockAfter");
    QTest::newRow("first stock-in creates the row") << QVariant() << QList<double>{5} << 5.0;
    // Commit does not refuse a negative result: -2 with no stock row creates a row holding -2.
    QTest::newRow("negative record creates a negative row") << QVariant() << QList<double>{-2} << -2.0;
    QTest::newRow("adds to the row") << QVariant(3.0) << QList<double>{5} << 8.0;
    QTest::newRow("negative record lowers the stock") << QVariant(3.0) << QList<double>{-5} << -2.0;
    // Two records of one goods in a single commit both add to one row: 4 + 6 = 10, still a single
    // goods_store row.
    QTest::newRow("two records of one variant in one run") << QVariant() << QList<double>{4, 6} << 10.0;
    QTest::newRow("fractions") << QVariant(3.0) << QList<double>{0.5, 0.25} << 3.75;
}

void TestStockIn::commitAddsToStock()
{
    QFETCH(QVariant, stockBefore);
    QFETCH(QList<double>, amounts);
    QFETCH(double, stockAfter);
    InventoryShop s;
    const qint64 goods = s.goods.shirtWhiteL;
    if (stockBefore.isValid())
        s.shop.setStock(goods, stockBefore.toDouble());
    // A pending record of other goods, left out of the id list, shows that commit touches only the
    // listed ids: it stays pending and its goods never get a stock row.
    const qint64 untouched = s.pending(s.goods.jeans32, 7);
    QList<qint64> ids;
    for (const double amount : amounts)
        ids << s.pending(goods, amount);
    QCOMPARE(s.stockIn->commit(ids), StockIn::Outcome::Done);
    QCOMPARE(s.shop.stock(goods).toDouble(), stockAfter);
    // One stock row whatever the number of records, so commit never inserts a duplicate row.
    QCOMPARE(stockRows(s, goods), 1);
    for (const qint64 id : ids)
        QVERIFY(s.isCommitted(id));
    QVERIFY(!s.isCommitted(untouched));
    QCOMPARE(stockText(s, s.goods.jeans32), QStringLiteral("none"));
}

// Commit stamps goods_store.update_time from the fixture's clock, not the system time, so the
// expected text is fixed.
void TestStockIn::commitStampsStockRow()
{
    InventoryShop s;
    s.committed(s.goods.jeans32, 3);
    QCOMPARE(s.db().scalar(QStringLiteral("select update_time from goods_store where g_id=?"), {s.goods.jeans32})
                 .toString(),
             QStringLiteral("2026-12-13 10:30:00"));
}

// Four ways a three-record commit can fail, each at the second or third record, so earlier records
// have already been written and must be rolled back.
void TestStockIn::faultLeavesEveryTableAsBefore_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("engine refuses the second record") << QStringLiteral("trigger");
    QTest::newRow("a listed record was committed meanwhile") << QStringLiteral("committed");
    QTest::newRow("a listed record was deleted meanwhile") << QStringLiteral("deleted");
    QTest::newRow("the window fails between records") << QStringLiteral("between");
}

void TestStockIn::faultLeavesEveryTableAsBefore()
{
    QFETCH(QString, fault);
    InventoryShop s;
    // A starting stock of 4 on shirtWhiteL lets the final check see exactly +2 from record 0 after
    // the failed run.
    s.shop.setStock(s.goods.shirtWhiteL, 4);
    // Records 0 and 2 share one goods, so a partial commit would show up in that goods' stock row.
    const QList<qint64> ids{s.pending(s.goods.shirtWhiteL, 2), s.pending(s.goods.jeans32, 5),
                            s.pending(s.goods.shirtWhiteL, 1)};
    // Stays empty unless the fault is "between"; commit is called with it either way, so it also
    // runs with an empty function.
    std::function<void()> between;
    // The trigger fires on the update of the second record only, so the first record's changes are
    // already made when the engine refuses.
    if (fault == QStringLiteral("trigger")) {
        // A test-made trigger; SQLite takes no bound values in trigger bodies.
        injectFault(s.db(), QStringLiteral("boom"), QStringLiteral("before update on in_goods"),
                    QStringLiteral("new.i_id=") + QString::number(ids.at(1)), QStringLiteral("injected"));
    } else if (fault == QStringLiteral("committed")) {
        // Commits the third record alone beforehand, so the three-record run meets a record that
        // is already committed and must refuse with the message checked below.
        QCOMPARE(s.stockIn->commit({ids.at(2)}), StockIn::Outcome::Done);
    } else if (fault == QStringLiteral("deleted")) {
        // Removes the third record, so the run meets an id that has no row any more.
        s.stockIn->remove(ids.at(2));
    } else {
        int walked = 0;
        // Throws on the second call; commitRunsBetweenRecords shows the callback runs once per
        // record inside the transaction, so the throw lands mid-run.
        between = [&walked] {
            if (++walked == 2)
                throw std::runtime_error("injected");
        };
    }
    // Taken after the fault is set up, so the fault's own changes belong to the baseline and only
    // the failed commit's changes are checked.
    const QStringList before = s.dump();
    QCOMPARE(s.stockIn->commit(ids, between), StockIn::Outcome::Failed);
    // The cause, as the user reads it: never the engine's own words.
    QVERIFY(!s.stockIn->failure().isEmpty());
    // An engine or trigger message must not reach the user; only in the "between" case may the
    // thrown exception's text show through.
    QVERIFY2(!s.stockIn->failure().contains(QStringLiteral("injected")) || fault == QStringLiteral("between"),
             qPrintable(s.stockIn->failure()));
    if (fault == QStringLiteral("committed"))
        QCOMPARE(s.stockIn->failure(), QStringLiteral("该入库记录已经入库,不能再次入库。"));
    QCOMPARE(s.dump(), before);
    // A failed commit must also close its transaction, so the next commit starts one of its own.
    QVERIFY(!s.db().inTransaction());
    // The shop goes on: the next commit works.
    if (fault == QStringLiteral("trigger"))
        dropTrigger(s.db(), QStringLiteral("boom"), QStringLiteral("in_goods"));
    // Record 0 is still pending after the failed run and now commits alone, adding its 2 to
    // whatever stock is there.
    const double stock = s.shop.stock(s.goods.shirtWhiteL).toDouble();
    QCOMPARE(s.stockIn->commit({ids.at(0)}), StockIn::Outcome::Done);
    QCOMPARE(s.shop.stock(s.goods.shirtWhiteL).toDouble(), stock + 2);
}

void TestStockIn::commitRunsBetweenRecords()
{
    InventoryShop s;
    const QList<qint64> ids{s.pending(s.goods.jeans32, 1), s.pending(s.goods.jeans33, 1), s.pending(s.goods.jeans32, 1)};
    QList<bool> seenInTransaction;
    // The callback records inTransaction on each call; three records give three calls, all inside
    // the one transaction.
    QCOMPARE(s.stockIn->commit(ids, [&] { seenInTransaction << s.db().inTransaction(); }), StockIn::Outcome::Done);
    QCOMPARE(seenInTransaction, QList<bool>({true, true, true}));
}

// Each row gives the kind of record, whether a stock row of 3 exists when reversing, the expected
// outcome as int, the stock text after, and whether the record still counts as committed.
void TestStockIn::reverse_data()
{
    QTest::addColumn<QString>("record");   // "committed", "pending", "return"
    QTest::addColumn<bool>("stockRow");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("stockAfter");
    QTest::addColumn<bool>("committedAfter");
    // Reversing a committed 10 from a stock of 3 takes the full amount, 3 - 10 = -7, and the
    // record goes back to pending.
    QTest::newRow("10 out of 3 leaves -7") << "committed" << true << int(StockIn::Outcome::Done) << "-7" << false;
    // A return record is refused with its own outcome and stays committed; stock stays at 3.
    QTest::newRow("customer return: refused, part of its bill")
        << "return" << true << int(StockIn::Outcome::CustomerReturn) << "3" << true;
    // Without a stock row nothing is subtracted, no row is created and the record stays committed.
    QTest::newRow("no stock row: refused") << "committed" << false << int(StockIn::Outcome::NoStockRow) << "none"
                                           << true;
    // A pending record cannot be reversed: Failed, and it stays pending.
    QTest::newRow("pending record: refused") << "pending" << true << int(StockIn::Outcome::Failed) << "3" << false;
}

void TestStockIn::reverse()
{
    QFETCH(QString, record);
    QFETCH(bool, stockRow);
    QFETCH(int, outcome);
    QFETCH(QString, stockAfter);
    QFETCH(bool, committedAfter);
    InventoryShop s;
    const qint64 goods = s.goods.shirtBlueL;
    qint64 id = 0;
    if (record == QStringLiteral("return")) {
        id = customerReturn(s, goods);
        QVERIFY(id != 0);
        // As the return writes it: a negative quantity, already in stock.
        QCOMPARE(s.db().scalar(QStringLiteral("select i_amount from in_goods where i_id=?"), {id}).toDouble(), -1.0);
    } else if (record == QStringLiteral("pending"))
        id = s.pending(goods, 10);
    else
        id = s.committed(goods, 10);
    // Wipes every stock row the setup made, the committed record's or the return's, so stockRow
    // alone decides the starting stock.
    s.db().execute(QStringLiteral("delete from goods_store"));
    if (stockRow)
        s.shop.setStock(goods, 3);
    const QStringList before = s.dump();
    // Compared as int because the data column holds the outcome as an int.
    QCOMPARE(int(s.stockIn->reverse(id)), outcome);
    QCOMPARE(stockText(s, goods), stockAfter);
    QCOMPARE(s.isCommitted(id), committedAfter);
    // Only a refused reversal must leave every table as dumped; a Done one changes both stock and
    // is_ok.
    if (outcome != int(StockIn::Outcome::Done))
        QCOMPARE(s.dump(), before);
    QVERIFY(!s.db().inTransaction());
}

// Reversal puts the record back to pending, so it can be committed again: 4, then 0, then 4.
void TestStockIn::reversedRecordCommitsAgain()
{
    InventoryShop s;
    const qint64 id = s.committed(s.goods.jeans33, 4);
    QCOMPARE(s.stockIn->reverse(id), StockIn::Outcome::Done);
    QCOMPARE(s.shop.stock(s.goods.jeans33).toDouble(), 0.0);
    QCOMPARE(s.stockIn->commit({id}), StockIn::Outcome::Done);
    QCOMPARE(s.shop.stock(s.goods.jeans33).toDouble(), 4.0);
}

void TestStockIn::cancelAndDelete()
{
    InventoryShop s;
    const qint64 a = s.pending(s.goods.jeans32, 1);
    const qint64 b = s.pending(s.goods.jeans33, 2);
    const qint64 c = s.committed(s.goods.jeans32, 3);
    // Lists all in_goods ids in order, joined by commas; the test expects an empty text once the
    // table is empty.
    const auto ids = [&] {
        return joinedValues(s.db(), QStringLiteral("select i_id from in_goods order by i_id"));
    };
    // Only pending records are cancelled, whatever the list holds.
    s.stockIn->cancel({a, c});
    // a is gone, c stays because it is committed, and b stays because it was not in the list.
    QCOMPARE(ids(), QStringLiteral("%1,%2").arg(b).arg(c));
    // Cancelling all takes every pending record, also one whose goods are gone.
    const qint64 orphan = s.pending(9999, 5);
    Q_UNUSED(orphan);
    s.stockIn->cancelAllPending();
    QCOMPARE(ids(), QString::number(c));
    // Deleting a committed record leaves the stock it added.
    s.stockIn->remove(c);
    QCOMPARE(ids(), QString());
    // Stock stays 3 after the removal: remove takes away the record, not the amount it added.
    QCOMPARE(s.shop.stock(s.goods.jeans32).toDouble(), 3.0);
}

// Each found entry is g_type, g_style and g_color run together, e.g. article A1001, size L and
// colour 白 give "A1001L白".
void TestStockIn::goodsByCode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("found"); // article number, size and colour, in list order
    // The short code matches in any case: lower-case input finds the stored upper-case initials.
    QTest::newRow("short code, any case") << "nzk" << QStringList{"B200132蓝", "B200133蓝"};
    QTest::newRow("barcode") << "6900000000011" << QStringList{"A1001M白"};
    // The code is matched inside the article number plus size, so "01L" hits A1001L in both
    // colours, in list order.
    QTest::newRow("article number with size, by colour") << "01L" << QStringList{"A1001L白", "A1001L蓝"};
    QTest::newRow("several brands") << "L" << QStringList{"A1001L白", "A1001L蓝", "Y7XL黑"};
    // %, _ and ' are matched as plain characters, not as wildcards or quote ends, so each finds
    // nothing here.
    QTest::newRow("percent sign is a character") << "%" << QStringList{};
    QTest::newRow("underscore is a character") << "A_001" << QStringList{};
    QTest::newRow("quote is a character") << "A1001'" << QStringList{};
    // Goods names are outside this search, so a name finds nothing.
    QTest::newRow("names are not searched") << QStringLiteral("牛仔裤") << QStringList{};
}

void TestStockIn::goodsByCode()
{
    QFETCH(QString, code);
    QFETCH(QStringList, found);
    InventoryShop s;
    RecordSet set(s.db());
    // The query carries its text and its bound values together; RecordSet runs it as given.
    const inventory_sql::Query query = inventory_sql::goodsByCode(s.db(), code);
    set.setQuery(query);
    set.open();
    QStringList shown;
    for (int row = 0; row < set.count(); ++row)
        shown << set.value(row, "g_type").toString() + set.value(row, "g_style").toString()
                + set.value(row, "g_color").toString();
    QCOMPARE(shown, found);
}

void TestStockIn::pendingFilters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("amounts"); // newest stock-in date first
    // Newest stock-in day first, and within one day the one entered later first: 4 (day 9), 3 and
    // -2 (day 5), 1 (day 1).
    QTest::newRow("all") << QString() << QString() << QStringList{"4", "3", "-2", "1"};
    QTest::newRow("by name") << QStringLiteral("牛仔裤") << QString() << QStringList{"4", "1"};
    QTest::newRow("by code") << QString() << QStringLiteral("A1001") << QStringList{"3", "-2"};
    QTest::newRow("by name and code") << QStringLiteral("男士衬衫") << QStringLiteral("6900000000011")
                                      << QStringList{"-2"};
    // The whole text, quote included, is matched as one name, so nothing is found.
    QTest::newRow("name with a quote is a value") << QStringLiteral("牛仔裤' or 'a'='a") << QString() << QStringList{};
}

void TestStockIn::pendingFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QFETCH(QStringList, amounts);
    InventoryShop s;
    // The last argument is the day of the stock-in, which sets the list order checked above.
    s.pending(s.goods.jeans32, 1, 10, 1);
    s.pending(s.goods.shirtWhiteM, -2, 10, 5);
    s.pending(s.goods.shirtBlueL, 3, 10, 5); // same day, entered later
    s.pending(s.goods.jeans33, 4, 10, 9);
    // A committed record must never show in the pending list, whatever the filters.
    s.committed(s.goods.jeans32, 8);
    QCOMPARE(column(s.db(), inventory_sql::pending(s.db().dialect(), name, code), "i_amount"), amounts);
}

void TestStockIn::historyFilters_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("amounts");
    const QDate first(2026, 12, 1);
    const QDate last(2026, 12, 13);
    // Both range ends count, so records of the first and the last day are listed.
    QTest::newRow("both ends included") << first << last << QString() << QStringList{"4", "3", "2", "1"};
    QTest::newRow("by day") << QDate(2026, 12, 5) << QDate(2026, 12, 5) << QString() << QStringList{"3", "2"};
    // A range whose end lies before its start gives nothing; the ends are not swapped.
    QTest::newRow("end before start") << last << first << QString() << QStringList{};
    QTest::newRow("by name") << first << last << QStringLiteral("牛仔") << QStringList{"4", "1"};
    QTest::newRow("by short code") << first << last << QStringLiteral("nscs") << QStringList{"3", "2"};
    // A barcode fragment is matched inside the barcode.
    QTest::newRow("by barcode") << first << last << QStringLiteral("0035") << QStringList{"1"};
    QTest::newRow("by article number and size") << first << last << QStringLiteral("B200133") << QStringList{"4"};
    QTest::newRow("percent sign is a character") << first << last << QStringLiteral("%") << QStringList{};
}

void TestStockIn::historyFilters()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, text);
    QFETCH(QStringList, amounts);
    InventoryShop s;
    // Only committed records of existing goods dated inside the range are listed; each of the last
    // three setup rows fails one of these conditions.
    s.committed(s.goods.jeans32, 1, 10, 1);
    s.committed(s.goods.shirtWhiteM, 2, 10, 5);
    s.committed(s.goods.shirtBlueL, 3, 10, 5);
    s.committed(s.goods.jeans33, 4, 10, 13);
    s.pending(s.goods.jeans33, 9, 10, 13);   // not committed
    s.committed(s.goods.jeans32, 5, 10, 14); // after the range
    s.committed(9999, 6, 10, 13);            // goods that no longer exist
    QCOMPARE(column(s.db(), inventory_sql::history(s.db().dialect(), from, to, text), "i_amount"), amounts);
}

void TestStockIn::goodsNameLists()
{
    InventoryShop s;
    // With no pending records the list is empty.
    QCOMPARE(s.db().rows(inventory_sql::pendingNames()).size(), 0);
    s.pending(s.goods.jeans32, 1);
    s.pending(s.goods.jeans33, 1);
    s.committed(s.goods.shirtWhiteM, 1);
    // A stock row of 0 is enough to put its goods into the stock names.
    s.shop.setStock(s.goods.jeans33, 0);
    const auto names = [&](const QString &sql) {
        QStringList out;
        for (const QSqlRecord &row : s.db().rows(sql))
            out << row.value(0).toString();
        return out;
    };
    // Two pending records under one goods name give a single entry, so the names are distinct.
    QCOMPARE(names(inventory_sql::pendingNames()), QStringList{QStringLiteral("牛仔裤")});
    QCOMPARE(names(inventory_sql::stockNames()), QStringList({QStringLiteral("男士衬衫"), QStringLiteral("牛仔裤")})); // pinyin order
}

// Runs the tests without a GUI application object; the .moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestStockIn)
#include "tst_stockin.moc"
