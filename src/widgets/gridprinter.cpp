/*
 * Turns a data grid, or a ReportTable built elsewhere, into pages of positioned text cells and
 * paints them on a printer. The grid constructor first fetches every row of the record set, then
 * tableOf copies the shown columns, display texts and foreground colours. layout measures line
 * heights with the device's font metrics and lets PageFlow place headers, titles, rows, footer and
 * trailing lines in that order. Page numbers are added once the page count is known, and print
 * sets the margins, lays out the printable rectangle and paints each page.
 */
#include "gridprinter.h"

#include "datagrid.h"
#include "datagrid_model.h"
#include "recordset.h"

#include <QAbstractItemModel>
#include <QBrush>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTableView>

namespace {

constexpr qreal kMillimetresPerInch = 25.4;

// Logical DPI converts millimetres to device pixels: 0.8 mm at 1200 dpi is 0.8 × 1200 / 25.4 ≈
// 37.8 px.
qreal millimetres(const QPaintDevice &device, qreal mm)
{
    return mm * device.logicalDpiX() / kMillimetresPerInch;
}

// The text colour a model gives, as a colour or a brush; invalid for none.
QColor textColor(const QVariant &value)
{
    // Any other type, an empty variant included, yields an invalid colour, which paintPage draws
    // black.
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.typeId() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    return {};
}

// A column of the report and its place on the page.
struct PrintColumn {
    int index = 0;
    qreal left = 0;
    qreal width = 0;
};

// The heights of the report's lines.
struct ReportLines {
    qreal row = 0;    // a grid row or title row
    qreal header = 0; // a header line
    qreal text = 0;   // a line of text after the grid, the page number
};

// The report's columns scaled to the width of `area`, left to right.
QList<PrintColumn> scaledColumns(const QList<ReportColumn> &report, const QRectF &area)
{
    // Keeps the relative proportions: widths 100 and 300 in an 800 px area at left 50 give scale
    // 2, so the columns sit at 50 (width 200) and 250 (width 600). With no columns or a zero total
    // the scale stays 1, which avoids dividing by zero.
    QList<PrintColumn> columns;
    qreal total = 0;
    for (int i = 0; i < report.size(); ++i) {
        columns.append({i, 0, report.at(i).width});
        total += report.at(i).width;
    }
    const qreal scale = total > 0 ? area.width() / total : 1;
    qreal x = area.left();
    for (PrintColumn &column : columns) {
        column.left = x;
        column.width *= scale;
        x += column.width;
    }
    return columns;
}

// Lays a report's cells out top to bottom, page after page: the header lines
// and the column titles at the top of each page, then the grid's rows, its
// footer and the lines after it.
class PageFlow {
public:
    // The table and report are held by reference and must outlive the flow. When any column has an
    // upper title, every title cell spans two row heights, so single titles line up with the
    // two-row ones.
    PageFlow(const ReportTable &table, const GridReport &report, const ReportLines &lines, const QRectF &area)
        : m_table(table)
        , m_report(report)
        , m_lines(lines)
        , m_area(area)
        , m_columns(scaledColumns(table.columns, area))
    {
        bool upperTitles = false;
        for (const ReportColumn &column : m_table.columns)
            upperTitles = upperTitles || !column.upperTitle.isEmpty();
        m_titleHeight = upperTitles ? 2 * m_lines.row : m_lines.row;
    }

    // Must run before any cell is placed, since cell appends to the last page; header lines span
    // the whole width and are followed by half a text line of space when there are any.
    void newPage(bool withTitles)
    {
        m_pages.append(ReportPage{});
        m_y = m_area.top();
        for (const QString &line : m_report.headerLines) {
            cell(ReportCell::Kind::Header, QRectF(m_area.left(), m_y, m_area.width(), m_lines.header), line,
                 Qt::AlignCenter, false);
            m_y += m_lines.header;
        }
        if (!m_report.headerLines.isEmpty())
            m_y += m_lines.text / 2;
        if (withTitles)
            titles();
    }

    // The grid's rows, then its footer.
    void gridRows()
    {
        for (int row = 0; row < m_table.rows.size(); ++row) {
            // Room is checked before each row, so a row never splits across pages and a new page
            // repeats the titles; a missing colour list or text gives black colour and empty text.
            room(m_lines.row, true);
            const QStringList &texts = m_table.rows.at(row);
            const QList<QColor> colors = m_table.colors.value(row);
            for (const PrintColumn &column : std::as_const(m_columns)) {
                cell(ReportCell::Kind::Cell, QRectF(column.left, m_y, column.width, m_lines.row),
                     texts.value(column.index), m_table.columns.at(column.index).alignment, true,
                     colors.value(column.index));
            }
            m_y += m_lines.row;
        }
        // The footer comes once, after the last row, and may open a page on its own.
        if (m_table.hasFooter) {
            room(m_lines.row, true);
            for (const PrintColumn &column : std::as_const(m_columns)) {
                cell(ReportCell::Kind::Footer, QRectF(column.left, m_y, column.width, m_lines.row),
                     m_table.footer.value(column.index), m_table.columns.at(column.index).footerAlignment, true);
            }
            m_y += m_lines.row;
        }
    }

