#pragma once
// Where "now" comes from. The real clock reads the system time; tests hand
// the program a fixed clock so bill numbers and dates are predictable.

#include <QDateTime>
#include <QString>

// A date-time as stored in date-time columns and shown to the shop:
// "yyyy-MM-dd HH:mm:ss".
inline QString dateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};
