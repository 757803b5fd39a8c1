#include "benchsteps.h"

#include "billhistory.h"
#include "billlines.h"
#include "checkoutservice.h"
#include "clock.h"
#include "database.h"
#include "demoshop.h"
#include "mainwindow.h"
#include "options.h"
#include "rawsqlite.h"
#include "recordset.h"
#include "salessummary.h"
#include "shell.h"
#include "stockmatrix.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

namespace {

struct Step {
    QString key;
    std::function<void()> setup;    // before each timed run, not timed
    std::function<int()> program;   // as the program runs it; returns rows
    std::function<int()> raw;       // the plainest raw statement; returns rows
};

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
    void error(const QString &text) override { std::fprintf(stderr, "error: %s\n", qPrintable(text)); }
    bool askYesNo(const QString &, const QString &) override { return true; }
    bool inputText(const QString &, const QString &, QString &) override { return false; }
};

const char *kGoodsSelect = "select * from goods_info a,class_info b where a.c_id=b.c_id and ";
const char *kGoodsOrder = " order by g_name,g_type,g_color,g_style";

// The goods lookup as the sales panel runs it: the first page of the rows,
// read the moment the picker shows.
int programLookup(Database &db, RecordSet &goods, bool picker, const QString &text)
{
    const goodssearch::Query query = picker ? sales_sql::pickerSearch(db, text) : sales_sql::codeSearch(db, text);
    goods.setQuery(query);
    goods.open();
    return goods.count();
}