    void afterGridLines()
    {
        // The half-line gap above these lines is not checked for room; pages they overflow onto
        // carry the header lines but no column titles.
        if (!m_report.afterGridLines.isEmpty())
            m_y += m_lines.text / 2;
        for (const QString &line : m_report.afterGridLines) {
            room(m_lines.text, false);
            cell(ReportCell::Kind::Text, QRectF(m_area.left(), m_y, m_area.width(), m_lines.text), line,
                 Qt::AlignLeft | Qt::AlignVCenter, false);
            m_y += m_lines.text;
        }
    }

    QList<ReportPage> takePages() { return std::move(m_pages); }

private:
    void cell(ReportCell::Kind kind, const QRectF &rect, const QString &text, Qt::Alignment alignment, bool framed,
              const QColor &color = {})
    {
        m_pages.last().append({kind, rect, text, alignment, color, framed});
    }

    QString upperOf(int i) const { return m_table.columns.at(m_columns.at(i).index).upperTitle; }

    // Example: with A and B under upper title U, then C without one, a run starts at A, so one U
    // cell spans A's and B's widths on the first row. A and B get their own titles on the second
    // row, and C gets one cell as tall as both. Only adjacent columns join.
    void titles()
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            const PrintColumn &column = m_columns.at(i);
            const ReportColumn &report = m_table.columns.at(column.index);
            if (report.upperTitle.isEmpty()) {
                cell(ReportCell::Kind::Title, QRectF(column.left, m_y, column.width, m_titleHeight), report.title,
                     Qt::AlignCenter, true);
                continue;
            }
            // Neighbours under the same upper title share one upper cell.
            const bool startsRun = i == 0 || upperOf(i - 1) != report.upperTitle;
            if (startsRun) {
                qreal width = 0;
                for (int j = i; j < m_columns.size() && upperOf(j) == report.upperTitle; ++j)
                    width += m_columns.at(j).width;
                cell(ReportCell::Kind::Title, QRectF(column.left, m_y, width, m_lines.row), report.upperTitle,
                     Qt::AlignCenter, true);
            }
            cell(ReportCell::Kind::Title, QRectF(column.left, m_y + m_lines.row, column.width, m_lines.row),
                 report.title, Qt::AlignCenter, true);
        }
        m_y += m_titleHeight;
    }

    // Starts a new page when `height` does not fit below the current line
    // any more (a page always takes at least one piece, however tall).
    void room(qreal height, bool withTitles)
    {
        // Half a pixel of slack keeps rounding in the summed heights from pushing a line that fits
        // onto a new page.
        if (m_y + height > m_area.bottom() + 0.5)
            newPage(withTitles);
    }

    const ReportTable &m_table;
    const GridReport &m_report;
    const ReportLines m_lines;
    const QRectF m_area;
    const QList<PrintColumn> m_columns;
    qreal m_titleHeight = 0;
    QList<ReportPage> m_pages;
    qreal m_y = 0;
};

// The grid's shown columns in their on-screen order with its rows' texts and
// colours and its footer.
ReportTable tableOf(const DataGrid &grid)
{
    // Columns follow visual order, with hidden sections and sections beyond the grid's columns
    // skipped; texts are the model's display role, so the print shows what the grid shows. A zero
    // footer alignment falls back to the cell alignment, and a set one gets vertical centring
    // added.
    ReportTable table;
    const QList<GridColumn> gridColumns = grid.columns();
    const QHeaderView *header = grid.view()->horizontalHeader();
    const QAbstractItemModel *model = grid.view()->model();
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= gridColumns.size() || header->isSectionHidden(logical))
            continue;
        shown.append(logical);
        const GridColumn &column = gridColumns.at(logical);
        table.columns.append({column.title, column.upperTitle, qreal(header->sectionSize(logical)),
                              GridModel::cellAlignment(column),
                              column.footerAlignment ? column.footerAlignment | Qt::AlignVCenter
                                                     : GridModel::cellAlignment(column)});
        table.hasFooter = table.hasFooter || column.footer != GridColumn::Footer::None;
        table.footer.append(grid.footerText(logical));
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList texts;
        QList<QColor> colors;
        for (const int logical : std::as_const(shown)) {
            const QModelIndex index = model->index(row, logical);
            texts.append(model->data(index, Qt::DisplayRole).toString());
            colors.append(textColor(model->data(index, Qt::ForegroundRole)));
        }
        table.rows.append(texts);
        table.colors.append(colors);
    }
    table.font = grid.font();
    // Point sizes carry over to the printer's resolution; pixel sizes would not.
    table.font.setPointSizeF(grid.fontPointSize());
    return table;
}

