/*
 * Appends time-stamped events to a log file, one line each, under a mutex so threads never
 * interleave. write builds the line, makes the folder, rotates the file first when the line would
 * push it past maxBytes, then appends; a failure goes to stderr instead.
 */
#include "eventlog.h"

#include "clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

FileLog::FileLog(QString path, const Clock &clock, qint64 maxBytes, int keep)
    : m_path(std::move(path))
    , m_clock(clock)
    , m_maxBytes(maxBytes)
    , m_keep(std::max(1, keep))
{
}

void FileLog::rotate()
{
    QFile::remove(m_path + QStringLiteral(".%1").arg(m_keep));
    // Renames run from the highest number down, so each target name is already free: with keep 5,
    // .4 becomes .5 first, then .3 becomes .4.
    for (int i = m_keep - 1; i >= 1; --i)
        QFile::rename(m_path + QStringLiteral(".%1").arg(i), m_path + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(m_path, m_path + QStringLiteral(".1"));
}

void FileLog::write(const QString &topic, const QString &text)
{
    const QMutexLocker lock(&m_mutex);
    QString line = dateTimeText(m_clock.now()) + QLatin1Char(' ') + topic
        + QStringLiteral(": ") + text;
    // One event, one line, whatever the engine's text holds.
    line.replace(QLatin1Char('\n'), QLatin1String(" | ")).remove(QLatin1Char('\r'));
    const QByteArray bytes = line.toUtf8() + '\n';

    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    // An empty file is never rotated, so a line longer than maxBytes still lands in a fresh file.
    if (info.exists() && info.size() > 0 && info.size() + bytes.size() > m_maxBytes)
        rotate();
    QFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()) {
        // The last place left to say it; the program goes on.
        std::fprintf(stderr, "shoppos: cannot write the log %s: %s", qPrintable(m_path), bytes.constData());
    }
}
