#pragma once
// Test doubles and fixtures shared by the test programs: a clock that says
// what it is told, a prompter that records every box and answers from a
// script, and a fresh program folder with a new database.

#include "clock.h"
#include "database.h"
#include "prompter.h"

#include <QStringList>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(10, 30, 0)))
        : m_now(std::move(now)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }
    void advance(int seconds) { m_now = m_now.addSecs(seconds); }

private:
    QDateTime m_now;
};

class ScriptedPrompter final : public Prompter {
public:
    struct Shown {
        QString kind;    // "message", "error", "question", "input"
        QString caption; // empty for plain messages and errors
        QString text;
    };

    void message(const QString &text) override { shown.push_back({QStringLiteral("message"), {}, text}); }
    void error(const QString &text) override { shown.push_back({QStringLiteral("error"), {}, text}); }
    bool askYesNo(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &label, QString &value) override;

    // Answers for the coming questions, in order; an unscripted question
    // answers No and is recorded all the same.
    void answer(bool yes) { yesNo.push_back(yes); }
    void answerInput(const QString &text) { inputs.push_back(text); }

    QStringList texts(const QString &kind) const;
    QString last() const { return shown.empty() ? QString() : shown.back().text; }
    void clear() { shown.clear(); }

    std::vector<Shown> shown;
    std::deque<bool> yesNo;
    // Runs as a question is answered, before the answer returns: what the
    // user does while the box closes.
    std::function<void()> whenAnswered;
    std::deque<QString> inputs;
};

// What orders a table's rows as they were inserted, for tables without a
// key of their own (rowid; a server's physical row order, which holds for
// rows never updated).
QString insertionOrder(Database &db);
// The first column of every row a statement gives, joined with ",".
QString joinedValues(Database &db, const QString &sql, const Params &params = {});
// A test-made fault: `event` ("before update on saled_info") on a row that
// meets `condition` (over new.*) fails with `message`.
void injectFault(Database &db, const QString &name, const QString &event, const QString &condition,
                 const QString &message);
// A trigger running one plain statement (no values of the row) at `event`.
void addTrigger(Database &db, const QString &name, const QString &event, const QString &statement);

// A bill number of the time number `yyyyMMddHHmmss` as till 1 makes it: on
// a shared database the till's two digits follow.
QString tillBillNumber(Database &db, const QString &timeNumber);
void dropTrigger(Database &db, const QString &name, const QString &table);
// Each row of a statement as one text, its columns joined by `separator`,
// a decimal number written as a REAL column holds it ("50.0", "55.5")
// whatever the engine's column type.
QVariantList rowTexts(Database &db, const QString &sql, const QString &separator);

// Every row of every table of the shop, table by table, as text lines: two
// dumps compare equal when nothing was written. The goods full-text index
// (a virtual table and its shadow tables) is left out: it is derived from
// goods_info and kept by its triggers.
QStringList dumpTables(Database &db);

// The PostgreSQL server the tests run against instead of saldate.db, when
// SHOPPOS_TEST_PGHOST (and SHOPPOS_TEST_PGPORT) name one: scripts/test runs
// the whole suite once on each engine.
std::optional<ServerAddress> testServer();

// A fresh program folder holding a new saldate.db and the receipt layouts
// (rtf/). With a test server, the shop's database is instead a new database
// there (dropped again afterwards); the shell is handed the open database.
class TestShop {
public:
    TestShop();
    ~TestShop();
    TestShop(const TestShop &) = delete;
    TestShop &operator=(const TestShop &) = delete;
    bool onServer() const { return !m_serverDatabase.isEmpty(); }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    Database &db() { return *m_db; }
    // The shop's server database (valid with onServer()), for a second till.
    DatabaseTarget target() const;
    void writeIni(const QByteArray &content) const;

    // Small catalogue helpers returning the new keys.
    qint64 addBrand(const QString &name);
    qint64 addGoods(const QString &name, const QString &key, qint64 brand, const QString &type,
                    const QString &color, const QVariant &size, double price, const QString &barcode);
    void setStock(qint64 goodsId, double amount);
    QVariant stock(qint64 goodsId);

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase;  // the database made for this shop on the test server
    std::unique_ptr<Database> m_db;
};
