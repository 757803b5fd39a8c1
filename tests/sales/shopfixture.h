#pragma once
// A small shop for the sales tests: one brand and five variants, plus
// helpers to write open lines and to compare the whole database.

#include "testsupport.h"

#include <QStringList>

struct Catalogue {
    qint64 brand = 0;
    qint64 shirtWhiteL = 0;   // 男士衬衫 A1001 白 L, 99, barcode 6900000000011
    qint64 shirtWhiteXL = 0;  // 男士衬衫 A1001 白 XL, 99, barcode 6900000000028
    qint64 shirtBlueL = 0;    // 男士衬衫 A1001 蓝 L, 99
    qint64 jeans = 0;         // 牛仔裤 B2001 蓝 32, list price 0, barcode 6900000000035
    qint64 socks = 0;         // 袜子 C3001 黑, no size, list price 12, barcode 6900000000042
};

Catalogue addCatalogue(TestShop &shop);

// An open line written straight into a bill, as the sales panel saves it.
qint64 addOpenLine(Database &db, const QString &bill, qint64 goods, double amount, double price,
                   const QString &time = QStringLiteral("2026-12-13 10:30:00"));

// Lines of a bill still open.
int openLineCount(Database &db, const QString &bill);

// Every row of every table, for comparing the whole database before and after.
QStringList dump(Database &db);
