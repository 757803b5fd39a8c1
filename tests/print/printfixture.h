#pragma once
// A program folder with the shipped receipt layouts, a run state over it,
// and settled bills written the way the checkout and the returns leave them.

#include "receiptbill.h"
#include "receiptrenderer.h"
#include "shell.h"
#include "testsupport.h"

#include <QImage>
#include <QString>
#include <QVector>
#include <memory>

struct SoldLine {
    QString name;
    double amount = 1;
    double price = 0;
    QString type = QStringLiteral("A1001");
    QString color = QStringLiteral("白");
    QString size = QStringLiteral("L");
};

struct BillToSettle {
    QString number = QStringLiteral("20261213102000");
    QString time = QStringLiteral("2026-12-13 10:30:00");
    double rate = 1;
    double due = 0;
    double cash = 0;
    double change = 0;
    QString salesperson = QStringLiteral("李四");
    qint64 vipId = 0;
    QVector<SoldLine> lines;
};

class ReceiptShop {
public:
    // A fresh program folder (with the shipped layouts) and main.ini
    // holding `ini`.
    explicit ReceiptShop(const QByteArray &ini = {});

    Database &db() { return shop.db(); }
    QString folder() const { return shop.folder(); }
    // Rewrites main.ini and lets the run state read it again.
    void setIni(const QByteArray &ini);

    // Writes a settled bill: its lines (discounted, unrounded totals) and its
    // checkout row.
    void settle(const BillToSettle &bill);
    // A return of `amount` of the named line at `refund`, as the returns do.
    void addReturn(const QString &billNumber, const QString &goodsName, double amount, double refund,
                   const QString &time);
    // A member card; returns its vip_id.
    qint64 addMember(qint64 vipId, const QString &cardNumber, const QString &holder);

    // Rows of a table, and the settled state of a bill.
    int count(const QString &table);
    bool billSettled(const QString &billNumber);

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<Shell> shell;
};

// The text of a PDF as pdftotext reads it (layout kept); empty when the
// tool is missing.
QString pdfText(const QString &path);
bool havePdfToText();

// Whether any pixel inside the rectangle (mm) is dark.
bool inkIn(const QImage &image, const QRectF &mm);
// The dark pixels' extent in mm; empty for a blank image.
QRectF inkBounds(const QImage &image);
