#include "shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <stdexcept>

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// The files the program reads beside itself: the receipt layouts and the
// banner. Copied only where missing, so an owner's own layout stays.
void copyMissing(const QString &from, const QString &to, const QString &subfolder)
{
    const QDir source(from + subfolder);
    if (!source.exists())
        return;
    QDir().mkpath(to + subfolder);
    for (const QFileInfo &file : source.entryInfoList(QDir::Files)) {
        const QString target = to + subfolder + u'/' + file.fileName();
        if (!QFileInfo::exists(target))
            QFile::copy(file.filePath(), target);
    }
}

} // namespace

namespace shopfolder {

bool isPortable(const QString &programFolder)
{
    // An installed copy says so, for the administrator who can write to it
    // too.
    if (QFileInfo::exists(withSlash(programFolder) + installedMarker()))
        return false;
    // Asked of the file system by writing, as permissions alone do not tell
    // (a read-only mount, an ACL).
    QTemporaryFile probe(withSlash(programFolder) + QStringLiteral(".shoppos-write-test-XXXXXX"));
    return probe.open();
}

QString installedMarker()
{
    return QStringLiteral("shoppos.installed");
}

QString choose(const QString &programFolder, const QString &dataHome)
{
    const QString program = withSlash(QDir(programFolder).absolutePath());
    if (isPortable(program))
        return program;
    const QString home = dataHome.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        : dataHome;
    const QString shop = withSlash(QDir(home).absoluteFilePath(QStringLiteral("shoppos")));
    if (!QDir().mkpath(shop))
        throw std::runtime_error(QStringLiteral("不能建立商店文件夹 %1").arg(QDir::toNativeSeparators(shop)).toStdString());
    copyMissing(program, shop, QStringLiteral("rtf"));
    copyMissing(program, shop, QStringLiteral("skin"));
    return shop;
}

} // namespace shopfolder
