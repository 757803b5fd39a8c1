#pragma once
// A shop with settled bills for the history, returns and summary tests: a
// fresh program folder, a small catalogue, a fixed clock, a scripted
// prompter and the run's shell. Bills are written as a committed checkout
// leaves them.

#include "shell.h"
#include "testsupport.h"

#include <QList>
#include <QStringList>
#include <memory>

struct SoldGoods {
    qint64 goods = 0;
    double amount = 0;
    double price = 0;
};

class HistoryShop {
public:
    explicit HistoryShop(const Options &options = {});

    Database &db() { return shop.db(); }

    // A settled bill at `when` ("yyyy-MM-dd HH:mm:ss"), numbered after that
    // time: one line per entry, discounted by `rate`; ck_total is the
    // discounted sum, paid exactly. Returns the bill number.
    QString settle(const QString &when, const QList<SoldGoods> &lines, double rate = 1, qint64 vipId = 0,
                   const QString &salesperson = QStringLiteral("无"));
    // An open (unsettled) line of a bill.
    qint64 addOpenLine(const QString &bill, qint64 goods, double amount, double price, const QString &when);
    // A return line as written before return lines were tied to their sold line.
    qint64 addUntiedReturn(const QString &bill, qint64 goods, double amount, double price, const QString &when);
    // The key of a bill's first sold line of a goods variant.
    qint64 lineOf(const QString &bill, qint64 goods);

    qint64 addCard(const QString &number, const QString &holder, double score);
    void setScoreRatio(double m, double s);
    double score(qint64 vipId);
    QSqlRecord bill(const QString &billNumber);

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<Shell> shell;

    qint64 brand = 0;      // 绿岸
    qint64 otherBrand = 0; // 北极星
    qint64 shirt = 0;      // 男士衬衫 A1001 白 L, 绿岸
    qint64 shirtXL = 0;    // 男士衬衫 A1001 白 XL, 绿岸
    qint64 shirtOther = 0; // 男士衬衫 N9 黑 M, 北极星: the same name under another brand
    qint64 jeans = 0;      // 牛仔裤 B2001 蓝 32, 绿岸
    qint64 socks = 0;      // 袜子 C3001 黑, no size, 绿岸
};
