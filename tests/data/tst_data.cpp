// The database layer: a new file's schema and fixed rows, bound values,
// the transaction guard and the record sets the grids and handlers use.

#include "collation.h"
#include "database.h"
#include "migrations.h"
#include "recordset.h"
#include "scorebook.h"
#include "stockbook.h"
#include "testsupport.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

// Each slot builds its own TestShop, so rows one test writes are never seen by another. Each slot
// ending in _data feeds rows to the slot with the same name without that suffix.
class DataTest : public QObject {
    Q_OBJECT
private slots:
    void newFileHasSchemaAndFixedRows();
    void reusedStatementsGiveFreshAnswers();
    void existingFileIsKept();
    void versionOneFileIsMigrated();
    void connectionSettings();
    void namesInPinyinOrder_data();
    void namesInPinyinOrder();
    void nameOnlyGoodsDropOutOfJoins();
    void quotesAndPercentAreJustCharacters();
    void errorsCarryTheEngineMessage();
    void transactionRollsBackUnlessCommitted();
    void booksWriteOnlyInsideTheirTransaction();
    void scriptSplitting_data();
    void scriptSplitting();
    void recordSetSnapshotAndCurrentRow();
    void recordSetSharedColumnReadsFirstTable();
    void hasRecordsOfClosedSet();
    void reopenKeepsPosition();
    void reopenAfterLastRowDeleted();
    void clientSortKeepsCurrentRecord();
    void modelContract();
    void pagedRecordSet_data();
    void pagedRecordSet();
    void keyedRecordSet_data();
    void keyedRecordSet();

private:
    // Inserts 人1 to 人5 in that order. The record-set tests below rely on a new file giving them
    // sa_id 1 to 5, so that, for example, sa_id>2 starts at 人3.
    static void fillFive(TestShop &shop)
    {
        for (int i = 1; i <= 5; ++i)
            shop.db().execute("insert into saler_name(s_name) values(?)", {QStringLiteral("人%1").arg(i)});
    }
};

void DataTest::newFileHasSchemaAndFixedRows()
{
    TestShop shop;
    Database &db = shop.db();
    // A new file already stands at the current schema version, so opening it has no migration left
    // to run.
    QCOMPARE(db.userVersion(), currentSchemaVersion());
    QCOMPARE(db.scalar("select c_name from class_info where c_id=0").toString(), QStringLiteral("无品牌"));
    // vip_id 0 is the fixed walk-in row. Its card number is empty and is_ok is 0, which the last
    // check of this test depends on.
    const QSqlRecord walkIn = db.firstRow("select v_num,c_name,is_ok from vip_info where vip_id=0");
    QCOMPARE(walkIn.value(0).toString(), QString());
    QCOMPARE(walkIn.value(1).toString(), QStringLiteral("散客"));
    QCOMPARE(walkIn.value(2).toInt(), 0);
    // The next card number after the fixed row is 1.
    QCOMPARE(db.scalar("select max(vip_id)+1 from vip_info").toInt(), 1);
    // Sizes come in garment order.
    QStringList sizes;
    // Only the first five sizes by size_id are compared, so further rows in size_info do not
    // affect the check.
    for (const QSqlRecord &r : db.rows("select s_name from size_info order by size_id limit 5"))
        sizes << r.value(0).toString();
    QCOMPARE(sizes, QStringList({"XS", "S", "M", "L", "XL"}));
    // Booleans left unset read false.
    db.execute("insert into saled_info(ck_no) values('1')");
    QCOMPARE(db.scalar("select is_ok from saled_info").toInt(), 0);
    // Start-up enabling never picks the fixed card (its state is empty).
    QCOMPARE(db.scalar("select count(*) from vip_info where is_ok=0 and v_static not in('注销','遗失会员卡')").toInt(), 0);
}

void DataTest::existingFileIsKept()
{
    // The inner block destroys the first Database before a second one opens the same path.
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    {
        Database db(path);
        db.execute("insert into saler_name(s_name) values('张敏')");
    }
    Database again(path);
    QCOMPARE(again.scalar("select count(*) from saler_name").toInt(), 1);
    // A count of 1 shows the fixed brand row was not seeded a second time when the existing file
    // was reopened.
    QCOMPARE(again.scalar("select count(*) from class_info").toInt(), 1);
}

