#pragma once
// A list as a PDF file on A4 paper through the grid printer: the table's
// header lines (shop, list, date range) at the top of every page, the
// titles repeated on each page, the rows and the footer row, the page
// numbers at the foot. Wide lists are printed across the page.

#include "gridprinter.h"
#include "tableexport.h"

class PdfExporter : public TableExporter {
public:
    void begin(const QString &path, const ExportTable &table) override;
    void addRow(const ExportRow &row) override;
    void finish() override;

private:
    QString m_path;
    ReportTable m_report;
    QStringList m_headerLines;
};
