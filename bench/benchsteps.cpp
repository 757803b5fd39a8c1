/*
 * Times each named step twice on one shop file: once as the program does it (its record sets, bill
 * lines, checkout service, shell and main window) and once as the plainest raw SQLite statements
 * on a second connection. It then prints the median ms of each side, their ratio and the rows, or
 * one tab-separated line per step. The shop is generated or copied into a temporary folder, and
 * opening it through Database brings it to the program's schema before any step runs. With
 * --during-backup a thread keeps making paced backups of the same file while the steps run. The
 * memory peak is measured in child processes of this same program started with --memory-child. The
 * startup step replaces the program's connection, so it is added last and a fresh connection is
 * made before the memory report.
 */
#include "benchsteps.h"

#include "billhistory.h"
#include "billlines.h"
#include "checkoutservice.h"
#include "clock.h"
#include "database.h"
#include "demoshop.h"
#include "eventlog.h"
#include "inventoryqueries.h"
#include "mainwindow.h"
#include "options.h"
#include "rawsqlite.h"
#include "recordset.h"
#include "salessummary.h"
#include "shell.h"
#include "startup.h"
#include "stockmatrix.h"
#include "backup.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <thread>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

namespace {

// One benchmark step: the setup may be empty, and both sides return the rows they got so the
// output can show when they differ.
struct Step {
    QString key;
    std::function<void()> setup;    // before each timed run, not timed
    std::function<int()> program;   // as the program runs it; returns rows
    std::function<int()> raw;       // the plainest raw statement; returns rows
};

// The setup runs before each timed run, outside the timer, so every run starts from the same
// state. rows keeps the count of the last run, and the median is taken as index size/2 of the
// sorted times.
double medianMs(int runs, const std::function<void()> &setup, const std::function<int()> &work, int &rows)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (setup)
            setup();
        QElapsedTimer timer;
        timer.start();
        rows = work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A clock that stays on one day of the shop's history.
class BenchClock final : public Clock {
public:
    explicit BenchClock(QDateTime now) : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void advance() { m_now = m_now.addSecs(1); }

private:
    QDateTime m_now;
};

// A prompter that answers nothing and shows nothing.
class SilentPrompter final : public Prompter {
public:
    void message(const QString &) override {}
    // Errors still reach stderr, so a failing step does not go unseen.
    void error(const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    // Every yes/no question is answered yes so confirmations never stop a step; inputText returns
    // false, giving no text.
    bool askYesNo(const QString &, const QString &) override { return true; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

// The select ends in " and " so each raw statement appends its own condition and then kGoodsOrder.
const char *kGoodsSelect = "select * from goods_info a,class_info b where a.c_id=b.c_id and ";
const char *kGoodsOrder = " order by g_name,g_type,g_color,g_style";

// The goods lookup as the sales panel runs it: the first page of the rows,
// read the moment the picker shows.
int programLookup(Database &db, RecordSet &goods, bool picker, const QString &text)
{
    // The same RecordSet is reused for every lookup; its page size is whatever the caller set, and
    // the count returned is what it holds right after opening.
    const goodssearch::Query query = picker ? sales_sql::pickerSearch(db, text) : sales_sql::codeSearch(db, text);
    goods.setQuery(query);
    goods.open();
    return goods.count();
}

// A memory figure of this process in kB from /proc: "VmRSS" (resident now)
// or "VmHWM" (the most it was resident).
long memoryKb(const QByteArray &key = "VmRSS")
{
    // Reads the Linux status file of this process. It returns 0 when the file cannot be opened or
    // the key is missing. For a line "VmRSS:   123456 kB" the text after "VmRSS:" is trimmed to
    // "123456 kB" and its first word, 123456, is returned.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

long residentKb()
{
    return memoryKb();
}

// A log that keeps nothing: the bench measures, it does not record.
class NoLog final : public EventLog {
public:
    void write(const QString &, const QString &) override {}
};

// What a picker of many rows adds to the memory of the running program (a
// main window shown): its first page, then every row read as when the
// cashier scrolls to the end.
void reportPickerMemory(Shell &shell, const QString &text)
{
    // The window is shown and its events handled before base is read, so its memory is inside base
    // and the two differences hold only the picker's rows.
    MainWindow window(shell);
    window.show();
    QApplication::processEvents();
    const long base = residentKb();
    RecordSet goods(shell.db);
    goods.setPageSize(kLongListPageRows);
    programLookup(shell.db, goods, true, text);
    const long firstPage = residentKb();
    // The last figure is also measured from base, so it includes the first page.
    goods.fetchAll();
    const long allRows = residentKb();
    std::printf("memory: program with its window %.1f MB; picker of %d rows (\"%s\"): first page +%.1f MB, "
                "every row read +%.1f MB\n",
                base / 1024.0, goods.count(), qPrintable(text), (firstPage - base) / 1024.0, (allRows - base) / 1024.0);
}

using Totals = QList<QPair<QString, RecordSet::Total>>;

// The footers of the bill history grid and of the stock-in history grid.
const Totals kBillFooters = {{QStringLiteral("ck_rate"), RecordSet::Total::Avg},
                             {QStringLiteral("ck_total"), RecordSet::Total::Sum},
                             {QStringLiteral("get_money"), RecordSet::Total::Sum},
                             {QStringLiteral("back_money"), RecordSet::Total::Sum}};
// Averages for the price, sums for the amount and the line total, matching the raw totals built
// for the stock-in history below.
const Totals kStockInFooters = {{QStringLiteral("i_amount"), RecordSet::Total::Sum},
                                {QStringLiteral("i_price"), RecordSet::Total::Avg},
                                {QStringLiteral("itotal"), RecordSet::Total::Sum}};

// A long list as its grid shows it: the first page, and the footer totals
// of every row from one aggregate when more rows are there.
int openList(RecordSet &set, const SqlStatement &statement, const Totals &footers)
{
    set.setPageSize(kLongListPageRows);
    set.setQuery(statement);
    set.open();
    // The footer aggregate runs only when the first page did not hold every row; an empty footer
    // list, as the picker passes, skips it too.
    if (set.canFetchMore() && !footers.isEmpty())
        set.totals(footers);
    return set.count();
}

// The raw side of a long list: its first page, and when the page is full
// the footers from the one aggregate statement over the list's own tables.
struct RawList {
    // The page statement carries its own limit; totals exists only when footer columns were given.
    std::unique_ptr<RawDb::Statement> page;
    std::unique_ptr<RawDb::Statement> totals;
    Params params;
    int run()
    {
        const int rows = page->run(params);
        // A page with exactly kFirstPageRows rows is taken to mean more rows are there, the raw
        // counterpart of canFetchMore.
        if (totals && rows == kFirstPageRows)
            totals->run(params);
        return rows;
    }
};

RawList rawList(RawDb &raw, const SqlStatement &statement, const QString &totalColumns)
{
    RawList list;
    // The page is the list's SQL with " limit kFirstPageRows" appended. The totals statement is
    // "select <columns>" followed by the statement's list.from text, and both are bound with the
    // same params, so that text must take the same placeholders as the page.
    list.page = std::make_unique<RawDb::Statement>(raw.handle(),
                                                  statement.sql + QStringLiteral(" limit %1").arg(kFirstPageRows));
    if (!totalColumns.isEmpty())
        list.totals = std::make_unique<RawDb::Statement>(raw.handle(),
                                                        QStringLiteral("select %1 %2").arg(totalColumns, statement.list.from));
    list.params = statement.params;
    return list;
}

// One stock-in history search: the 90 days up to the newest stock-in (on a
// generated shop every variant came in on its first day), as the page's
// default range shows them.
inventory_sql::Query stockInSearch(Database &db, const QDate &today)
{
    // The newest confirmed stock-in is cut to its yyyy-MM-dd part. With no stock-in the date is
    // invalid and today is used. The range last-89..last covers 90 days; for a newest day of
    // 2030-11-30 it starts on 2030-09-02.
    const QDate newest = QDate::fromString(db.scalar("select max(i_time) from in_goods where is_ok=1").toString().left(10),
                                           Qt::ISODate);
    const QDate last = newest.isValid() ? newest : today;
    return inventory_sql::history(db.dialect(), last.addDays(-89), last, {});
}

// The child process of the memory_peak step: "program" holds the program
// with its window and each long list opened once; "raw" a bare window. It
// prints the most memory it held, in MB.
int memoryChild(const QString &mode, const QString &path)
{
    // The shop's folder, with a trailing slash, is the folder given to the Shell.
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (mode == QStringLiteral("raw")) {
        QWidget window;
        window.resize(889, 639);
        window.show();
        QApplication::processEvents();
        // VmHWM is the peak resident size, so it covers everything the process held up to this
        // point, not only what it holds now.
        std::printf("%.1f\n", memoryKb("VmHWM") / 1024.0);
        return 0;
    }
    DatabaseSetup setup;
    setup.fullCheck = false;
    Database db(path, setup);
    const QString lastDay = db.scalar("select max(checkout_time) from checkout_info").toString().left(10);
    // Today is the day of the last bill, or a fixed day when there are no bills; the clock then
    // stays at 20:00 of that day.
    const QDate today = lastDay.isEmpty() ? QDate(2030, 11, 30) : QDate::fromString(lastDay, Qt::ISODate);
    BenchClock clock(QDateTime(today, QTime(20, 0)));
    SilentPrompter prompter;
    Options options;
    options.admin = true;
    Shell shell(db, clock, prompter, options, folder);
    MainWindow window(shell);
    window.show();
    QApplication::processEvents();
    // Each list as its panel holds it, all open at once.
    RecordSet picker(db), bills30(db), billsYear(db), stockIn(db), summary(db);
    openList(picker, sales_sql::pickerSearch(db, QStringLiteral("5")), {});
    // today-29 to today, both included, is 30 days; the year filter below runs from a year ago
    // plus one day to today.
    history_sql::BillFilter days30{today.addDays(-29), today, {}, {}};
    openList(bills30, history_sql::bills(db.dialect(), days30), kBillFooters);
    history_sql::BillFilter year{today.addYears(-1).addDays(1), today, {}, {}};
    openList(billsYear, history_sql::bills(db.dialect(), year), kBillFooters);
    openList(stockIn, stockInSearch(db, today), kStockInFooters);
    // The summary's range starts a year ago to the day, one day earlier than the year of bills.
    summary.setQuery(summary_sql::goodsList(today.addYears(-1), today));
    summary.open();
    // Events are handled once more so whatever the window does with the open lists counts in the
    // peak.
    QApplication::processEvents();
    std::printf("%.1f\n", memoryKb("VmHWM") / 1024.0);
    return 0;
}

// Runs this program again as a memory child; its figure in MB.
double memoryOfChild(const QString &mode, const QString &path)
{
    QProcess child;
    // The child's errors go straight to this process's stderr, while its standard output is
    // captured, since that holds the figure.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory-child"), mode, QStringLiteral("--shop"), path});
    // The child gets two minutes; -1 marks a child that did not finish. Output that is not a
    // number reads as 0.
    if (!child.waitForFinished(120000))
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("variants"), QStringLiteral("Variants of the generated shop."), QStringLiteral("N"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("bills"), QStringLiteral("Settled bills of the generated shop."), QStringLiteral("M"),
                      QStringLiteral("200000")});
    parser.addOption({QStringLiteral("years"), QStringLiteral("Years the history spans."), QStringLiteral("Y"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("shop"), QStringLiteral("Use a copy of this saldate.db instead of generating one."),
                      QStringLiteral("FILE")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Timed runs per step (median shown)."), QStringLiteral("R"),
                      QStringLiteral("15")});
    parser.addOption({QStringLiteral("memory-text"), QStringLiteral("Picker text of the memory report."),
                      QStringLiteral("TEXT"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("tsv"), QStringLiteral("One line per step: step, program ms, raw ms.")});
    parser.addOption({QStringLiteral("during-backup"),
                      QStringLiteral("Time the steps while the program's paced backup copies the shop, again and again.")});
    QCommandLineOption memoryChildOption(QStringLiteral("memory-child"), QStringLiteral("Internal: a memory_peak child."),
                                         QStringLiteral("MODE"));
    memoryChildOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(memoryChildOption);
    parser.addPositionalArgument(QStringLiteral("steps"), QStringLiteral("Steps to run (all by default)."));
    parser.process(arguments);
    // At least one run, so medianMs never picks from an empty list of times.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const bool tsv = parser.isSet(QStringLiteral("tsv"));
    // A memory child returns here, before any temporary folder or shop is made, and works on the
    // file named by --shop as it is.
    if (parser.isSet(memoryChildOption))
        return memoryChild(parser.value(memoryChildOption), parser.value(QStringLiteral("shop")));

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("saldate.db");
    QElapsedTimer fill;
    fill.start();
    if (parser.isSet(QStringLiteral("shop"))) {
        // The temporary folder is new, so the copy does not meet a file already at that path.
        if (!QFile::copy(parser.value(QStringLiteral("shop")), path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(parser.value(QStringLiteral("shop"))));
            return 2;
        }
    } else {
        // The generating connection belongs to this block and is closed before the file is opened
        // again below.
        Database db(path);
        demoshop::Options options;
        options.goods = parser.value(QStringLiteral("variants")).toInt();
        options.bills = parser.value(QStringLiteral("bills")).toInt();
        options.years = parser.value(QStringLiteral("years")).toInt();
        demoshop::fillDemoShop(db, options);
    }
    // The skin image is put in the shop's folder, the folder the Shell and the main windows are
    // given.
    QDir(folder).mkpath(QStringLiteral("skin"));
    QFile::copy(QStringLiteral(SHOPPOS_RESOURCES "/skin/b3.jpg"), folder + QStringLiteral("skin/b3.jpg"));
    // Opening brings the file to the program's schema (its migrations).
    DatabaseSetup quick;
    quick.fullCheck = false;
    auto db = std::make_unique<Database>(path, quick);
    // A second connection on the same file, used by every raw side.
    RawDb raw(path);
    if (!tsv)
        std::printf("shop: %lld variants, %lld bills, %lld lines (ready in %.0f ms)\n",
                    db->scalar("select count(*) from goods_info where c_id is not null").toLongLong(),
                    db->scalar("select count(*) from checkout_info").toLongLong(),
                    db->scalar("select count(*) from saled_info").toLongLong(), double(fill.nsecsElapsed()) / 1e6);

    // The offset is half of all goods rows, counted without the filters; the columns are read back
    // by position in the order selected.
    const QSqlRecord sample = db->firstRow(
        "select barcode, g_key, g_type, g_style, g_id, g_name from goods_info where c_id is not null "
        "and g_style is not null limit 1 offset (select count(*)/2 from goods_info)");
    const QString barcode = sample.value(0).toString();
    const QString shortCode = sample.value(1).toString();
    const QString article = sample.value(2).toString();
    const QString size = sample.value(3).toString();
    const qint64 goodsId = sample.value(4).toLongLong();
    const QString goodsName = sample.value(5).toString();
    const QString lastDay = db->scalar("select max(checkout_time) from checkout_info").toString().left(10);
    const QDate today = lastDay.isEmpty() ? QDate(2030, 11, 30) : QDate::fromString(lastDay, Qt::ISODate);

    BenchClock clock(QDateTime(today, QTime(20, 0)));
    SilentPrompter prompter;
    Options options;
    options.admin = true;
    options.overflow_store = true;
    Shell shell(*db, clock, prompter, options, folder);

    RecordSet goods(*db);
    goods.setPageSize(kLongListPageRows);
    BillLines lines(*db);
    CheckoutService checkout(*db);
    int billSerial = 0;
    // Each call gives a new bill number: "2099" followed by the serial padded to ten digits, the
    // first being 20990000000001.
    const auto nextBill = [&] { return QStringLiteral("2099%1").arg(++billSerial, 10, 10, QLatin1Char('0')); };
    QString openBill;
    const auto saveLine = [&](const QString &bill, qint64 id) {
        LineEntry entry;
        entry.billNumber = bill;
        entry.goodsId = id;
        entry.goodsName = goodsName;
        entry.quantity = 1;
        entry.price = 99;
        // 1 when the save reports ok, else 0, so a step's row count shows failed saves.
        return lines.save(entry, options, QStringLiteral("2099-01-01 10:00:00")).ok() ? 1 : 0;
    };
    const QList<QSqlRecord> twenty = db->rows("select g_id from goods_info where c_id is not null limit 20 offset 1000");
    // Makes a new open bill with one line for each of the twenty goods ids.
    const auto openTwentyLines = [&] {
        openBill = nextBill();
        for (const QSqlRecord &r : twenty)
            saveLine(openBill, r.value(0).toLongLong());
    };

    // Raw statements, prepared once.
    const QString select = QString::fromLatin1(kGoodsSelect);
    const QString order = QString::fromLatin1(kGoodsOrder);
    RawDb::Statement rawBarcode(raw.handle(), select + "a.barcode=?" + order);
    // A scanned code is unique: one seek in the codes' length indexes.
    RawDb::Statement rawCode(raw.handle(), select + "length(g_key)=? and g_key=? collate nocase" + order);
    RawDb::Statement rawArticle(raw.handle(),
                                select + "length(g_type||g_style)=? and (g_type||g_style)=? collate nocase" + order);
    // The raw save looks for an open line of that goods on the bill first and inserts only when
    // there is none.
    RawDb::Statement rawSaveFind(raw.handle(), "select s_id from saled_info where ck_no=? and g_id=? and is_ok=0");
    RawDb::Statement rawSaveInsert(raw.handle(),
        "insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,s_memo,is_ok) "
        "values(?,?,1,99,1,99,'2099-01-01 10:00:00','预销售记录',0)");
    // The bill header has fixed totals; only the number and the time are bound.
    RawDb::Statement rawBill(raw.handle(), "insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,"
                                           "check_man,is_ok,checkout_time,vip_id) values(?,1,1980,2000,20,'无',1,?,0)");
    RawDb::Statement rawOpenLines(raw.handle(), "select s_id,g_id,s_amount from saled_info where ck_no=? and is_ok=0");
    // Takes one off the stock of a goods, once per settled line.
    RawDb::Statement rawStock(raw.handle(), "update goods_store set sg_amount=sg_amount-1,update_time=? where g_id=?");
    RawDb::Statement rawClose(raw.handle(), "update saled_info set is_ok=1,s_rate=1,s_total=s_price*s_amount,"
                                            "check_time=?,s_memo='结帐完成' where s_id=?");
    // Deletes the open lines of every bill, not only the one just made.
    RawDb::Statement rawDeleteOpen(raw.handle(), "delete from saled_info where is_ok=0");
    // The owner's looks back: the last 30 days of bills, the last year's
    // goods and one goods' months.
    history_sql::BillFilter last30;
    last30.from = today.addDays(-29);
    last30.to = today;
    const history_sql::Statement bills = history_sql::bills(db->dialect(), last30);
    // The four aggregates follow kBillFooters in order: average rate, then the three sums.
    // SQLite's total() gives 0.0 where sum() would give null on no rows.
    const QString billTotals = QStringLiteral("avg(a.ck_rate),total(a.ck_total),total(a.get_money),total(a.back_money)");
    RawList rawBills = rawList(raw, bills, billTotals);
    history_sql::BillFilter lastYear;
    lastYear.from = today.addYears(-1).addDays(1);
    lastYear.to = today;
    const history_sql::Statement billsYear = history_sql::bills(db->dialect(), lastYear);
    RawList rawBillsYear = rawList(raw, billsYear, billTotals);
    const inventory_sql::Query stockIn90 = stockInSearch(*db, today);
    // The last column multiplies amount by price per row, the line total that the itotal footer
    // sums.
    RawList rawStockIn = rawList(raw, stockIn90, QStringLiteral("total(a.i_amount),avg(a.i_price),total(a.i_amount*a.i_price)"));
    const QDate yearAgo = today.addYears(-1);
    const summary_sql::Statement goodsYear = summary_sql::goodsList(yearAgo, today);
    // The fastest statement for these rows is the program's own `exists`
    // form (the plain grouped join takes several times longer).
    RawDb::Statement rawGoodsYear(raw.handle(), goodsYear.sql);
    // The brand of the sampled goods, which the detail statement needs beside its name.
    const QString brandName = db->scalar("select c_name from class_info where c_id=(select c_id from goods_info where g_id=?)",
                                         {goodsId}).toString();
    const summary_sql::Statement detail = summary_sql::detail(yearAgo, today, goodsName, brandName);
    RawDb::Statement rawDetail(raw.handle(), detail.sql);
    // A list read whole, as its grid shows it.
    const auto wholeListStep = [&](const char *key, const SqlStatement &statement, RawDb::Statement &rawStatement) {
        // The program side builds a fresh record set each run and reads the whole list; the
        // statement is copied into the lambda, while the raw statement is held by reference and
        // lives in run until the end.
        return Step{QString::fromLatin1(key), {},
                    [&db, statement] {
                        RecordSet set(*db);
                        set.setQuery(statement);
                        set.open();
                        return set.count();
                    },
                    [&rawStatement, params = statement.params] { return rawStatement.run(params); }};
    };
    // A long list: its first page, with the footers when more rows are there.
    const auto longListStep = [&](const char *key, const SqlStatement &statement, RawList &rawSide,
                                  const Totals &footers) {
        // The footers are copied into the lambda, and the raw side is held by reference, so
        // rawBills and the others must outlive the steps, as they do.
        return Step{QString::fromLatin1(key), {},
                    [&db, statement, footers] {
                        RecordSet set(*db);
                        return openList(set, statement, footers);
                    },
                    [&rawSide] { return rawSide.run(); }};
    };

    const QStringList sizes = stock_matrix::sizesOf(*db, goodsName);
    const auto matrix = stock_matrix::tableQuery(goodsName, sizes);
    RawDb::Statement rawMatrix(raw.handle(), matrix.sql);

    // Lookups share the one goods record set with its long-list page size; the raw values are
    // bound exactly as given.
    const auto lookupStep = [&](const char *key, bool picker, const QString &text, RawDb::Statement &rawStatement,
                                const QVariantList &rawValues) {
        return Step{QString::fromLatin1(key), {}, [&, picker, text] { return programLookup(*db, goods, picker, text); },
                    [&rawStatement, rawValues] { return rawStatement.run(rawValues); }};
    };
    const QString pattern3 = goodsName.left(3);
    // The picker's raw side: the fastest statement for its first page is
    // its own (through the full-text or the order index), with a limit.
    std::vector<std::unique_ptr<RawDb::Statement>> rawPickers;
    // Each statement lives on the heap behind a unique_ptr, so the reference returned stays valid
    // when rawPickers grows.
    const auto rawPickerOf = [&](const QString &text) -> RawDb::Statement & {
        const goodssearch::Query query = sales_sql::pickerSearch(*db, text);
        rawPickers.push_back(std::make_unique<RawDb::Statement>(
            raw.handle(), query.sql + QStringLiteral(" limit %1").arg(kFirstPageRows)));
        return *rawPickers.back();
    };
    // The query is built again only for its params, which the raw side binds.
    const auto pickerParams = [&](const QString &text) { return sales_sql::pickerSearch(*db, text).params; };
    const QString articleSize = article + size;
    std::vector<Step> steps;
    steps.push_back(lookupStep("scan_barcode", false, barcode, rawBarcode, {barcode}));
    // The raw code statement takes the length first and then the code, matching its two
    // placeholders.
    steps.push_back(lookupStep("scan_short_code", false, shortCode, rawCode, {int(shortCode.size()), shortCode}));
    steps.push_back(lookupStep("scan_article_size", false, articleSize, rawArticle,
                                 {int(articleSize.size()), articleSize}));
    steps.push_back(lookupStep("picker_3", true, pattern3, rawPickerOf(pattern3), pickerParams(pattern3)));
    steps.push_back(lookupStep("picker_2_chinese", true, QStringLiteral("衬衫"), rawPickerOf(QStringLiteral("衬衫")),
                               pickerParams(QStringLiteral("衬衫"))));
    steps.push_back(lookupStep("picker_1_latin", true, QStringLiteral("A"), rawPickerOf(QStringLiteral("A")),
                               pickerParams(QStringLiteral("A"))));
    // From opening the picker on "5" to its last row, a page at a time as
    // Ctrl+End held down reads them; the raw side reads every row at once.
    const goodssearch::Query picker5 = sales_sql::pickerSearch(*db, QStringLiteral("5"));
    RawDb::Statement rawPicker5(raw.handle(), picker5.sql);
    steps.push_back({QStringLiteral("picker_scroll_end"), {},
                     [&] {
                         programLookup(*db, goods, true, QStringLiteral("5"));
                         // Pages are read one fetchMore at a time, and closing afterwards frees
                         // the rows before the next run.
                         while (goods.canFetchMore())
                             goods.fetchMore();
                         const int rows = goods.count();
                         goods.close();
                         return rows;
                     },
                     [&] { return rawPicker5.run(picker5.params); }});
    // Each run gets a new bill in its setup, so every timed save is the first line on an empty
    // bill.
    steps.push_back({QStringLiteral("save_line"), [&] { openBill = nextBill(); },
                     [&] { return saveLine(openBill, goodsId); },
                     [&] {
                         if (rawSaveFind.run({openBill, goodsId}) == 0)
                             rawSaveInsert.run({openBill, goodsId});
                         return 1;
                     }});
    steps.push_back({QStringLiteral("settle_20"), openTwentyLines,
                     [&] {
                         SettleRequest request;
                         request.billNumber = openBill;
                         request.rate = 1;
                         // A cash amount far above any twenty-line total, so the payment always
                         // covers the bill.
                         request.cash = 1000000;
                         request.stockModule = true;
                         request.negativeStock = true;
                         request.timestamp = QStringLiteral("2099-01-01 10:00:01");
                         return checkout.settle(request).ok() ? 20 : 0;
                     },
                     [&] {
                         // BEGIN IMMEDIATE takes the write lock at the start, so the whole settle
                         // commits as one transaction.
                         raw.exec("BEGIN IMMEDIATE");
                         rawBill.run({openBill, QStringLiteral("2099-01-01 10:00:01")});
                         QList<qint64> ids;
                         QList<qint64> goodsIds;
                         {
                             sqlite3_stmt *s = nullptr;
                             // This select is prepared inside the timed run, so its preparation
                             // counts in the raw time.
                             sqlite3_prepare_v2(raw.handle(), "select s_id,g_id from saled_info where ck_no=? and is_ok=0",
                                                -1, &s, nullptr);
                             const QByteArray bill = openBill.toUtf8();
                             // SQLITE_TRANSIENT makes SQLite copy the bytes, so the buffer may go
                             // away once the statement has been bound.
                             sqlite3_bind_text(s, 1, bill.constData(), int(bill.size()), SQLITE_TRANSIENT);
                             while (sqlite3_step(s) == SQLITE_ROW) {
                                 ids << sqlite3_column_int64(s, 0);
                                 goodsIds << sqlite3_column_int64(s, 1);
                             }
                             sqlite3_finalize(s);
                         }
                         for (int i = 0; i < ids.size(); ++i) {
                             rawStock.run({QStringLiteral("2099-01-01 10:00:01"), goodsIds.at(i)});
                             rawClose.run({QStringLiteral("2099-01-01 10:00:01"), ids.at(i)});
                         }
                         raw.exec("COMMIT");
                         return int(ids.size());
                     }});
    // The setup leaves a fresh twenty-line open bill before each run, so both sides have open
    // lines to delete.
    steps.push_back({QStringLiteral("close"), [&] { openTwentyLines(); },
                     [&] {
                         deleteOpenLines(*db);
                         return 0;
                     },
                     [&] { return rawDeleteOpen.run(); }});
    steps.push_back(longListStep("history_30d", bills, rawBills, kBillFooters));
    steps.push_back(longListStep("history_year", billsYear, rawBillsYear, kBillFooters));
    steps.push_back(longListStep("stockin_history", stockIn90, rawStockIn, kStockInFooters));
    steps.push_back(wholeListStep("summary_year", goodsYear, rawGoodsYear));
    steps.push_back(wholeListStep("summary_detail", detail, rawDetail));
    steps.push_back({QStringLiteral("stock_matrix"), {},
                     [&] {
                         RecordSet set(*db);
                         set.setQuery(matrix);
                         set.open();
                         return set.count();
                     },
                     [&] { return rawMatrix.run(matrix.params); }});
    // Last: it closes the program's connection before each run, so the
    // objects above that use it are done by then.
    BackupSettings noBackups;
    noBackups.folder = folder + QStringLiteral("backup");
    // Backups are turned off for the start-up, and their folder is the backup folder beside the
    // shop.
    noBackups.off = true;
    NoLog noLog;
    // medianMs runs the setup before the raw runs too, so the connection is also gone after the
    // raw side; the memory report below opens a new one.
    steps.push_back({QStringLiteral("startup"), [&] { db.reset(); },
                     [&] {
                         // From opening the file, with the start-up checks of a
                         // start after a normal close, to a shown main window.
                         db = openShopDatabase(folder, noBackups, prompter, noLog, clock, StartCheck::Cheap);
                         Shell startShell(*db, clock, prompter, options, folder);
                         MainWindow window(startShell);
                         window.show();
                         QApplication::processEvents();
                         return window.isVisible() ? 1 : 0;
                     },
                     [&] {
                         // The same checks by hand (header read by the engine,
                         // version, the shop's tables), then a bare window.
                         RawDb fresh(path);
                         // A fresh raw connection each run, closed when the lambda returns.
                         RawDb::Statement version(fresh.handle(), "PRAGMA user_version");
                         RawDb::Statement tables(fresh.handle(),
                                                 "select count(*) from sqlite_master where type='table'");
                         version.run();
                         tables.run();
                         QWidget window;
                         window.resize(889, 639);
                         window.show();
                         QApplication::processEvents();
                         return window.isVisible() ? 1 : 0;
                     }});

    // Backups as the program takes them beside the till, one after another
    // while the steps run: what a backup costs the till.
    std::atomic<bool> backupsStop{false};
    std::atomic<int> backupsMade{0};
    std::atomic<qint64> backupMs{0};
    std::unique_ptr<std::thread> backupLoop;
    if (parser.isSet(QStringLiteral("during-backup"))) {
        backupLoop = std::make_unique<std::thread>([&] {
            NoLog backupLog;
            BackupStore store(folder + QStringLiteral("backup"), backupLog);
            store.setPace(kBackgroundCopyPace);
            QDateTime when(QDate(2099, 1, 1), QTime(0, 0));
            while (!backupsStop) {
                QElapsedTimer timer;
                timer.start();
                // The time moves on one second before each backup, so every backup gets its own
                // time.
                const QString made = store.make(path, when = when.addSecs(1));
                // An empty result ends the loop; each backup is removed right away so the folder
                // does not fill up.
                if (made.isEmpty())
                    break;
                QFile::remove(made);
                backupMs += timer.elapsed();
                ++backupsMade;
            }
        });
    }

    const QStringList wanted = parser.positionalArguments();
    if (!tsv)
        std::printf("%-20s %12s %12s %8s %8s\n", "step", "program ms", "raw ms", "ratio", "rows");
    for (Step &step : steps) {
        // With step names given, only those steps run; with none, all of them run.
        if (!wanted.isEmpty() && !wanted.contains(step.key))
            continue;
        int programRows = 0;
        int rawRows = 0;
        const double programMs = medianMs(runs, step.setup, step.program, programRows);
        // The raw side runs on the same state: the setup runs again first.
        const double rawMs = medianMs(runs, step.setup, step.raw, rawRows);
        if (tsv)
            std::printf("%s\t%.3f\t%.3f\n", qPrintable(step.key), programMs, rawMs);
        else
            std::printf("%-20s %12.3f %12.3f %8.2f %8d%s\n", qPrintable(step.key), programMs, rawMs,
                        rawMs > 0 ? programMs / rawMs : 0.0, programRows,
                        programRows == rawRows ? "" : qPrintable(QStringLiteral("  (raw rows %1)").arg(rawRows)));
        // Each line is flushed as its step ends, so it shows at once even when the output is
        // piped.
        std::fflush(stdout);
    }
    if (backupLoop) {
        // The backup thread is stopped and joined before the memory figures, so it adds nothing to
        // them.
        backupsStop = true;
        backupLoop->join();
        if (!tsv)
            std::printf("backups made during the steps: %d, %.1f s each\n", backupsMade.load(),
                        backupsMade ? backupMs / 1000.0 / backupsMade : 0.0);
    }
    // memory_peak is not in the steps list; it runs when no steps are named or when it is named
    // itself.
    if (wanted.isEmpty() || wanted.contains(QStringLiteral("memory_peak"))) {
        // Each in a process of its own, so nothing the steps above held counts.
        const double programMb = memoryOfChild(QStringLiteral("program"), path);
        const double rawMb = memoryOfChild(QStringLiteral("raw"), path);
        if (tsv)
            std::printf("memory_peak\t%.1f\t%.1f\n", programMb, rawMb);
        else
            std::printf("%-20s %12.1f %12.1f %8.2f  (MB: the program with its window and each long list open; "
                        "a bare window)\n",
                        "memory_peak", programMb, rawMb, rawMb > 0 ? programMb / rawMb : 0.0);
    }
    // The picker memory report is skipped in tsv mode.
    if (!tsv && (wanted.isEmpty() || wanted.contains(QStringLiteral("memory")))) {
        // The startup step closed the program's connection: a fresh one.
        db = std::make_unique<Database>(path, quick);
        Shell memoryShell(*db, clock, prompter, options, folder);
        reportPickerMemory(memoryShell, parser.value(QStringLiteral("memory-text")));
    }
    return 0;
}

} // namespace bench
