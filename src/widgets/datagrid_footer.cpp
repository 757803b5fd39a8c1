/*
 * Draws the footer row of sums and texts under the grid's rows. setCells stores the texts and
 * alignments by logical column and repaints; cellRect places each cell from the horizontal
 * header's section position and size, shifted by where the view's viewport starts inside this
 * widget, so cells follow resizes, moves and scrolling. paintEvent draws a top border and a border
 * before the rows, then a right border and elided text for each column cell that is at least
 * partly within the viewport's span, clipped to that span.
 */
#include "datagrid_footer.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace {
// Pixels kept between each side of a footer cell and its text.
constexpr int cellPadding = 3;
}

GridFooter::GridFooter(QTableView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void GridFooter::setCells(const QStringList &texts, const QList<Qt::Alignment> &alignments)
{
    m_texts = texts;
    m_alignments = alignments;
    update();
}

int GridFooter::viewportLeft() const
{
    const QWidget *viewport = m_view->viewport();
    // The viewport and the footer share only the window, so the viewport's origin is mapped
    // through it; e.g. a viewport at window x 40 and a footer at window x 10 give 30.
    return mapFrom(window(), viewport->mapTo(window(), QPoint(0, 0))).x();
}

int GridFooter::viewportRight() const
{
    return viewportLeft() + m_view->viewport()->width();
}

QRect GridFooter::cellRect(int logicalColumn) const
{
    const QHeaderView *header = m_view->horizontalHeader();
    if (logicalColumn < 0 || logicalColumn >= header->count() || header->isSectionHidden(logicalColumn))
        return {};
    // sectionViewportPosition already takes off the horizontal scroll, so a scrolled-away column
    // gets a rect left of the viewport or past its right end.
    return QRect(viewportLeft() + header->sectionViewportPosition(logicalColumn), 0,
                 header->sectionSize(logicalColumn), height());
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &pal = palette();
    const int left = viewportLeft();
    const int right = viewportRight();

    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(0, 0, width() - 1, 0);
    // The border before the rows is drawn only when the rows start right of the footer's left edge
    // (row numbers shown).
    if (left > 0)
        painter.drawLine(left - 1, 0, left - 1, height() - 1);

    // Keeps cells partly scrolled away from drawing over the area before the rows.
    painter.setClipRect(QRect(left, 0, right - left, height()));
    const QHeaderView *header = m_view->horizontalHeader();
    for (int logical = 0; logical < header->count(); ++logical) {
        const QRect cell = cellRect(logical);
        if (cell.isEmpty() || cell.right() < left || cell.left() >= right)
            continue;
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(cell.right(), 0, cell.right(), height() - 1);
        // value() gives an empty text past the end of the list, so such a column gets only its
        // border.
        const QString text = m_texts.value(logical);
        if (text.isEmpty())
            continue;
        const Qt::Alignment alignment = m_alignments.value(logical, Qt::AlignLeft | Qt::AlignVCenter);
        const QRect textRect = cell.adjusted(cellPadding, 1, -cellPadding, 0);
        painter.setPen(pal.color(QPalette::ButtonText));
        painter.drawText(textRect, int(alignment | Qt::TextSingleLine),
                         painter.fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
    }
}