void DataTest::versionOneFileIsMigrated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("saldate.db");
    {
        // A file as the first schema left it, with a settled line in it.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "version one");
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        // The version-one script sets user_version itself; the check below confirms it leaves 1
        // there.
        for (const QString &statement : splitSqlScript(schemaSql()))
            QVERIFY2(query.exec(statement), qPrintable(statement));
        QVERIFY(query.exec("insert into saled_info(ck_no,g_id,s_amount,is_ok) values('20261213103000',1,2,1)"));
        QVERIFY(query.exec("PRAGMA user_version"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        // The query is finished and the connection closed inside the block, so that raw and query
        // are gone before removeDatabase, which otherwise reports the connection as still in use.
        query.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase("version one");

    Database db(path);
    QCOMPARE(db.userVersion(), currentSchemaVersion());
    // The settled line keeps its bill number and amount through the migration. The column the
    // migration adds, s_sold_id, reads NULL.
    const QSqlRecord line = db.firstRow("select ck_no,s_amount,s_sold_id from saled_info");
    QCOMPARE(line.value(0).toString(), QStringLiteral("20261213103000"));
    QCOMPARE(line.value(1).toDouble(), 2.0);
    QVERIFY(line.isNull(2));
    // A new file ends up with the same columns as a migrated one.
    TestShop fresh;
    // On a server there is no second saldate.db file to compare with.
    if (fresh.onServer())
        QSKIP("compares a migrated saldate.db with a new saldate.db");
    // group_concat lists the column names in table order, so both the set of columns and their
    // order must match.
    const QString columns = "select group_concat(name) from pragma_table_info('saled_info')";
    QCOMPARE(fresh.db().scalar(columns).toString(), db.scalar(columns).toString());
}

void DataTest::connectionSettings()
{
    TestShop shop;
    // journal_mode, synchronous and busy_timeout are checked only for the local saldate.db
    // connection.
    if (shop.onServer())
        QSKIP("the settings of saldate.db's connection");
    QCOMPARE(shop.db().scalar("PRAGMA journal_mode").toString(), QStringLiteral("wal"));
    QCOMPARE(shop.db().scalar("PRAGMA synchronous").toInt(), 2); // FULL
    // Only a positive busy timeout is required, so that a writer waits for a lock instead of
    // failing at once. Its exact value is left open.
    QVERIFY(shop.db().scalar("PRAGMA busy_timeout").toInt() > 0);
}

void DataTest::namesInPinyinOrder_data()
{
    // names is the insert order; ordered is what collation::byName must produce.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("ordered");
    QTest::newRow("goods") << QStringList{"牛仔裤", "纯棉衬衫", "T恤", "阿迪短袜"}
                           << QStringList{"阿迪短袜", "纯棉衬衫", "牛仔裤", "T恤"};
    QTest::newRow("colours") << QStringList{"天蓝", "白色", "黑色", "藏青"}
                             << QStringList{"白色", "藏青", "黑色", "天蓝"};
    // Case is ignored, so A1 comes before a3. In the goods row, the Latin-led name T恤 comes after
    // every Chinese name.
    QTest::newRow("latin letters ignore case") << QStringList{"b2", "A1", "a3"} << QStringList{"A1", "a3", "b2"};
}

void DataTest::namesInPinyinOrder()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, ordered);
    TestShop shop;
    Database &db = shop.db();
    // The insert order differs from the expected order, so the result must come from the collation
    // rather than from rowid order.
    for (const QString &name : names)
        db.execute(QStringLiteral("insert into color_info(c_name) values(?)"), {name});
    QStringList read;
    for (const QSqlRecord &r :
         db.rows(QStringLiteral("select c_name from color_info order by ") + collation::byName(QStringLiteral("c_name"))))
        read << r.value(0).toString();
    QCOMPARE(read, ordered);
    // Descending is the exact reverse.
    QStringList reversed;
    for (const QSqlRecord &r : db.rows(QStringLiteral("select c_name from color_info order by ")
                                       + collation::byName(QStringLiteral("c_name")) + QStringLiteral(" desc")))
        reversed.prepend(r.value(0).toString());
    QCOMPARE(reversed, ordered);
    // comparePinyin, called from C++, must agree with the SQL order on the first and last names.
    QVERIFY(collation::comparePinyin(ordered.first(), ordered.last()) < 0);
}

