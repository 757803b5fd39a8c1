#pragma once
// Prints a data grid as a report: page header lines centred at the top of
// every page, then the grid's shown columns in their on-screen order with
// their titles (two rows where columns share an upper title), its rows in
// their colours and its footer row, and text lines after the grid. The
// columns are scaled to fill the page width; titles repeat on every page.

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class DataGrid;
class QPaintDevice;
class QPainter;
class QPrinter;

struct GridReport {
    QStringList headerLines;     // centred at the top of each page
    qreal headerPointSize = 20;
    QStringList afterGridLines;  // after the grid's last row and footer
    QStringList fontFamilies;    // print font and its stand-ins; empty: the grid's own
    qreal marginMm = 10;         // page margins, millimetres
    bool pageNumbers = false;    // "第 N 页 共 M 页" at the foot of each page
};

// What a report prints: its columns in print order, the texts of its rows
// and its footer row.
struct ReportColumn {
    QString title;
    QString upperTitle;          // shared title above neighbouring columns
    qreal width = 80;            // relative; the columns fill the page width
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::Alignment footerAlignment = Qt::AlignLeft | Qt::AlignVCenter;
};
struct ReportTable {
    QList<ReportColumn> columns;
    QList<QStringList> rows;
    QList<QList<QColor>> colors; // by row and column; missing or invalid: black
    bool hasFooter = false;
    QStringList footer;
    QFont font;                  // of the rows, its size in points
};

// One piece of text of a laid-out page, in the device's pixels.
struct ReportCell {
    enum class Kind { Header, Title, Cell, Footer, Text };
    Kind kind = Kind::Text;
    QRectF rect;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color;                // invalid: black
    bool framed = false;         // drawn with a border (the grid's cells)
};
using ReportPage = QList<ReportCell>;

class GridPrinter {
public:
    // Reads the rows of the grid's record set not read yet. Throws DbError.
    GridPrinter(const DataGrid &grid, GridReport report);
    GridPrinter(ReportTable table, GridReport report);

    // The report laid out on pages of `area` (device pixels of `device`).
    QList<ReportPage> layout(const QPaintDevice &device, const QRectF &area) const;
    // Lays the report out on the printer's pages and prints them.
    void print(QPrinter *printer) const;

private:
    QFont bodyFont(const QPaintDevice &device) const;
    QFont headerFont(const QPaintDevice &device) const;
    void paintPage(QPainter &painter, const QPaintDevice &device, const ReportPage &page) const;

    ReportTable m_table;
    GridReport m_report;
};
