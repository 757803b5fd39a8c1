#include "runmarker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

RunMarker::RunMarker(const QString &programFolder)
    : m_path(QDir(programFolder).filePath(fileName()))
{
    m_lastRunUnclean = QFileInfo::exists(m_path);
    QFile file(m_path);
    // Unwritable (a read-only folder): the start-up checks say so; without
    // the file the next start only makes the cheap checks.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

RunMarker::~RunMarker()
{
    if (!m_keep)
        QFile::remove(m_path);
}
