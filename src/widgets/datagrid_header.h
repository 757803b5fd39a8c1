#pragma once
// The title row of the grid. When some column has an upper title the row is
// two lines high: neighbouring columns with the same upper title share one
// upper cell across them with their own titles below; a column without an
// upper title uses the full height for its title.

#include <QHash>
#include <QHeaderView>
#include <QPair>

class QFontMetrics;
class QStyleOptionHeader;

class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // Height of the whole title area; 0 for the style's height (doubled
    // when there are upper titles).
    void setTitleHeight(int pixels);
    int titleHeight() const { return m_titleHeight; }
    // Call after the columns changed: the height may change with them.
    void refreshGeometry();

    // Sort markers kept per column, drawn besides the header's own one.
    void setSortMarkers(const QHash<int, Qt::SortOrder> &markers);

    bool hasUpperTitles() const;
    QString upperTitle(int logicalIndex) const;
    // First and last visual position of the upper cell above a column; the
    // column's own position twice when it has no upper title; (-1, -1) for
    // a column that does not exist.
    QPair<int, int> upperSpan(int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    // The title broken into lines or cut so that it fits the cell.
    QString fittedText(const QString &text, const QRect &rect, const QStyleOptionHeader &option,
                       const QFontMetrics &metrics) const;
    // Draws one title cell; an upper cell (not the section's own) has no
    // sort marker and no state of the section.
    void paintTitle(QPainter *painter, const QRect &rect, int logicalIndex, const QString &text,
                    bool ownSection) const;

    int m_titleHeight = 0;
    QHash<int, Qt::SortOrder> m_markers;
};
