#pragma once
// A list as an Excel workbook (.xlsx, written by libxlsxwriter) of one
// sheet: the titles as one header row, or two when columns share an upper
// title (the upper one merged across its columns, a single title merged
// down both rows), frozen above the rows; numbers as numbers in the grid's
// number pattern, ISO dates as dates, other values as the grid's text; the
// footer row as formulas over the rows (with their values) where a column
// sums, averages or counts numbers, else as its text; the grid's column
// widths. Rows are written one by one and not kept (constant memory).

#include "tableexport.h"

#include <QList>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class XlsxExporter : public TableExporter {
public:
    XlsxExporter() = default;
    XlsxExporter(const XlsxExporter &) = delete;
    XlsxExporter &operator=(const XlsxExporter &) = delete;
    ~XlsxExporter() override;

    void begin(const QString &path, const ExportTable &table) override;
    void addRow(const ExportRow &row) override;
    void finish() override;

    // The grid's number pattern ("#0.0#", "#.0#元") as an Excel number format.
    static QString numberFormat(const QString &pattern);
    // A sheet name Excel takes: without []:*?/\ and at most 31 characters.
    static QString sheetName(const QString &name);

private:
    void writeTitles();
    void writeFooter();

    // What the rows of a column held, for its footer formula.
    struct ColumnTotals {
        bool onlyNumbers = true;
        double sum = 0;
        qint64 numbers = 0;
    };

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    ExportTable m_table;
    int m_titleRows = 1;
    qint64 m_rows = 0;
    lxw_format *m_title = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    QVector<lxw_format *> m_cells;   // by column
    QVector<lxw_format *> m_footers; // by column
    QVector<ColumnTotals> m_totals;  // by column
};