void DataTest::nameOnlyGoodsDropOutOfJoins()
{
    TestShop shop;
    Database &db = shop.db();
    // This row gives no c_id. The join below returns one row, so this row finds no class_info
    // match, while the addGoods row with brand 0 joins the fixed brand.
    db.execute("insert into goods_info(g_name,g_key) values('男士衬衫','NSCS')");
    shop.addGoods("男士衬衫", "NSCS", 0, "A1", "白", "L", 99, "");
    const auto rows = db.rows("select g_type,c_name from goods_info a,class_info b where a.c_id=b.c_id");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(1).toString(), QStringLiteral("无品牌"));
}

void DataTest::quotesAndPercentAreJustCharacters()
{
    TestShop shop;
    Database &db = shop.db();
    // Bound values carry the quote and the percent sign as plain characters; nothing is spliced
    // into the SQL text.
    db.execute("insert into saler_name(s_name) values(?)", {QStringLiteral("O'Neil")});
    db.execute("insert into saler_name(s_name) values(?)", {QStringLiteral("50% off")});
    QCOMPARE(db.scalar("select count(*) from saler_name where s_name=?", {QStringLiteral("O'Neil")}).toInt(), 1);
    // With backslash as the escape character, the pattern %\%% matches any text that holds a
    // literal percent sign. So 50% off matches and O'Neil does not.
    QCOMPARE(db.scalar("select s_name from saler_name where s_name like ? escape '\\'", {QStringLiteral("%\\%%")})
                 .toString(),
             QStringLiteral("50% off"));
}

void DataTest::errorsCarryTheEngineMessage()
{
    TestShop shop;
    try {
        // Reading a table that does not exist must throw DbError; reaching QFAIL means no error
        // was raised.
        shop.db().execute("select * from no_such_table");
        QFAIL("no error raised");
    } catch (const DbError &e) {
        // The engine's words are kept for the log; the box shows Chinese.
        QVERIFY2(e.engineText().contains("no_such_table"), qPrintable(e.engineText()));
        QVERIFY2(!e.message().contains("no_such_table"), e.what());
        // A missing table falls under Cause::Other.
        QCOMPARE(e.cause(), DbError::Cause::Other);
    }
}

void DataTest::booksWriteOnlyInsideTheirTransaction()
{
    TestShop shop;
    Database &db = shop.db();
    // Each book takes the Transaction it writes under and throws DbError when that transaction has
    // been committed or belongs to another Database.
    const qint64 goods = shop.addGoods("衬衫", "CS", shop.addBrand("禾川"), "A1", "白", "M", 10, QString());
    {
        Transaction tx(db);
        // This move of 3 is the only one that lands, so the stock read at the end is 3.
        StockBook(db).move(tx, goods, 3, "2026-12-13 10:00:00");
        ScoreBook(db).clearAll(tx);
        tx.commit();
        // The transaction has ended: a change through it is a program fault.
        QVERIFY_THROWS_EXCEPTION(DbError, StockBook(db).move(tx, goods, 1, "2026-12-13 10:00:01"));
        QVERIFY_THROWS_EXCEPTION(DbError, ScoreBook(db).add(tx, 1, 5));
    }
    // A transaction of another connection does not count either.
    TestShop other;
    // elsewhere stays uncommitted and rolls back when the test returns.
    Transaction elsewhere(other.db());
    QVERIFY_THROWS_EXCEPTION(DbError, StockBook(db).move(elsewhere, goods, 1, "2026-12-13 10:00:02"));
    QCOMPARE(shop.stock(goods).toDouble(), 3.0);
}

