/*
 * Turns engine errors and refusals at start into the Chinese texts the cashier sees. causeOf reads
 * SQLite's result code from a QSqlError and maps it to a DbError::Cause, and runMessage turns that
 * cause into an error box's text, filling in the file and the lock wait. The remaining functions
 * each fill one fixed refusal text with a file, folder, versions, server or till number.
 */
#include "dbmessages.h"

namespace dbmessages {

// Gets the extended code from the error's native code text and keeps its low byte. For example,
// 266 & 0xff = 10 gives DiskIo.
DbError::Cause causeOf(const QSqlError &error)
{
    bool ok = false;
    // The primary result code is the low byte of an extended one.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    // Native code text that is empty or not a number cannot be classed, so it counts as Other.
    if (!ok)
        return DbError::Cause::Other;
    switch (code) {
    // Busy and locked both mean another connection holds a lock, so both get the lock message.
    case 5:  // SQLITE_BUSY
    case 6:  // SQLITE_LOCKED
        return DbError::Cause::Locked;
    case 13: // SQLITE_FULL
        return DbError::Cause::DiskFull;
    case 8:  // SQLITE_READONLY
        return DbError::Cause::ReadOnly;
    case 11: // SQLITE_CORRUPT
    case 26: // SQLITE_NOTADB
        return DbError::Cause::Damaged;
    // A file that cannot be opened mid-run is treated like a failed read or write: the disk or
    // stick may be gone.
    case 10: // SQLITE_IOERR
    case 14: // SQLITE_CANTOPEN
        return DbError::Cause::DiskIo;
    default:
        return DbError::Cause::Other;
    }
}

QString runMessage(DbError::Cause cause, const QString &file, int lockPatienceMs)
{
    switch (cause) {
    // The wait is shown in seconds with at most three significant digits: 5000 ms gives "5" and
    // 2500 ms gives "2.5".
    case DbError::Cause::Locked:
        return QStringLiteral("数据库文件 %1 被另一个程序锁定，等了 %2 秒仍没有释放，本次操作没有完成，数据没有改动。\n"
                              "请关闭正在使用这个文件的其他程序（如数据库查看工具、备份或同步软件）后再试。")
            .arg(file)
            .arg(QString::number(lockPatienceMs / 1000.0, 'g', 3));
    case DbError::Cause::DiskFull:
        return QStringLiteral("磁盘已满，数据库文件 %1 写不下，本次操作没有完成，数据没有改动。\n"
                              "请清理磁盘空间后再试。")
            .arg(file);
    case DbError::Cause::ReadOnly:
        return QStringLiteral("数据库文件 %1 现在是只读的，不能写入，本次操作没有完成，数据没有改动。\n"
                              "请去掉文件的只读属性（或给程序文件夹写入权限）后重新启动程序。")
            .arg(file);
    case DbError::Cause::Damaged:
        return QStringLiteral("数据库文件 %1 已损坏，本次操作没有完成。\n"
                              "请退出程序后重新启动：程序会检查这个文件，并提供用最近的备份恢复。")
            .arg(file);
    case DbError::Cause::DiskIo:
        return QStringLiteral("读写数据库文件 %1 时磁盘出错，本次操作没有完成，数据没有改动。\n"
                              "请检查磁盘（或U盘）是否已拔出、是否已满，然后重新启动程序。")
            .arg(file);
    case DbError::Cause::Conflict:
        return QStringLiteral("另一台收银机同时在改同样的数据，本次操作试了几次仍没有完成，数据没有改动。\n请再试一次。");
    // Here `file` is whatever the caller passes for the database, which for a server is its
    // description.
    case DbError::Cause::Unreachable:
        return QStringLiteral("连不上数据库 %1，本次操作没有完成，数据没有改动。\n"
                              "请检查网络和数据库服务器，然后再试。")
            .arg(file);
    // Other, and any value outside the listed causes, falls out of the switch to the general text
    // below, which points to the log for details.
    case DbError::Cause::Other:
        break;
    }
    return QStringLiteral("数据库操作出错，本次操作没有完成，数据没有改动。\n详细情况已记入程序文件夹的日志 log/shoppos.log。");
}

QString readOnlyFile(const QString &file)
{
    return QStringLiteral("数据库文件 %1 是只读的，程序不能在里面保存销售。\n"
                          "请去掉这个文件的只读属性（例如 chmod u+w saldate.db，或在文件属性里取消“只读”），"
                          "然后重新启动程序。")
        .arg(file);
}

QString readOnlyFolder(const QString &folder)
{
    return QStringLiteral("程序文件夹 %1 是只读的，程序不能在里面写数据库（saldate.db 和它旁边的 -wal、-shm 文件）。\n"
                          "请给这个文件夹写入权限（例如 chmod u+w），或把整个程序文件夹复制到可写的地方，"
                          "然后重新启动程序。")
        .arg(folder);
}

QString notShopDatabase(const QString &file)
{
    return QStringLiteral("文件 %1 不是本程序的数据库，程序没有改动它。\n"
                          "请换回本店的 saldate.db；或把这个文件移走，程序会新建一个空的数据库。")
        .arg(file);
}

QString damaged(const QString &file)
{
    return QStringLiteral("数据库文件 %1 已损坏（完整性检查没有通过），程序不能使用它，也没有改动它。").arg(file);
}

QString newerVersion(const QString &file, int version, int supported)
{
    return QStringLiteral("数据库 %1 来自更新版本的程序（版本 %2，本程序支持到版本 %3），"
                          "请使用新版程序打开。文件没有改动。")
        .arg(file)
        .arg(version)
        .arg(supported);
}

QString cannotOpen(const QString &file)
{
    return QStringLiteral("无法打开数据库文件 %1。\n请检查这个文件和程序文件夹是否还在、能否读写，然后重新启动程序。")
        .arg(file);
}

QString upgradeFailed(const QString &file, int version)
{
    return QStringLiteral("数据库 %1 升级到版本 %2 时出错，升级已全部撤回，文件没有改动。").arg(file).arg(version);
}

} // namespace dbmessages

namespace dbmessages {

QString unreachable(const QString &server)
{
    return QStringLiteral("连不上数据库服务器 %1。\n"
                          "请检查服务器是否已开机、网络是否连通，以及 main.ini 里 [database] 的 host 和 port 设置，"
                          "然后重新启动程序。")
        .arg(server);
}

// The till number is printed as given; the 1–99 range appears only in the text.
QString tillInUse(int till, const QString &server)
{
    return QStringLiteral("收银机号 %1 已经有一台收银机在数据库 %2 上使用。\n"
                          "每台收银机要用不同的号：请在本机 main.ini 的 [till] 里把 id 改成别的号（1～99），然后重新启动程序。")
        .arg(till)
        .arg(server);
}

} // namespace dbmessages
