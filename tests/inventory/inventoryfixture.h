#pragma once
// A shop for the inventory tests: a fresh program folder with a small
// catalogue of shirts and jeans in several sizes, a fixed clock (13 Dec
// 2026), a scripted prompter, the run's shell, and helpers that write
// pending and committed stock-in records and compare whole databases.

#include "inventorywindow.h"
#include "shell.h"
#include "stockin.h"
#include "testsupport.h"

#include <QPointer>
#include <memory>

struct StockGoods {
    qint64 brand = 0;       // 海澜
    qint64 otherBrand = 0;  // 雅戈尔
    qint64 shirtWhiteM = 0; // 男士衬衫 海澜 A1001 白 M, barcode 6900000000011
    qint64 shirtWhiteL = 0; // 男士衬衫 海澜 A1001 白 L
    qint64 shirtBlueL = 0;  // 男士衬衫 海澜 A1001 蓝 L
    qint64 shirtOtherXL = 0; // 男士衬衫 雅戈尔 Y7 黑 XL
    qint64 jeans32 = 0;     // 牛仔裤 海澜 B2001 蓝 32, barcode 6900000000035
    qint64 jeans33 = 0;     // 牛仔裤 海澜 B2001 蓝 33
};

class InventoryShop {
public:
    InventoryShop();
    ~InventoryShop();

    Database &db() { return shop.db(); }

    // A pending record of the goods, dated `day` of December 2026.
    qint64 pending(qint64 goodsId, double amount, double price = 10, int day = 13);
    // A record saved and committed at once.
    qint64 committed(qint64 goodsId, double amount, double price = 10, int day = 13);
    bool isCommitted(qint64 recordId);
    // Every row of every table, to compare a whole database before and after.
    QStringList dump();

    // Creates and shows the inventory window (freed when it closes).
    InventoryWindow &open();

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    StockGoods goods;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<StockIn> stockIn;
    QPointer<InventoryWindow> window;
};