void DataTest::transactionRollsBackUnlessCommitted()
{
    TestShop shop;
    Database &db = shop.db();
    {
        Transaction tx(db);
        db.execute("insert into saler_name(s_name) values('甲')");
    }
    QCOMPARE(db.scalar("select count(*) from saler_name").toInt(), 0);
    QVERIFY(!db.inTransaction());
    {
        Transaction tx(db);
        db.execute("insert into saler_name(s_name) values('乙')");
        tx.commit();
    }
    QCOMPARE(db.scalar("select count(*) from saler_name").toInt(), 1);
    // A second writer waits for the lock and then gives up with an error,
    // rather than breaking in.
    Transaction held(db);
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
    other.setDatabaseName(db.filePath());
    // A 10 ms busy timeout keeps the other connection's wait, and so the test, short.
    other.setConnectOptions("QSQLITE_BUSY_TIMEOUT=10");
    QVERIFY(other.open());
    {
        // The query lives in its own block so it is destroyed before the connection is closed.
        QSqlQuery q(other);
        QVERIFY(!q.exec("insert into saler_name(s_name) values('丙')"));
    }
    other.close();
    // Assigning an empty handle drops the last reference before removeDatabase; otherwise Qt
    // reports the connection as still in use.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other");
}

void DataTest::scriptSplitting_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // A trailing semicolon yields no empty statement, and statements come back without their
    // semicolons.
    QTest::newRow("two") << "create table a(x);insert into a values(1);"
                         << QStringList{"create table a(x)", "insert into a values(1)"};
    QTest::newRow("semicolon in text") << "insert into a values('x;y');"
                                       << QStringList{"insert into a values('x;y')"};
    QTest::newRow("doubled quote") << "insert into a values('it''s;');select 1"
                                   << QStringList{"insert into a values('it''s;')", "select 1"};
    // A line comment runs to the newline and a block comment to its closing mark. Semicolons
    // inside either are ignored, and both comments are dropped from the output.
    QTest::newRow("comments") << "-- a; b\nselect 1; /* c; d */ select 2"
                              << QStringList{"select 1", "select 2"};
}

void DataTest::scriptSplitting()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlScript(script), statements);
}

void DataTest::recordSetSnapshotAndCurrentRow()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    QSignalSpy changed(&set, &RecordSet::currentChanged);
    // With the bound value 2, the query matches sa_id 3 to 5, that is 人3, 人4 and 人5.
    set.setQuery("select * from saler_name where sa_id>? order by sa_id", {2});
    set.open();
    QCOMPARE(set.count(), 3);
    QCOMPARE(set.currentRow(), 0);
    // open() emits currentChanged exactly once, for row 0.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(set.value("s_name").toString(), QStringLiteral("人3"));
    set.setCurrentRow(2);
    // The signal's first argument is the new row.
    QCOMPARE(changed.last().first().toInt(), 2);
    // Field names are looked up without regard to case.
    QCOMPARE(set.value("S_NAME").toString(), QStringLiteral("人5"));
    // The snapshot does not follow later writes until reopened.
    shop.db().execute("delete from saler_name");
    QCOMPARE(set.count(), 3);
    // An unknown field name and a row past the end both throw DbError instead of returning an
    // empty value.
    QVERIFY_THROWS_EXCEPTION(DbError, set.value("no_field"));
    QVERIFY_THROWS_EXCEPTION(DbError, set.setCurrentRow(3));
}

void DataTest::recordSetSharedColumnReadsFirstTable()
{
    TestShop shop;
    const qint64 g = shop.addGoods("衬衫", "CS", 0, "A1", "白", "L", 99, "");
    shop.db().execute("insert into saled_info(ck_no,g_id,s_price) values('1',?,80)", {g});
    RecordSet set(shop.db());
    set.setQuery("select * from saled_info a,goods_info b where a.g_id=b.g_id");
    set.open();
    QCOMPARE(set.value("s_price").toDouble(), 80.0);
}

void DataTest::hasRecordsOfClosedSet()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    // has_records is false for a null pointer, a set never opened, a closed set, and an open set
    // with no rows.
    QVERIFY(!has_records(&set));
    QVERIFY(!has_records(nullptr));
    set.setQuery("select * from saler_name");
    set.open();
    QVERIFY(has_records(&set));
    QSignalSpy closing(&set, &RecordSet::aboutToClose);
    set.close();
    // close() emits aboutToClose exactly once.
    QCOMPARE(closing.count(), 1);
    QVERIFY(!has_records(&set));
    set.setQuery("select * from saler_name where 1=0");
    set.open();
    QVERIFY(set.isOpen());
    QVERIFY(!has_records(&set));
    // An open but empty set has no current row, shown as -1.
    QCOMPARE(set.currentRow(), -1);
}

