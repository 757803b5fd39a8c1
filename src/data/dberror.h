#pragma once
// The exceptions of the data room: every database failure comes out as a
// DbError naming its cause in Chinese; a database not taken at start as a
// DbOpenError.

#include <QString>
#include <stdexcept>

// Every database failure comes out as this one exception. For a failure of
// the engine its text is a Chinese message naming the cause, the one every
// error box shows; the engine's own words are kept apart, for the log.
class DbError : public std::runtime_error {
public:
    enum class Cause {
        Other,     // anything else (a fault of the program itself)
        Locked,    // another program holds the file's lock
        DiskFull,  // the disk (or a size limit) has no room left
        ReadOnly,  // the file or its folder cannot be written
        Damaged,   // the file's contents are broken
        DiskIo,    // the disk failed to read or write (removed, faulty)
        Conflict,  // another till's write crossed this one (a deadlock, a
                   // serialization failure): the whole write may run again
        Unreachable, // the database server cannot be reached
    };
    // A fault of the program itself; the text is shown as it stands.
    using std::runtime_error::runtime_error;
    DbError(Cause cause, const QString &message, QString engineText)
        : std::runtime_error(message.toStdString()), m_cause(cause), m_engineText(std::move(engineText)) {}
    Cause cause() const { return m_cause; }
    QString message() const { return QString::fromUtf8(what()); }
    // The engine's text, for the log only.
    QString engineText() const { return m_engineText; }

private:
    Cause m_cause = Cause::Other;
    QString m_engineText;
};

// The file could not be taken as the shop's database; it was left untouched.
// The message is Chinese and names the file, the cause and what to do.
class DbOpenError : public DbError {
public:
    enum class Reason { CannotOpen, NotShopDatabase, NewerVersion, ReadOnlyFile, ReadOnlyFolder, Damaged, TillInUse };
    DbOpenError(Reason reason, const QString &message, QString engineText = {})
        : DbError(causeOf(reason), message, std::move(engineText)), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    static Cause causeOf(Reason reason);
    Reason m_reason;
};
