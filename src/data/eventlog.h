#pragma once
// The program's log: engine messages, start-up checks, backups and the
// close. One line per event, stamped with the time. It never holds personal
// data: no names, card numbers, amounts or bound values, only bill numbers,
// file names, SQL text (which carries no values) and the engine's messages.

#include <QMutex>
#include <QString>

class Clock;

class EventLog {
public:
    virtual ~EventLog() = default;
    // Writes one line under a topic ("启动", "数据库", "备份", ...). Never throws:
    // a log that cannot be written must not stop a sale.
    virtual void write(const QString &topic, const QString &text) = 0;
};

// The log file, rotated by size: when a line would take it past `maxBytes`
// it becomes <name>.1 (the older ones move up to <name>.<keep>, the oldest is
// dropped) and a new file is started. The folder is made when missing.
// Lines may come from any thread (the backups write from theirs).
class FileLog final : public EventLog {
public:
    FileLog(QString path, const Clock &clock, qint64 maxBytes = 1024 * 1024, int keep = 5);
    QString path() const { return m_path; }
    void write(const QString &topic, const QString &text) override;

private:
    void rotate();

    QMutex m_mutex;  // one line at a time, whichever thread writes it
    QString m_path;
    const Clock &m_clock;
    qint64 m_maxBytes;
    int m_keep;
};
