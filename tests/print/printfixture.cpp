/*
 * Builds a test shop whose settings come from an ini file and runs a Shell over its database, with
 * helpers that write sales, returns and members straight into the tables by SQL and read back
 * counts and whether a bill is settled. The ini must be written before options load, and any later
 * change goes through setIni so the shell reloads. Free helpers check printed output: pdfText
 * extracts PDF text with the pdftotext tool, while inkIn and inkBounds find dark pixels in a
 * rendered image in millimetres.
 */
#include "printfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>

ReceiptShop::ReceiptShop(const QByteArray &ini)
{
    // The ini has to exist before Options::load reads main.ini from the shop folder.
    shop.writeIni(ini);
    shell = std::make_unique<Shell>(shop.db(), clock, prompter,
                                    Options::load(IniFile(folder() + QStringLiteral("main.ini"))), folder());
}

void ReceiptShop::setIni(const QByteArray &ini)
{
    shop.writeIni(ini);
    shell->reloadOptions();
}

void ReceiptShop::settle(const BillToSettle &bill)
{
    // A brand is added on every call and shared by all goods of the bill.
    const qint64 brand = shop.addBrand(QStringLiteral("禾川"));
    for (const SoldLine &line : bill.lines) {
        const qint64 goods = shop.addGoods(line.name, QStringLiteral("X"), brand, line.type, line.color, line.size,
                                           line.price, QString());
        // s_total is amount x price x rate as a double, unrounded: 2 x 9.99 at 0.9 stores about
        // 17.982.
        db().execute(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,"
                                    "s_name,s_memo,is_ok) values(?,?,?,?,?,?,?,?,'结帐完成',1)"),
                     {bill.number, goods, line.amount, line.price, bill.rate, line.amount * line.price * bill.rate,
                      bill.time, bill.salesperson});
    }
    // Due, cash and change come from the caller and are not derived from the lines.
    db().execute(QStringLiteral("insert into checkout_info(ck_no,ck_rate,ck_total,get_money,back_money,check_man,"
                                "checkout_time,vip_id,is_ok) values(?,?,?,?,?,?,?,?,1)"),
                 {bill.number, bill.rate, bill.due, bill.cash, bill.change, bill.salesperson, bill.time, bill.vipId});
}

void ReceiptShop::addReturn(const QString &billNumber, const QString &goodsName, double amount, double refund,
                            const QString &time)
{
    // A positive amount skips earlier return rows, which are stored negative.
    const QSqlRecord line = db().firstRow(
        QStringLiteral("select a.g_id,a.s_price,a.s_rate,a.s_name from saled_info a join goods_info b on a.g_id=b.g_id "
                       "where a.ck_no=? and b.g_name=? and a.s_amount>0"),
        {billNumber, goodsName});
    // The refund lowers the bill total and raises back_money by the same amount.
    db().execute(QStringLiteral("update checkout_info set ck_total=ck_total-?,back_money=back_money+? where ck_no=?"),
                 {refund, refund, billNumber});
    // The return row copies price, rate and salesperson from the sale and negates amount and
    // total.
    db().execute(QStringLiteral("insert into saled_info(ck_no,g_id,s_amount,s_price,s_rate,s_total,check_time,s_name,"
                                "s_memo,is_ok) values(?,?,?,?,?,?,?,?,'退货记录',1)"),
                 {billNumber, line.value(0), -amount, line.value(1), line.value(2), -refund, time, line.value(3)});
}

qint64 ReceiptShop::addMember(qint64 vipId, const QString &cardNumber, const QString &holder)
{
    db().execute(QStringLiteral("insert into vip_info(vip_id,v_name,v_rate,v_num,v_static,c_name,is_ok) "
                                "values(?,'金卡',0.9,?,'初次领用',?,1)"),
                 {vipId, cardNumber, holder});
    return vipId;
}

int ReceiptShop::count(const QString &table)
{
    // The table name is the test's own, never typed by anyone.
    return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

bool ReceiptShop::billSettled(const QString &billNumber)
{
    const int bills = db().scalar(QStringLiteral("select count(*) from checkout_info where ck_no=? and is_ok=1"),
                                  {billNumber}).toInt();
    const int open = db().scalar(QStringLiteral("select count(*) from saled_info where ck_no=? and is_ok=0"),
                                 {billNumber}).toInt();
    // Settled means exactly one settled checkout row and no sale row of that bill still at is_ok
    // 0.
    return bills == 1 && open == 0;
}

bool havePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString pdfText(const QString &path)
{
    QProcess tool;
    // -layout keeps the columns in place; "-" sends the text to standard output.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                             path, QStringLiteral("-")});
    // A tool that fails to start, runs past 30 seconds or exits nonzero gives an empty string.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

bool inkIn(const QImage &image, const QRectF &mm)
{
    // Both axes use the horizontal density: at 8000 dots per metre a 10 x 5 mm box spans 80 x 40
    // pixels.
    const double perMm = image.dotsPerMeterX() / 1000.0;
    // toAlignedRect widens to whole pixels before the box is clipped to the image.
    const QRect px = QRectF(mm.left() * perMm, mm.top() * perMm, mm.width() * perMm, mm.height() * perMm)
                         .toAlignedRect()
                         .intersected(image.rect());
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

QRectF inkBounds(const QImage &image)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // With no dark pixel right stays -1 and the result is an empty rectangle.
    if (right < 0)
        return {};
    const double perMm = image.dotsPerMeterX() / 1000.0;
    // The +1 counts the last pixel: dark columns 8 to 15 at 8 pixels per mm give left 1 mm and
    // width 1 mm.
    return QRectF(left / perMm, top / perMm, (right + 1 - left) / perMm, (bottom + 1 - top) / perMm);
}
