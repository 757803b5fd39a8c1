/*
 * Builds a shop for the inventory tests: two brands and six goods variants (four shirts across the
 * two brands, two sizes of jeans), then the shell and the stock-in service over the same database
 * and clock. The catalogue is written before the shell is made. Stock-in records are written
 * through StockIn, either left pending or committed at once, and a record's is_ok is read back to
 * check its state. The window is held by a QPointer, so the destructor frees only a window that is
 * still alive.
 */
#include "inventoryfixture.h"

#include <QSqlRecord>
#include <QTest>

InventoryShop::InventoryShop()
{
    goods.brand = shop.addBrand(QStringLiteral("海澜"));
    goods.otherBrand = shop.addBrand(QStringLiteral("雅戈尔"));
    const QString shirt = QStringLiteral("男士衬衫");
    const QString jeans = QStringLiteral("牛仔裤");
    goods.shirtWhiteM = shop.addGoods(shirt, "NSCS", goods.brand, "A1001", QStringLiteral("白"), "M", 99, "6900000000011");
    goods.shirtWhiteL = shop.addGoods(shirt, "NSCS", goods.brand, "A1001", QStringLiteral("白"), "L", 99, "6900000000028");
    goods.shirtBlueL = shop.addGoods(shirt, "NSCS", goods.brand, "A1001", QStringLiteral("蓝"), "L", 99, {});
    goods.shirtOtherXL = shop.addGoods(shirt, "NSCS", goods.otherBrand, "Y7", QStringLiteral("黑"), "XL", 159, {});
    goods.jeans32 = shop.addGoods(jeans, "NZK", goods.brand, "B2001", QStringLiteral("蓝"), "32", 199, "6900000000035");
    goods.jeans33 = shop.addGoods(jeans, "NZK", goods.brand, "B2001", QStringLiteral("蓝"), "33", 199, {});
    shell = std::make_unique<Shell>(shop.db(), clock, prompter, Options{}, shop.folder());
    stockIn = std::make_unique<StockIn>(shop.db(), clock);
}

InventoryShop::~InventoryShop()
{
    // A window closed with WA_DeleteOnClose has already cleared the QPointer, so this deletes
    // null, which does nothing.
    delete window.data();
}

qint64 InventoryShop::pending(qint64 goodsId, double amount, double price, int day)
{
    // The record is dated `day` of December 2026; 13, the default, is the fixed clock's day.
    return stockIn->save({goodsId, amount, price, QDate(2026, 12, day)});
}

qint64 InventoryShop::committed(qint64 goodsId, double amount, double price, int day)
{
    const qint64 id = pending(goodsId, amount, price, day);
    // A record that fails to commit would make every later check meaningless, so the run stops
    // here.
    if (stockIn->commit({id}) != StockIn::Outcome::Done)
        qFatal("could not commit a stock-in record");
    return id;
}

bool InventoryShop::isCommitted(qint64 recordId)
{
    // is_ok 1 marks a committed record and 0 a pending one.
    return db().scalar(QStringLiteral("select is_ok from in_goods where i_id=?"), {recordId}).toInt() == 1;
}

QStringList InventoryShop::dump()
{
    return dumpTables(db());
}

InventoryWindow &InventoryShop::open()
{
    auto *w = new InventoryWindow(*shell);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->resize(1100, 700);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the inventory window did not become active");
    window = w;
    return *w;
}
