#include "datagrid_header.h"

#include "datagrid_model.h"

#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignCenter);
    // The upper cells are centred over several sections; a change of one
    // section's size or place moves the text of its neighbours too.
    const auto repaintAll = [this] { viewport()->update(); };
    connect(this, &QHeaderView::sectionResized, this, repaintAll);
    connect(this, &QHeaderView::sectionMoved, this, repaintAll);
}

void GridHeader::setTitleHeight(int pixels)
{
    m_titleHeight = qMax(0, pixels);
    refreshGeometry();
}

void GridHeader::refreshGeometry()
{
    updateGeometry();
    // The table view lays its viewport out again on this signal.
    emit geometriesChanged();
    viewport()->update();
}

void GridHeader::setSortMarkers(const QHash<int, Qt::SortOrder> &markers)
{
    m_markers = markers;
    viewport()->update();
}

QString GridHeader::upperTitle(int logicalIndex) const
{
    if (!model())
        return {};
    return model()->headerData(logicalIndex, Qt::Horizontal, GridModel::UpperTitleRole).toString();
}

bool GridHeader::hasUpperTitles() const
{
    for (int i = 0; i < count(); ++i)
        if (!upperTitle(i).isEmpty())
            return true;
    return false;
}

QPair<int, int> GridHeader::upperSpan(int column) const
{
    if (column < 0 || column >= count())
        return {-1, -1};
    const int visual = visualIndex(column);
    const QString upper = upperTitle(column);
    if (upper.isEmpty())
        return {visual, visual};
    // Hidden sections take no room and do not break a span.
    const auto sameUpper = [&](int v) {
        const int logical = logicalIndex(v);
        return isSectionHidden(logical) || upperTitle(logical) == upper;
    };
    int first = visual;
    while (first > 0 && sameUpper(first - 1))
        --first;
    int last = visual;
    while (last + 1 < count() && sameUpper(last + 1))
        ++last;
    return {first, last};
}

QSize GridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_titleHeight > 0)
        size.setHeight(m_titleHeight);
    else if (hasUpperTitles())
        size.setHeight(size.height() * 2);
    return size;
}

QSize GridHeader::minimumSizeHint() const
{
    QSize size = QHeaderView::minimumSizeHint();
    size.setHeight(sizeHint().height());
    return size;
}

QString GridHeader::fittedText(const QString &text, const QRect &rect, const QStyleOptionHeader &option,
                               const QFontMetrics &metrics) const
{
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, &option, this);
    int width = rect.width() - 2 * margin;
    if (option.sortIndicator != QStyleOptionHeader::None)
        width -= style()->pixelMetric(QStyle::PM_HeaderMarkSize, &option, this) + margin;
    if (width <= 0 || metrics.horizontalAdvance(text) <= width)
        return text;
    // A title wider than its column breaks into as many lines as the title
    // height holds (Chinese titles break between any two characters);
    // what still does not fit is cut with an ellipsis.
    const int maxLines = qMax(1, (rect.height() - 2) / metrics.lineSpacing());
    QStringList lines(QString{});
    for (const QChar ch : text) {
        if (!lines.last().isEmpty() && metrics.horizontalAdvance(lines.last() + ch) > width) {
            if (lines.size() == maxLines)
                break;
            lines.append(QString{});
        }
        lines.last().append(ch);
    }
    if (lines.join(QString()) != text)
        lines.last() = metrics.elidedText(lines.last() + text.mid(lines.join(QString()).size()), Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

void GridHeader::paintTitle(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text,
                            bool ownSection) const
{
    QStyleOptionHeader option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = rect;
    option.textAlignment = Qt::AlignCenter;
    if (ownSection && model()) {
        const QVariant alignment = model()->headerData(logicalIndex, Qt::Horizontal, Qt::TextAlignmentRole);
        if (alignment.isValid())
            option.textAlignment = Qt::Alignment(alignment.toInt());
    }
    if (ownSection && m_markers.contains(logicalIndex)) {
        // As the header draws its own marker: ascending points down.
        option.sortIndicator = m_markers.value(logicalIndex) == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                   : QStyleOptionHeader::SortUp;
    }
    if (!ownSection) {
        // An upper cell: no sort marker, no pressed or hover look of one section.
        option.sortIndicator = QStyleOptionHeader::None;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver | QStyle::State_On);
    }
    option.text = fittedText(text, rect, option, QFontMetrics(painter->font()));
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
    const QString upper = upperTitle(logicalIndex);
    if (upper.isEmpty()) {
        paintTitle(painter, rect, logicalIndex, title, true);
        return;
    }
    const int upperHeight = rect.height() / 2;
    paintTitle(painter, rect.adjusted(0, upperHeight, 0, 0), logicalIndex, title, true);

    // The upper cell is drawn at its full width across the span and clipped
    // to this section, so each section paints its own part of it and the
    // text stays centred over the whole span.
    const QPair<int, int> span = upperSpan(logicalIndex);
    int left = rect.left();
    int right = rect.right();
    for (int v = span.first; v <= span.second; ++v) {
        const int logical = this->logicalIndex(v);
        if (isSectionHidden(logical))
            continue;
        const int position = sectionViewportPosition(logical);
        left = qMin(left, position);
        right = qMax(right, position + sectionSize(logical) - 1);
    }
    painter->save();
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), upperHeight), Qt::IntersectClip);
    paintTitle(painter, QRect(QPoint(left, rect.top()), QPoint(right, rect.top() + upperHeight - 1)), logicalIndex,
               upper, false);
    painter->restore();
}
