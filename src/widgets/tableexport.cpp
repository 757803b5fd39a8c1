/*
 * Maps each export format to its file suffix and its exporter, and runs one export. exportTable
 * reserves a temporary file beside the target and drives the exporter through begin, one addRow
 * per row, and finish. It asks the progress callback as it goes and renames the finished file onto
 * the target.
 */
#include "tableexport.h"

#include "csvexporter.h"
#include "pdfexporter.h"
#include "xlsxexporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {

// Rows between two progress reports.
constexpr qint64 kProgressStep = 500;

} // namespace

ExportError::ExportError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

QString ExportError::message() const
{
    return QString::fromStdString(what());
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return QStringLiteral("xlsx");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Pdf: return QStringLiteral("pdf");
    }
    return {};
}

std::unique_ptr<TableExporter> makeExporter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel: return std::make_unique<XlsxExporter>();
    case ExportFormat::Csv: return std::make_unique<CsvExporter>();
    case ExportFormat::Pdf: return std::make_unique<PdfExporter>();
    }
    return {};
}

ExportResult exportTable(TableExporter &exporter, const QString &path, const ExportTable &table, ExportRows &rows,
                         const std::function<bool(qint64 written)> &progress)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    // The file is written under a hidden name in the same folder (so the
    // rename at the end stays on one disk) and removed again unless it was
    // put in place.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        throw ExportError(QStringLiteral("无法在文件夹 [ %1 ] 中写入文件,请另选一个文件夹...").arg(folder));
    // A temporary file is private to its owner; the export is an ordinary file.
    temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    // Closed again so the exporter can open the same path itself; `temp` still owns the name and
    // removes the file when it is destroyed, unless auto-remove is turned off.
    temp.close();

    // A missing callback never cancels. Progress is asked with 0 before begin, so cancelling there
    // creates nothing. It is then asked every 500 rows (after rows 500 and 1000 of 1200), and once
    // more with the total, 1200, after finish.
    const auto report = [&progress](qint64 written) { return !progress || progress(written); };
    bool cancelled = !report(0);
    qint64 written = 0;
    if (!cancelled) {
        exporter.begin(temp.fileName(), table);
        rows.forEach([&](const ExportRow &row) {
            exporter.addRow(row);
            ++written;
            if (written % kProgressStep == 0)
                cancelled = !report(written);
            return !cancelled;
        });
    }
    // A cancelled export skips finish; returning destroys `temp`, which removes the partial file.
    if (cancelled)
        return ExportResult::Cancelled;
    exporter.finish();
    // The answer to the last report is ignored: the file is complete and is kept.
    report(written);

    std::error_code error;
    std::filesystem::rename(temp.fileName().toStdString(), path.toStdString(), error);
    if (error)
        throw ExportError(QStringLiteral("无法保存文件 [ %1 ]: %2")
                              .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message())));
    // Auto-remove is turned off only after the rename succeeds; an ExportError thrown earlier
    // still leaves `temp` to remove its file.
    temp.setAutoRemove(false);
    return ExportResult::Written;
}