void DataTest::reopenKeepsPosition()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    set.setQuery("select * from saler_name order by sa_id");
    set.open();
    set.setCurrentRow(2);
    shop.db().execute("update saler_name set s_name='新' where sa_id=3");
    // reopen_keep_pos reads the query again and returns to row 2, which now holds the updated
    // name.
    QVERIFY(reopen_keep_pos(&set));
    QCOMPARE(set.currentRow(), 2);
    QCOMPARE(set.value("s_name").toString(), QStringLiteral("新"));
}

void DataTest::reopenAfterLastRowDeleted()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    set.setQuery("select * from saler_name order by sa_id");
    set.open();
    set.setCurrentRow(4);
    shop.db().execute("delete from saler_name where sa_id=5");
    // Row 4 no longer exists after the reopen, so reopen_keep_pos returns false. The set is still
    // open, holding the four remaining rows, with row 0 current.
    QVERIFY(!reopen_keep_pos(&set));
    QVERIFY(set.isOpen());
    QCOMPARE(set.count(), 4);
    QCOMPARE(set.currentRow(), 0);
}

void DataTest::clientSortKeepsCurrentRecord()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    set.setQuery("select * from saler_name order by sa_id");
    set.open();
    set.setCurrentRow(1);
    // The client-side sort moves the current row with its record. sa_id 2 was at row 1, and after
    // sorting 5,4,3,2,1 it sits at row 3.
    set.sort("sa_id", Qt::DescendingOrder);
    QCOMPARE(set.value(0, "sa_id").toInt(), 5);
    QCOMPARE(set.currentRow(), 3);
    QCOMPARE(set.value("sa_id").toInt(), 2);
}

void DataTest::modelContract()
{
    TestShop shop;
    fillFive(shop);
    RecordSet set(shop.db());
    // The tester checks the model's signals and indexes through every step below, from open to
    // close.
    QAbstractItemModelTester tester(&set, QAbstractItemModelTester::FailureReportingMode::QtTest);
    set.setQuery("select sa_id,s_name,1.50 as price from saler_name");
    set.open();
    // The 1.50 literal is displayed as 1.5.
    QCOMPARE(set.data(set.index(0, 2)).toString(), QStringLiteral("1.5"));
    // Horizontal headers are the column names from the query.
    QCOMPARE(set.headerData(1, Qt::Horizontal).toString(), QStringLiteral("s_name"));
    set.sort(0, Qt::DescendingOrder);
    set.reopenKeepPos();
    set.close();
}

void DataTest::reusedStatementsGiveFreshAnswers()
{
    // The same statement text runs again with other values, after a refusal
    // by the engine, and while an earlier run of it is still being read.
    TestShop shop;
    Database &db = shop.db();
    const QString add = QStringLiteral("insert into checkout_info(ck_no,ck_total) values(?,?)");
    const QString total = QStringLiteral("select ck_total from checkout_info where ck_no=?");
    db.execute(add, {QStringLiteral("B1"), 10});
    db.execute(add, {QStringLiteral("B2"), 20});
    // ck_no is unique, so the duplicate B1 is refused. The next call with the same statement text
    // must still work.
    QVERIFY_THROWS_EXCEPTION(DbError, db.execute(add, {QStringLiteral("B1"), 30})); // bill numbers are unique
    db.execute(add, {QStringLiteral("B3"), 30});
    QCOMPARE(db.scalar(total, {QStringLiteral("B1")}).toDouble(), 10.0);
    QCOMPARE(db.scalar(total, {QStringLiteral("B3")}).toDouble(), 30.0);
    // A query with no row gives an invalid QVariant, not a null or a zero.
    QVERIFY(!db.scalar(total, {QStringLiteral("B9")}).isValid());

    // reading stays on B2's row while the same statement text runs for B3, and it still reads 20
    // afterwards.
    QSqlQuery reading = db.query(total, {QStringLiteral("B2")});
    QVERIFY(reading.next());
    QCOMPARE(db.scalar(total, {QStringLiteral("B3")}).toDouble(), 30.0);
    QCOMPARE(reading.value(0).toDouble(), 20.0);
    reading.finish();
}

