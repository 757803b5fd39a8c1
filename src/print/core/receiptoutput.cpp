/*
 * Turns option values into a ReceiptOutput and writes archived receipts. receiptArchivePath builds
 * a monthly folder path from the bill number and checkout time. writeReceiptPdf renders the PDF
 * into that path through QSaveFile.
 */
#include "receiptoutput.h"

#include "receiptrenderer.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

ReceiptOutput ReceiptOutput::fromOptions(const Options &options)
{
    ReceiptOutput s;
    s.archive = options.receipt_archive;
    s.device = options.printer_device;
    // The mode word is matched without regard to case, so Image or IMAGE also selects image mode;
    // anything else, including empty, means text.
    s.mode = options.printer_mode.compare(printkeys::imageMode, Qt::CaseInsensitive) == 0 ? Mode::Image : Mode::Text;
    s.cut = options.printer_cut;
    s.drawer = options.printer_drawer;
    return s;
}

QString receiptArchivePath(const QString &programFolder, const QString &billNumber, const QString &checkoutTime)
{
    // The bill number becomes a file name: it may not reach another folder.
    static const QRegularExpression safeName(QStringLiteral("^[0-9A-Za-z_-]{1,64}$"));
    // The pattern admits only 1 to 64 letters, digits, underscores and hyphens, so no slash or dot
    // can take the path out of receipts/.
    if (!safeName.match(billNumber).hasMatch())
        throw PrintError(QStringLiteral("帐单号 %1 不能用作文件名").arg(billNumber));
    // The first ten characters must form an ISO yyyy-MM-dd date. When they do not, the first eight
    // characters of the bill number are tried as yyyyMMdd.
    QDate day = QDate::fromString(checkoutTime.left(10), Qt::ISODate);
    if (!day.isValid()) // the bill number starts with the time the bill was opened
        day = QDate::fromString(billNumber.left(8), QStringLiteral("yyyyMMdd"));
    if (!day.isValid())
        throw PrintError(QStringLiteral("帐单 %1 没有有效的结帐时间").arg(billNumber));
    return programFolder + QStringLiteral("receipts/") + day.toString(QStringLiteral("yyyy-MM")) + QLatin1Char('/')
        + billNumber + QStringLiteral(".pdf");
}

void writeReceiptPdf(const ReceiptRenderer &renderer, const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw PrintError(QStringLiteral("无法创建文件夹 %1").arg(QDir::toNativeSeparators(folder)));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // render leaves any earlier PDF untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw PrintError(QStringLiteral("无法写入 %1:%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    renderer.writePdf(file);
    if (!file.commit())
        throw PrintError(QStringLiteral("无法写入 %1:%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}
