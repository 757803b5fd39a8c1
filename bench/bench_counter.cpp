// Times what the cashier waits for on a big catalogue: the code search, the
// picker search, saving a line, the bill total, reloading the bill lines and
// settling the bill. Prints the median of several runs of each, in ms.

#include "billlines.h"
#include "billsession.h"
#include "checkoutservice.h"
#include "clock.h"
#include "demoshop.h"
#include "recordset.h"
#include "sqldialect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Runs the work `runs` times, timing each run on its own, and returns the middle time after
// sorting. For 15 runs that is index 7, the eighth of fifteen; for an even count it is the upper
// of the two middle times. Every caller here passes 15 or 5.
double medianMs(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *what, double ms)
{
    // The label is left-justified in 44 columns and the time right-justified in 9 columns with
    // three decimals, so the rows line up.
    std::printf("%-44s %9.3f ms\n", what, ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The first argument gives the variants (default 100000) and the second the bills (default
    // 50000); atoi turns text that is not a number into 0.
    const int variants = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int bills = argc > 2 ? std::atoi(argv[2]) : 50000;
    // Locals are destroyed in reverse order, so db closes before the temporary folder and its file
    // are removed at the end of main.
    QTemporaryDir dir;
    Database db(dir.filePath("saldate.db"));

    QElapsedTimer fill;
    fill.start();
    demoshop::Options options;
    options.goods = variants;
    options.bills = bills;
    const demoshop::Summary summary = demoshop::fillDemoShop(db, options);
    std::printf("shop: %d variants, %d names, %d bills (filled in %.0f ms)\n", summary.variants, summary.names,
                summary.bills, fill.nsecsElapsed() / 1e6);

    // The short code comes from the middle of the goods that have a brand and the barcode from a
    // third of the way in. With 100000 variants these are offsets 50000 and 33333, two different
    // rows.
    const QString code = db.scalar("select g_key from goods_info where c_id is not null limit 1 offset ?",
                                   {variants / 2}).toString();
    const QString barcode = db.scalar("select barcode from goods_info where c_id is not null limit 1 offset ?",
                                      {variants / 3}).toString();
    const qint64 goodsId = db.scalar("select g_id from goods_info where barcode=?", {barcode}).toLongLong();

    RecordSet goods(db);
    // Params(patterns, pattern) repeats the one contains-pattern for each place the statement uses
    // it: 3 for the code search, 4 for the picker search.
    const auto search = [&](const QString &sql, const QString &text, int patterns) {
        const QString pattern = sqldialect::containsPattern(text);
        goods.setQuery(sql, Params(patterns, pattern));
        goods.open();
    };
    report("code search, full barcode (one match)", medianMs(15, [&] { search(sales_sql::codeSearch(), barcode, 3); }));
    // goods still holds the rows of the last timed run, so this count is what one search returns.
    std::printf("  -> %d rows\n", goods.count());
    report("code search, short code (picker rows)", medianMs(15, [&] { search(sales_sql::codeSearch(), code, 3); }));
    std::printf("  -> %d rows for %s\n", goods.count(), qPrintable(code));
    report("picker search, goods name part", medianMs(15, [&] { search(sales_sql::pickerSearch(), "衬衫", 4); }));
    std::printf("  -> %d rows\n", goods.count());

    BillLines bill(db);
    SystemClock clock;
    BillSession session(db, clock);
    // The number is taken once; all 15 timed saves put the same goods on this one bill.
    const QString number = session.unusedNumber(QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)));
    // Only the time is wanted; the number returned is dropped.
    report("a new unused bill number", medianMs(15, [&] { session.unusedNumber(clock.now()); }));
    Options shop;
    shop.admin = true;
    shop.overflow_store = true;
    report("save a line (adds up)", medianMs(15, [&] {
               LineEntry line;
               line.billNumber = number;
               line.goodsId = goodsId;
               line.quantity = 1;
               line.price = 99;
               bill.save(line, shop, "2099-12-31 23:59:59");
           }));
    // The query is set once; each timed run reopens it and reads the lines the saves above left on
    // the bill.
    RecordSet lines(db);
    lines.setQuery(sales_sql::billLines(), {number});
    report("reload the bill lines", medianMs(15, [&] { lines.open(); }));
    report("bill total", medianMs(15, [&] { bill.total(number); }));
    report("stock of a variant", medianMs(15, [&] { bill.stockOf(goodsId); }));

    // Each run settles a bill of its own with one line.
    CheckoutService checkout(db);
    int settled = 0;
    // Only five runs, since each one commits a whole settle.
    report("settle a bill (one transaction, synchronous=FULL)", medianMs(5, [&] {
               LineEntry line;
               line.billNumber = session.unusedNumber(QDateTime(QDate(2098, 1, 1), QTime(0, 0)));
               line.goodsId = goodsId;
               line.quantity = 1;
               line.price = 99;
               bill.save(line, shop, "2098-01-01 00:00:00");
               SettleRequest request;
               request.billNumber = line.billNumber;
               // With a price of 99, a rate of 0.9 gives 89.1 due; 100 in cash leaves 10.9 change.
               request.rate = 0.9;
               request.amountDue = 89.1;
               request.cash = 100;
               request.change = 10.9;
               request.salesperson = "无";
               request.timestamp = "2098-01-01 00:00:00";
               request.stockModule = true;
               request.negativeStock = true;
               // Counts only the runs whose settle reports ok, printed below as how many of 5
               // settled.
               settled += checkout.settle(request).ok() ? 1 : 0;
           }));
    std::printf("  -> %d of 5 settled\n", settled);
    return 0;
}