void DataTest::pagedRecordSet_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageSize");
    // 23 rows give four full pages of 5 and a last page of 3. 20 rows give exactly four full
    // pages.
    QTest::newRow("last page part full") << 23 << 5;
    QTest::newRow("last page exactly full") << 20 << 5;
    QTest::newRow("all on the first page") << 3 << 5;
    QTest::newRow("none") << 0 << 5;
}

void DataTest::pagedRecordSet()
{
    // Read a page at a time, the set gives exactly the rows, the order and
    // the totals of reading it whole, also across a reopen and a sort.
    QFETCH(int, rows);
    QFETCH(int, pageSize);
    TestShop shop;
    for (int i = 0; i < rows; ++i)
        shop.db().execute("insert into saler_name(s_name) values(?)", {QStringLiteral("人%1").arg((i * 7) % rows)});
    const QString sql = QStringLiteral("select sa_id, s_name, sa_id*1.5 as weight from saler_name "
                                       "where sa_id>? order by s_name desc, sa_id");
    RecordSet whole(shop.db());
    whole.setQuery(sql, {0});
    whole.open();
    QCOMPARE(whole.count(), rows);
    // Without a page size the whole result is read at open, so there is nothing left to fetch.
    QVERIFY(!whole.canFetchMore());

    RecordSet paged(shop.db());
    QAbstractItemModelTester tester(&paged, QAbstractItemModelTester::FailureReportingMode::QtTest);
    paged.setPageSize(pageSize);
    paged.setQuery(sql, {0});
    paged.open();
    // open() reads only the first page.
    QCOMPARE(paged.count(), qMin(rows, pageSize));
    QCOMPARE(paged.currentRow(), rows ? 0 : -1);
    // Totals cover the whole query, not just the loaded page. sa_id runs 1..n, so the Sum of
    // weight is 1.5·n(n+1)/2 (23 rows: 414) and the Avg is 0.75·(n+1) (23 rows: 18). The Avg is
    // NULL when there are no rows.
    const QVariantList totals = paged.totals({{QStringLiteral("weight"), RecordSet::Total::Sum},
                                              {QStringLiteral("weight"), RecordSet::Total::Avg},
                                              {QString(), RecordSet::Total::Count}});
    QCOMPARE(totals.size(), 3);
    QCOMPARE(totals.at(0).toDouble(), 1.5 * rows * (rows + 1) / 2);
    QCOMPARE(totals.at(1).isNull(), rows == 0);
    QCOMPARE(totals.at(1).toDouble(), rows ? 0.75 * (rows + 1) : 0.0);
    QCOMPARE(totals.at(2).toInt(), rows);
    int pages = 1;
    while (paged.canFetchMore()) {
        paged.fetchMore();
        ++pages;
    }
    // pages counts the first page plus each fetchMore. For 23 rows and a page size of 5, that is
    // at most 5.
    QVERIFY(pages <= rows / pageSize + 1);
    QCOMPARE(paged.count(), rows);
    for (int row = 0; row < rows; ++row)
        QCOMPARE(paged.value(row, "sa_id"), whole.value(row, "sa_id"));
    // The reopen and sort checks need at least three rows.
    if (rows < 3)
        return;

    // A reopen reads again as far as the current row.
    paged.setCurrentRow(rows - 2);
    // The set is fully loaded here. The reopen must read again as far as row rows-2 to put it back
    // as the current row.
    QVERIFY(paged.reopenKeepPos());
    QCOMPARE(paged.currentRow(), rows - 2);
    QCOMPARE(paged.value("sa_id"), whole.value(rows - 2, "sa_id"));
    // A sort orders every row, not only those read.
    paged.open();
    paged.sort("sa_id", Qt::DescendingOrder);
    QCOMPARE(paged.count(), rows);
    QCOMPARE(paged.value(0, "sa_id").toInt(), rows);
}

