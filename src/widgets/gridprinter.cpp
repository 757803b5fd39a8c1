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

qreal millimetres(const QPaintDevice &device, qreal mm)
{
    return mm * device.logicalDpiX() / kMillimetresPerInch;
}

// The text colour a model gives, as a colour or a brush; invalid for none.
QColor textColor(const QVariant &value)
{
    if (value.typeId() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.typeId() == QMetaType::QBrush)
        return value.value<QBrush>().color();
    return {};
}

// A shown column of the grid: its logical index and its place on the page.
struct PrintColumn {
    int logical = 0;
    qreal left = 0;
    qreal width = 0;
};

} // namespace

GridPrinter::GridPrinter(const DataGrid &grid, GridReport report)
    : m_grid(grid)
    , m_report(std::move(report))
{
    // The report holds every row, also those the grid has not read yet.
    if (RecordSet *set = grid.recordSet())
        set->fetchAll();
}

QFont GridPrinter::bodyFont(const QPaintDevice &device) const
{
    Q_UNUSED(device);
    QFont font = m_grid.font();
    if (!m_report.fontFamilies.isEmpty())
        font.setFamilies(m_report.fontFamilies);
    // Point sizes carry over to the printer's resolution; pixel sizes would not.
    font.setPointSizeF(m_grid.fontPointSize());
    return font;
}

QFont GridPrinter::headerFont(const QPaintDevice &device) const
{
    QFont font = bodyFont(device);
    font.setPointSizeF(m_report.headerPointSize);
    return font;
}

QList<ReportPage> GridPrinter::layout(const QPaintDevice &device, const QRectF &area) const
{
    const QFontMetricsF body(bodyFont(device), &device);
    const QFontMetricsF head(headerFont(device), &device);
    const qreal rowHeight = body.height() * 1.6;
    const qreal headerLine = head.height() * 1.2;
    const qreal textLine = body.height() * 1.4;

    const QList<GridColumn> gridColumns = m_grid.columns();
    const QHeaderView *header = m_grid.view()->horizontalHeader();
    const QAbstractItemModel *model = m_grid.view()->model();

    // Shown columns in their on-screen order, scaled to the page width.
    QList<PrintColumn> columns;
    qreal total = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= gridColumns.size() || header->isSectionHidden(logical))
            continue;
        columns.append({logical, 0, qreal(header->sectionSize(logical))});
        total += header->sectionSize(logical);
    }
    const qreal scale = total > 0 ? area.width() / total : 1;
    qreal x = area.left();
    for (PrintColumn &column : columns) {
        column.left = x;
        column.width *= scale;
        x += column.width;
    }

    bool upperTitles = false;
    bool footer = false;
    for (const PrintColumn &column : std::as_const(columns)) {
        upperTitles = upperTitles || !gridColumns.at(column.logical).upperTitle.isEmpty();
        footer = footer || gridColumns.at(column.logical).footer != GridColumn::Footer::None;
    }
    const qreal titleHeight = upperTitles ? 2 * rowHeight : rowHeight;

    QList<ReportPage> pages;
    qreal y = area.top();
    const auto cell = [&](ReportCell::Kind kind, const QRectF &rect, const QString &text,
                          Qt::Alignment alignment, bool framed, const QColor &color = {}) {
        pages.last().append({kind, rect, text, alignment, color, framed});
    };
    const auto titles = [&] {
        for (int i = 0; i < columns.size(); ++i) {
            const PrintColumn &column = columns.at(i);
            const GridColumn &grid = gridColumns.at(column.logical);
            if (grid.upperTitle.isEmpty()) {
                cell(ReportCell::Kind::Title, QRectF(column.left, y, column.width, titleHeight), grid.title,
                     Qt::AlignCenter, true);
                continue;
            }
            // Neighbours under the same upper title share one upper cell.
            const bool startsRun = i == 0 || gridColumns.at(columns.at(i - 1).logical).upperTitle != grid.upperTitle;
            if (startsRun) {
                qreal width = 0;
                for (int j = i; j < columns.size() && gridColumns.at(columns.at(j).logical).upperTitle == grid.upperTitle;
                     ++j)
                    width += columns.at(j).width;
                cell(ReportCell::Kind::Title, QRectF(column.left, y, width, rowHeight), grid.upperTitle,
                     Qt::AlignCenter, true);
            }
            cell(ReportCell::Kind::Title, QRectF(column.left, y + rowHeight, column.width, rowHeight), grid.title,
                 Qt::AlignCenter, true);
        }
        y += titleHeight;
    };
    const auto newPage = [&](bool withTitles) {
        pages.append(ReportPage{});
        y = area.top();
        for (const QString &line : m_report.headerLines) {
            cell(ReportCell::Kind::Header, QRectF(area.left(), y, area.width(), headerLine), line, Qt::AlignCenter,
                 false);
            y += headerLine;
        }
        if (!m_report.headerLines.isEmpty())
            y += textLine / 2;
        if (withTitles)
            titles();
    };
    // Starts a new page when `height` does not fit below `y` any more (a
    // page always takes at least one piece, however tall).
    const auto room = [&](qreal height, bool withTitles) {
        if (y + height > area.bottom() + 0.5)
            newPage(withTitles);
    };

    newPage(true);
    for (int row = 0; row < model->rowCount(); ++row) {
        room(rowHeight, true);
        for (const PrintColumn &column : std::as_const(columns)) {
            const QModelIndex index = model->index(row, column.logical);
            const QColor color = textColor(model->data(index, Qt::ForegroundRole));
            cell(ReportCell::Kind::Cell, QRectF(column.left, y, column.width, rowHeight),
                 model->data(index, Qt::DisplayRole).toString(),
                 Qt::Alignment(model->data(index, Qt::TextAlignmentRole).toInt()), true, color);
        }
        y += rowHeight;
    }
    if (footer) {
        room(rowHeight, true);
        for (const PrintColumn &column : std::as_const(columns)) {
            const GridColumn &grid = gridColumns.at(column.logical);
            const Qt::Alignment alignment = grid.footerAlignment ? grid.footerAlignment | Qt::AlignVCenter
                                                                 : GridModel::cellAlignment(grid);
            cell(ReportCell::Kind::Footer, QRectF(column.left, y, column.width, rowHeight),
                 m_grid.footerText(column.logical), alignment, true);
        }
        y += rowHeight;
    }
    if (!m_report.afterGridLines.isEmpty())
        y += textLine / 2;
    for (const QString &line : m_report.afterGridLines) {
        room(textLine, false);
        cell(ReportCell::Kind::Text, QRectF(area.left(), y, area.width(), textLine), line,
             Qt::AlignLeft | Qt::AlignVCenter, false);
        y += textLine;
    }
    return pages;
}

void GridPrinter::paintPage(QPainter &painter, const QPaintDevice &device, const ReportPage &page) const
{
    const QFont body = bodyFont(device);
    QFont title = body;
    title.setBold(true);
    const QFont head = headerFont(device);
    const qreal padding = millimetres(device, 0.8);
    QPen line(Qt::black);
    line.setWidthF(qMax<qreal>(1, millimetres(device, 0.15)));
    for (const ReportCell &cell : page) {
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
        const QString text = QFontMetricsF(painter.font(), &device).elidedText(cell.text, Qt::ElideRight, inner.width());
        painter.drawText(inner, int(cell.alignment | Qt::TextSingleLine), text);
    }
}

void GridPrinter::print(QPrinter *printer) const
{
    const qreal m = m_report.marginMm;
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
