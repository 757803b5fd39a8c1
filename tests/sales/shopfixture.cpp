/*
 * Fills a test shop with one brand and five goods, and reads or writes the sales table for the
 * tests. A line written by addOpenLine is left open, which is what openLineCount counts.
 */
#include "shopfixture.h"

Catalogue addCatalogue(TestShop &shop)
{
    Catalogue goods;
    goods.brand = shop.addBrand(QStringLiteral("绿岸"));
    goods.shirtWhiteL = shop.addGoods("男士衬衫", "NSCS", goods.brand, "A1001", "白", "L", 99, "6900000000011");
    goods.shirtWhiteXL = shop.addGoods("男士衬衫", "NSCS", goods.brand, "A1001", "白", "XL", 99, "6900000000028");
    // The blue shirt gets an empty barcode and the socks below a null size, so the catalogue also
    // holds goods without either.
    goods.shirtBlueL = shop.addGoods("男士衬衫", "NSCS", goods.brand, "A1001", "蓝", "L", 99, "");
    goods.jeans = shop.addGoods("牛仔裤", "NZK", goods.brand, "B2001", "蓝", "32", 0, "6900000000035");
    goods.socks = shop.addGoods("袜子", "WZ", goods.brand, "C3001", "黑", QVariant(), 12, "6900000000042");
    return goods;
}

qint64 addOpenLine(Database &db, const QString &bill, qint64 goods, double amount, double price, const QString &time)
{
    // The total is stored as amount times price with no rounding, e.g. 2 × 9.99 = 19.98. is_ok is
    // left to the column default.
    return db.insert(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_total,check_time,s_memo) "
                                    "values(?,?,?,?,?,?,?)"),
                     {bill, goods, amount, price, amount * price, time, QStringLiteral("预销售记录")});
}

int openLineCount(Database &db, const QString &bill)
{
    return db.scalar(QStringLiteral("select count(*) from saled_info where ck_no=? and is_ok=0"), {bill}).toInt();
}

QStringList dump(Database &db)
{
    return dumpTables(db);
}
