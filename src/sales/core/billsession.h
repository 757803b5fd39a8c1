#pragma once
// The counter's bill session: the current bill number, the entry mode of the
// sales panel (a new line, or the change of a line taken back) and the held
// bills. Both counter panels share one session; the main window owns it.

#include "clock.h"
#include "database.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class BillSession : public QObject {
    Q_OBJECT
public:
    BillSession(Database &db, const Clock &clock, QObject *parent = nullptr);

    // The current bill; empty between the end of a bill and the next refresh.
    QString current() const { return m_current; }
    // The bill refresh: makes a new bill number when there is none and
    // returns the current one.
    QString ensureCurrent();
    // The bill number for the time `at` ("yyyyMMddHHmmss"), moved on a second
    // at a time until no bill line and no settled bill carries it.
    // On a shared database the till's id follows as two digits.
    QString unusedNumber(const QDateTime &at);

    // Entry mode: a line taken back for change, or a new line.
    bool changing() const { return m_lineUnderChange.has_value(); }
    std::optional<qint64> lineUnderChange() const { return m_lineUnderChange; }
    void takeBack(qint64 lineId) { m_lineUnderChange = lineId; }
    void endChange() { m_lineUnderChange.reset(); }

    // The held bills, oldest first.
    QStringList held() const { return m_held; }
    // Parks the current bill (its lines stay open) and leaves it; the next
    // refresh starts a new bill.
    void hold();
    // The current bill ended (settled or cancelled): it leaves the held list
    // and the session waits for the next refresh.
    void finish();
    // Makes a held bill current. The bill left behind goes into the held
    // list when it has open lines, so that no open bill drops out of sight.
    void switchTo(const QString &billNumber);

    // After a crash the open lines of the bills that were on the counter are
    // still stored: the bill whose line was saved last becomes current again,
    // the others are held. Returns how many bills came back.
    int recover();

    // Whether a bill has open lines.
    bool hasOpenLines(const QString &billNumber);

signals:
    void heldChanged();

private:
    QString tillSuffix() const;
    void addHeld(const QString &billNumber);
    void removeHeld(const QString &billNumber);

    Database &m_db;
    const Clock &m_clock;
    QString m_current;
    std::optional<qint64> m_lineUnderChange;
    QStringList m_held;
};
