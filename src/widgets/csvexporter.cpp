/*
 * Writes a table as a CSV file over three calls: begin opens and truncates the file and writes the
 * byte-order mark and title rows, addRow writes one data row per call, and finish adds the footer
 * and closes. Every line goes through writeLine, and any failed write throws ExportError, so the
 * caller learns mid-export that the file is incomplete.
 */
#include "csvexporter.h"

#include <QDir>

namespace {

QString writeFailure(const QFile &file)
{
    return QStringLiteral("写入文件失败,导出未完成: %1").arg(file.errorString());
}

} // namespace

QString CsvExporter::field(const QString &text)
{
    // E.g. 1,5 becomes "1,5" and a"b becomes "a""b"; text without these characters is written as
    // it is.
    const bool quoted = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"'))
        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

void CsvExporter::writeLine(const QStringList &fields)
{
    QStringList written;
    written.reserve(fields.size());
    for (const QString &text : fields)
        written.append(field(text));
    const QByteArray line = (written.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
    // A write that stores fewer bytes than the line holds fails the export with the file's own
    // error text.
    if (m_file.write(line) != line.size())
        throw ExportError(writeFailure(m_file));
}

void CsvExporter::begin(const QString &path, const ExportTable &table)
{
    m_table = table;
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ExportError(writeFailure(m_file));
    const QByteArray bom("\xEF\xBB\xBF");
    if (m_file.write(bom) != bom.size())
        throw ExportError(writeFailure(m_file));

    // With no upper title on any column, only one title row is written.
    bool upper = false;
    for (const ExportColumn &column : std::as_const(table.columns))
        upper = upper || !column.upperTitle.isEmpty();
    QStringList first;
    QStringList second;
    for (int i = 0; i < table.columns.size(); ++i) {
        const ExportColumn &column = table.columns.at(i);
        if (column.upperTitle.isEmpty()) {
            first.append(column.title);
            second.append(QString());
            continue;
        }
        // A run of equal upper titles is named once, over its first column: upper titles A, A, B
        // give A,,B above the columns' own titles.
        const bool startsRun = i == 0 || table.columns.at(i - 1).upperTitle != column.upperTitle;
        first.append(startsRun ? column.upperTitle : QString());
        second.append(column.title);
    }
    writeLine(first);
    if (upper)
        writeLine(second);
}

void CsvExporter::addRow(const ExportRow &row)
{
    QStringList fields;
    fields.reserve(row.size());
    for (const ExportCell &cell : row)
        fields.append(cell.text);
    writeLine(fields);
}

void CsvExporter::finish()
{
    if (m_table.hasFooter)
        writeLine(m_table.footer);
    // Flush and close are both checked, because buffered bytes can fail only when they are written
    // out.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        throw ExportError(writeFailure(m_file));
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        throw ExportError(writeFailure(m_file));
}