// The program's resident memory in kB, from /proc.
long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// What a picker of many rows adds to the memory of the running program (a
// main window shown): its first page, then every row read as when the
// cashier scrolls to the end.
void reportPickerMemory(Shell &shell, const QString &text)
{
    MainWindow window(shell);
    window.show();
    QApplication::processEvents();
    const long base = residentKb();
    RecordSet goods(shell.db);
    goods.setPageSize(kLongListPageRows);
    programLookup(shell.db, goods, true, text);
    const long firstPage = residentKb();
    goods.fetchAll();
    const long allRows = residentKb();
    std::printf("memory: program with its window %.1f MB; picker of %d rows (\"%s\"): first page +%.1f MB, "
                "every row read +%.1f MB\n",
                base / 1024.0, goods.count(), qPrintable(text), (firstPage - base) / 1024.0, (allRows - base) / 1024.0);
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
    parser.addPositionalArgument(QStringLiteral("steps"), QStringLiteral("Steps to run (all by default)."));
    parser.process(arguments);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const bool tsv = parser.isSet(QStringLiteral("tsv"));

    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QString path = folder + QStringLiteral("saldate.db");
    QElapsedTimer fill;
    fill.start();
    if (parser.isSet(QStringLiteral("shop"))) {
        if (!QFile::copy(parser.value(QStringLiteral("shop")), path)) {
            std::fprintf(stderr, "cannot copy %s\n", qPrintable(parser.value(QStringLiteral("shop"))));
            return 2;
        }
    } else {
        Database db(path);
        demoshop::Options options;
        options.goods = parser.value(QStringLiteral("variants")).toInt();
        options.bills = parser.value(QStringLiteral("bills")).toInt();
        options.years = parser.value(QStringLiteral("years")).toInt();
        demoshop::fillDemoShop(db, options);
    }
    QDir(folder).mkpath(QStringLiteral("skin"));
    QFile::copy(QStringLiteral(SHOPPOS_RESOURCES "/skin/b3.jpg"), folder + QStringLiteral("skin/b3.jpg"));
    // Opening brings the file to the program's schema (its migrations).
    auto db = std::make_unique<Database>(path);
    RawDb raw(path);
    if (!tsv)
        std::printf("shop: %lld variants, %lld bills, %lld lines (ready in %.0f ms)\n",
                    db->scalar("select count(*) from goods_info where c_id is not null").toLongLong(),
                    db->scalar("select count(*) from checkout_info").toLongLong(),
                    db->scalar("select count(*) from saled_info").toLongLong(), double(fill.nsecsElapsed()) / 1e6);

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
    const auto nextBill = [&] { return QStringLiteral("2099%1").arg(++billSerial, 10, 10, QLatin1Char('0')); };
    QString openBill;
    const auto saveLine = [&](const QString &bill, qint64 id) {
        LineEntry entry;
        entry.billNumber = bill;
        entry.goodsId = id;
        entry.goodsName = goodsName;
        entry.quantity = 1;
        entry.price = 99;
        return lines.save(entry, options, QStringLiteral("2099-01-01 10:00:00")).ok() ? 1 : 0;
    };
    const QList<QSqlRecord> twenty = db->rows("select g_id from goods_info where c_id is not null limit 20 offset 1000");
    const auto openTwentyLines = [&] {
        openBill = nextBill();
        for (const QSqlRecord &r : twenty)
            saveLine(openBill, r.value(0).toLongLong());
    };

    // Raw statements, prepared once.
    const QString select = QString::fromLatin1(kGoodsSelect);
    const QString order = QString::fromLatin1(kGoodsOrder);
    RawDb::Statement rawBarcode(raw.handle(), select + "a.barcode=?" + order);
    RawDb::Statement rawCode(raw.handle(), select + "a.g_key=?" + order);
    RawDb::Statement rawArticle(raw.handle(), select + "a.g_type=? and a.g_style=?" + order);
    RawDb::Statement rawPicker(raw.handle(), select
        + "(g_name like ?1 escape '\\' or g_key like ?1 escape '\\' or barcode like ?1 escape '\\' "
          "or (g_type||g_style) like ?1 escape '\\')" + order);
    RawDb::Statement rawSaveFind(raw.handle(), "select s_id from saled_info where ck_no=? and g_id=? and is_ok=0");
    RawDb::Statement rawSaveInsert(raw.handle(),
        "insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,s_memo,is_ok) "
        "values(?,?,1,99,1,99,'2099-01-01 10:00:00','预销售记录',0)");
    RawDb::Statement rawBill(raw.handle(), "insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,"
                                           "check_man,is_ok,checkout_time,vip_id) values(?,1,1980,2000,20,'无',1,?,0)");
    RawDb::Statement rawOpenLines(raw.handle(), "select s_id,g_id,s_amount from saled_info where ck_no=? and is_ok=0");
    RawDb::Statement rawStock(raw.handle(), "update goods_store set sg_amount=sg_amount-1,update_time=? where g_id=?");
    RawDb::Statement rawClose(raw.handle(), "update saled_info set is_ok=1,s_rate=1,s_total=s_price*s_amount,"
                                            "check_time=?,s_memo='结帐完成' where s_id=?");
    RawDb::Statement rawDeleteOpen(raw.handle(), "delete from saled_info where is_ok=0");
    // The owner's looks back: the last 30 days of bills, the last year's
    // goods and one goods' months.
    history_sql::BillFilter last30;
    last30.from = today.addDays(-29);
    last30.to = today;
    const history_sql::Statement bills = history_sql::bills(last30);
    RawDb::Statement rawBills(raw.handle(), bills.sql);
    const QDate yearAgo = today.addYears(-1);
    const summary_sql::Statement goodsYear = summary_sql::goodsList(yearAgo, today);
    const summary_sql::Statement goodsYearByJoin = summary_sql::goodsListByJoin(yearAgo, today);
    RawDb::Statement rawGoodsYear(raw.handle(), goodsYearByJoin.sql);
    const QString brandName = db->scalar("select c_name from class_info where c_id=(select c_id from goods_info where g_id=?)",
                                         {goodsId}).toString();
    const summary_sql::Statement detail = summary_sql::detail(yearAgo, today, goodsName, brandName);
    RawDb::Statement rawDetail(raw.handle(), detail.sql);
    // A list as its grid shows it: the first page when paged, with the
    // footer's total of every row from the aggregate statement.
    const auto recordSetStep = [&](const char *key, const history_sql::Statement &statement,
                                   RawDb::Statement &rawStatement, const Params &rawValues, int pageSize = 0,
                                   const QString &totalField = {}) {
        return Step{QString::fromLatin1(key), {},
                    [&db, statement, pageSize, totalField] {
                        RecordSet set(*db);
                        set.setPageSize(pageSize);
                        set.setQuery(statement);
                        set.open();
                        if (set.canFetchMore() && !totalField.isEmpty())
                            set.totals({{totalField, RecordSet::Total::Sum}});
                        return set.count();
                    },
                    [&rawStatement, rawValues] { return rawStatement.run(rawValues); }};
    };

    const QStringList sizes = stock_matrix::sizesOf(*db, goodsName);
    const auto matrix = stock_matrix::tableQuery(goodsName, sizes);
    RawDb::Statement rawMatrix(raw.handle(), matrix.sql);

    const auto lookupStep = [&](const char *key, bool picker, const QString &text, RawDb::Statement &rawStatement,
                                const QVariantList &rawValues) {
        return Step{QString::fromLatin1(key), {}, [&, picker, text] { return programLookup(*db, goods, picker, text); },
                    [&rawStatement, rawValues] { return rawStatement.run(rawValues); }};
    };
    const QString pattern3 = goodsName.left(3);
    std::vector<Step> steps;
    steps.push_back(lookupStep("scan_barcode", false, barcode, rawBarcode, {barcode}));
    steps.push_back(lookupStep("scan_short_code", false, shortCode, rawCode, {shortCode}));
    steps.push_back(lookupStep("scan_article_size", false, article + size, rawArticle, {article, size}));
    steps.push_back(lookupStep("picker_3", true, pattern3, rawPicker, {QStringLiteral("%") + pattern3 + u'%'}));
    steps.push_back(lookupStep("picker_2_chinese", true, QStringLiteral("衬衫"), rawPicker, {QStringLiteral("%衬衫%")}));
    steps.push_back(lookupStep("picker_1_latin", true, QStringLiteral("A"), rawPicker, {QStringLiteral("%A%")}));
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
                         request.cash = 1000000;
                         request.stockModule = true;
                         request.negativeStock = true;
                         request.timestamp = QStringLiteral("2099-01-01 10:00:01");
                         return checkout.settle(request).ok() ? 20 : 0;
                     },
                     [&] {
                         raw.exec("BEGIN IMMEDIATE");
                         rawBill.run({openBill, QStringLiteral("2099-01-01 10:00:01")});
                         QList<qint64> ids;
                         QList<qint64> goodsIds;
                         {
                             sqlite3_stmt *s = nullptr;
                             sqlite3_prepare_v2(raw.handle(), "select s_id,g_id from saled_info where ck_no=? and is_ok=0",
                                                -1, &s, nullptr);
                             const QByteArray bill = openBill.toUtf8();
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
    steps.push_back({QStringLiteral("close"), [&] { openTwentyLines(); },
                     [&] {
                         deleteOpenLines(*db);
                         return 0;
                     },
                     [&] { return rawDeleteOpen.run(); }});
    steps.push_back(recordSetStep("history_30d", bills, rawBills, bills.params, kLongListPageRows,
                                  QStringLiteral("ck_total")));
    steps.push_back(recordSetStep("summary_year", goodsYear, rawGoodsYear, goodsYearByJoin.params));
    steps.push_back(recordSetStep("summary_detail", detail, rawDetail, detail.params));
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
    steps.push_back({QStringLiteral("startup"), [&] { db.reset(); },
                     [&] {
                         // From opening the file (with its start-up checks) to
                         // a shown main window.
                         db = std::make_unique<Database>(path);
                         Shell startShell(*db, clock, prompter, options, folder);
                         MainWindow window(startShell);
                         window.show();
                         QApplication::processEvents();
                         return window.isVisible() ? 1 : 0;
                     },
                     [&] {
                         RawDb fresh(path);
                         RawDb::Statement s(fresh.handle(), "select count(*) from goods_info");
                         return s.run();
                     }});

    const QStringList wanted = parser.positionalArguments();
    if (!tsv)
        std::printf("%-20s %12s %12s %8s %8s\n", "step", "program ms", "raw ms", "ratio", "rows");
    for (Step &step : steps) {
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
        std::fflush(stdout);
    }
    if (!tsv && (wanted.isEmpty() || wanted.contains(QStringLiteral("memory")))) {
        // The startup step closed the program's connection: a fresh one.
        db = std::make_unique<Database>(path);
        Shell memoryShell(*db, clock, prompter, options, folder);
        reportPickerMemory(memoryShell, parser.value(QStringLiteral("memory-text")));
    }
    return 0;
}

} // namespace bench
