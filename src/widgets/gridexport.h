#pragma once
// The exports of every grid: "导出到Excel..." and "导出为CSV..." (and, for
// the reports, "导出为PDF...") at the end of its context menu. A save dialog
// proposes the list's name and today's date in the folder used last; the
// grid's shown columns in their on-screen order, its titles and footer and
// every row of its query (also those the grid has not read) are written,
// with a progress dialog that can cancel a long export.

#include "tableexport.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <memory>

class DataGrid;
class Shell;
class QAction;

struct ExportList {
    QString name;                     // "历史帐单": in the file name and the title
    bool pdf = false;                 // also offers "导出为PDF..."
    std::function<QString()> range;   // the date range line under the title; none: no line
};

// The date range line of an exported report: "日期: 2026-01-01 至 2026-12-13".
QString exportRangeLine(const QDate &from, const QDate &to);

// Puts the export entries on the grid's context menu.
void enableGridExport(DataGrid *grid, Shell &shell, ExportList list);

// The grid's shown columns in their on-screen order with titles and footer.
ExportTable exportTableOf(const DataGrid &grid, const QString &name);
// Every row of the grid's query: the rows in the grid's order when it has
// read them all, else the query run once more from its start.
std::unique_ptr<ExportRows> exportRowsOf(const DataGrid &grid);

class GridExport : public QObject {
    Q_OBJECT
public:
    GridExport(DataGrid *grid, Shell &shell, ExportList list);

    QAction *excelAction() const { return m_excel; }
    QAction *csvAction() const { return m_csv; }
    QAction *pdfAction() const { return m_pdf; }

    // The file name proposed for a format: folder, list name and date.
    QString proposedPath(ExportFormat format) const;
    // Opens the save dialog; the export runs when a file is chosen.
    void choosePath(ExportFormat format);
    // Writes the list to `path`, with a progress dialog; failures are told
    // through the prompter. True when the file was written.
    bool exportTo(ExportFormat format, const QString &path);

private:
    DataGrid *m_grid;
    Shell &m_shell;
    ExportList m_list;
    QAction *m_excel = nullptr;
    QAction *m_csv = nullptr;
    QAction *m_pdf = nullptr;
};
