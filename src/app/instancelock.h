#pragma once
// One program per program folder. Two programs on one saldate.db would
// clear each other's open bills when one closes and adopt them when one
// starts, so a start takes a lock file in the folder before the database is
// touched and a second start on the same folder is refused.
//
// The lock is a QLockFile: it names the process that holds it, so a lock
// left behind by a crash (its process gone) is taken over at the next start,
// and it never goes stale by age while its program runs.

#include <QLockFile>
#include <QString>

class InstanceLock {
public:
    explicit InstanceLock(const QString &programFolder);

    // The lock file's name in the program folder.
    static QString fileName() { return QStringLiteral("shoppos.lock"); }

    enum class Outcome {
        Taken,          // this run is the folder's program
        HeldByAnother,  // another program runs on the folder
        NotWritable,    // the lock file cannot be written: the folder is
                        // read-only, and the database checks say so
    };
    // Takes the lock without waiting; held until this object is destroyed.
    Outcome take();

    // What the user is told when another program holds the folder.
    static QString refusal(const QString &programFolder);

private:
    QLockFile m_lock;
};
