/*
 * Collects an export in memory and writes it as a PDF. begin turns the ExportTable's columns into
 * a ReportTable and addRow appends each row's texts. finish prints them through GridPrinter on A4,
 * with page numbers and the header lines.
 */
#include "pdfexporter.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace {

// Summed column widths (screen pixels) above which the page lies across.
constexpr int kLandscapeWidth = 900;
constexpr qreal kBodyPointSize = 9;
constexpr qreal kHeaderPointSize = 14;

} // namespace

void PdfExporter::begin(const QString &path, const ExportTable &table)
{
    m_path = path;
    m_headerLines = table.headerLines;
    // Reset so that a second begin on the same exporter starts from an empty table; footers reuse
    // the cell alignment.
    m_report = ReportTable{};
    for (const ExportColumn &column : table.columns)
        m_report.columns.append({column.title, column.upperTitle, qreal(column.width), column.alignment,
                                 column.alignment});
    m_report.hasFooter = table.hasFooter;
    m_report.footer = table.footer;
    m_report.font.setPointSizeF(kBodyPointSize);
}

// Only texts are kept, so every exported row prints in black.
void PdfExporter::addRow(const ExportRow &row)
{
    QStringList texts;
    texts.reserve(row.size());
    for (const ExportCell &cell : row)
        texts.append(cell.text);
    m_report.rows.append(texts);
}

void PdfExporter::finish()
{
    qreal width = 0;
    for (const ReportColumn &column : std::as_const(m_report.columns))
        width += column.width;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Summed widths of 950 px exceed 900 and turn the page across; 900 or less stays upright.
    printer.setPageOrientation(width > kLandscapeWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
    GridReport report;
    report.headerLines = m_headerLines;
    report.headerPointSize = kHeaderPointSize;
    report.pageNumbers = true;
    // 宋体 where the machine has it, else the nearest Chinese serif face.
    report.fontFamilies = {QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC")};
    GridPrinter(m_report, report).print(&printer);
    if (printer.printerState() == QPrinter::Error || QFileInfo(m_path).size() == 0)
        throw ExportError(QStringLiteral("写入 PDF 文件失败,导出未完成..."));
}
