#include "instancelock.h"

#include <QDir>

InstanceLock::InstanceLock(const QString &programFolder)
    : m_lock(QDir(programFolder).filePath(fileName()))
{
    // Stale only when its process is gone, never by age: a till runs for days.
    m_lock.setStaleLockTime(0);
}

InstanceLock::Outcome InstanceLock::take()
{
    if (m_lock.tryLock(0))
        return Outcome::Taken;
    return m_lock.error() == QLockFile::LockFailedError ? Outcome::HeldByAnother : Outcome::NotWritable;
}

QString InstanceLock::refusal(const QString &programFolder)
{
    return QStringLiteral("本程序已经在此文件夹中运行,不能再次启动!\r\n\r\n文件夹:%1\r\n\r\n请使用已经打开的程序窗口。")
        .arg(QDir::toNativeSeparators(QDir(programFolder).absolutePath()));
}