void DataTest::keyedRecordSet_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pageSize");
    QTest::addColumn<bool>("descending");
    QTest::newRow("ascending, last page part full") << 23 << 5 << false;
    QTest::newRow("descending, last page part full") << 23 << 5 << true;
    QTest::newRow("descending, last page exactly full") << 20 << 5 << true;
    // A page size of 1 with 40 rows makes each page continue from the single row before it.
    QTest::newRow("ascending, one page of one") << 40 << 1 << false;
    QTest::newRow("all on the first page") << 3 << 5 << true;
    QTest::newRow("none") << 0 << 5 << false;
}

void DataTest::keyedRecordSet()
{
    // A list read by its key gives the rows and totals of reading it whole,
    // with NULLs and repeats in its first key; a row another till inserts
    // before the rows read shifts no page.
    QFETCH(int, rows);
    QFETCH(int, pageSize);
    QFETCH(bool, descending);
    TestShop shop;
    const auto add = [&](int i) {
        // Every fourth i (0, 4, 8, …) gets a NULL name, and the rest take one of five names from
        // (i*7)%5. For example, i=1 gives 人2, i=2 gives 人4 and i=3 gives 人1. So the first key has
        // both NULLs and repeats.
        const QVariant name = i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("人%1").arg((i * 7) % 5));
        shop.db().execute("insert into saler_name(s_name) values(?)", {name});
    };
    for (int i = 0; i < rows; ++i)
        add(i);
    SqlStatement statement;
    KeyedList &list = statement.list;
    list.select = QStringLiteral("select sa_id, s_name, sa_id*1.5 as weight");
    list.from = QStringLiteral("from saler_name where sa_id<>?");
    // s_name orders first and sa_id breaks its ties, both in the same direction. The last flag is
    // set only for s_name, the key that holds NULLs.
    list.keys = {{QStringLiteral("s_name"), QStringLiteral("s_name"), descending, true},
                 {QStringLiteral("sa_id"), QStringLiteral("sa_id"), descending, false}};
    list.computed.insert(QStringLiteral("weight"), QStringLiteral("sa_id*1.5"));
    // whole runs the same generated SQL, so the two sets can be compared row by row.
    statement.sql = list.sql();
    // sa_id<>0 excludes none of the numbered rows, nor the negative ids inserted later.
    statement.params = {0};

    RecordSet whole(shop.db());
    whole.setQuery(statement.sql, statement.params);
    whole.open();
    QCOMPARE(whole.count(), rows);

    RecordSet paged(shop.db());
    QAbstractItemModelTester tester(&paged, QAbstractItemModelTester::FailureReportingMode::QtTest);
    paged.setPageSize(pageSize);
    paged.setQuery(statement);
    paged.open();
    QCOMPARE(paged.count(), qMin(rows, pageSize));
    const QVariantList totals = paged.totals({{QStringLiteral("weight"), RecordSet::Total::Sum},
                                              {QStringLiteral("sa_id"), RecordSet::Total::Avg},
                                              {QString(), RecordSet::Total::Count}});
    QCOMPARE(totals.at(0).toDouble(), 1.5 * rows * (rows + 1) / 2);
    QCOMPARE(totals.at(1).isNull(), rows == 0);
    // The average of sa_id 1..n is (n+1)/2; for 23 rows that is 12.
    QCOMPARE(totals.at(1).toDouble(), rows ? (rows + 1) / 2.0 : 0.0);
    QCOMPARE(totals.at(2).toInt(), rows);
    // Rows another till adds meanwhile, sorting before the rows read.
    if (rows > 0) {
        for (int i = 1; i <= 3; ++i)
            shop.db().execute("insert into saler_name(sa_id,s_name) values(?,?)",
                              {-i, descending ? QVariant(QStringLiteral("人9")) : QVariant()});
    }
    while (paged.canFetchMore())
        paged.fetchMore();
    QCOMPARE(paged.count(), rows);
    for (int row = 0; row < rows; ++row)
        QCOMPARE(paged.value(row, "sa_id"), whole.value(row, "sa_id"));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(DataTest)
#include "tst_data.moc"