// The report reads every row, also those the grid has not read yet.
const DataGrid &withEveryRow(const DataGrid &grid)
{
    // Called inside the constructor's delegation, so fetching happens before tableOf reads the
    // model's row count.
    if (RecordSet *set = grid.recordSet())
        set->fetchAll();
    return grid;
}

} // namespace

GridPrinter::GridPrinter(const DataGrid &grid, GridReport report)
    : GridPrinter(tableOf(withEveryRow(grid)), std::move(report))
{
}

GridPrinter::GridPrinter(ReportTable table, GridReport report)
    : m_table(std::move(table))
    , m_report(std::move(report))
{
}

// The device is not used; a non-empty family list replaces the grid font's family and keeps its
// size.
QFont GridPrinter::bodyFont(const QPaintDevice &device) const
{
    Q_UNUSED(device);
    QFont font = m_table.font;
    if (!m_report.fontFamilies.isEmpty())
        font.setFamilies(m_report.fontFamilies);
    return font;
}

QFont GridPrinter::headerFont(const QPaintDevice &device) const
{
    QFont font = bodyFont(device);
    font.setPointSizeF(m_report.headerPointSize);
    return font;
}

QList<ReportPage> GridPrinter::layout(const QPaintDevice &device, const QRectF &page) const
{
    const QFontMetricsF body(bodyFont(device), &device);
    const QFontMetricsF head(headerFont(device), &device);
    // Rows are 1.6 body lines, headers 1.2 header lines and text 1.4 body lines: a body font 50 px
    // high gives rows of 80 px and text lines of 70 px.
    const ReportLines lines{body.height() * 1.6, head.height() * 1.2, body.height() * 1.4};
    // The page numbers take a line at the foot of the page.
    QRectF area = page;
    if (m_report.pageNumbers)
        area.setBottom(page.bottom() - lines.text);

    PageFlow flow(m_table, m_report, lines, area);
    flow.newPage(true);
    flow.gridRows();
    flow.afterGridLines();
    QList<ReportPage> pages = flow.takePages();
    // Numbers are added after the flow because the total is known only then; their strip sits
    // below area and spans the full page width.
    if (m_report.pageNumbers) {
        const QRectF foot(page.left(), area.bottom(), page.width(), lines.text);
        for (int i = 0; i < pages.size(); ++i)
            pages[i].append({ReportCell::Kind::Text, foot,
                             QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(pages.size()),
                             Qt::AlignCenter, {}, false});
    }
    return pages;
}

void GridPrinter::paintPage(QPainter &painter, const QPaintDevice &device, const ReportPage &page) const
{
    const QFont body = bodyFont(device);
    QFont title = body;
    title.setBold(true);
    const QFont head = headerFont(device);
    // Padding applies to the left and right only; the frame pen is 0.15 mm but never under one
    // pixel.
    const qreal padding = millimetres(device, 0.8);
    QPen line(Qt::black);
    line.setWidthF(qMax<qreal>(1, millimetres(device, 0.15)));
    for (const ReportCell &cell : page) {
        // Title cells get their grey fill before the frame and text, so both stay visible.
        if (cell.kind == ReportCell::Kind::Title)
            painter.fillRect(cell.rect, QColor(235, 235, 235));
        if (cell.framed) {
            painter.setPen(line);
            painter.drawRect(cell.rect);
        }
        painter.setFont(cell.kind == ReportCell::Kind::Header ? head
                        : cell.kind == ReportCell::Kind::Title ? title
                                                               : body);
        painter.setPen(cell.color.isValid() ? cell.color : QColor(Qt::black));
        const QRectF inner = cell.rect.adjusted(padding, 0, -padding, 0);
        // Text is cut with an ellipsis on the right to fit the padded width and drawn on one line,
        // so it never overflows its cell.
        const QString text = QFontMetricsF(painter.font(), &device).elidedText(cell.text, Qt::ElideRight, inner.width());
        painter.drawText(inner, int(cell.alignment | Qt::TextSingleLine), text);
    }
}

void GridPrinter::print(QPrinter *printer) const
{
    const qreal m = m_report.marginMm;
    // Margins are set before the paint rectangle is read, so its size excludes them; the origin is
    // 0,0 because the painter on a printer starts at the paintable area's top-left.
    printer->setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
    const QRectF area(QPointF(0, 0), printer->pageLayout().paintRectPixels(printer->resolution()).size());
    const QList<ReportPage> pages = layout(*printer, area);
    QPainter painter(printer);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer->newPage();
        paintPage(painter, *printer, pages.at(i));
    }
}
