#pragma once
// The footer row under the grid's rows: one cell under each column, placed
// from the title row's sections so it follows column resizes, moves and
// horizontal scrolling, and starts where the rows start (after the row
// numbers).

#include <QList>
#include <QStringList>
#include <QWidget>

class QTableView;

class GridFooter : public QWidget {
    Q_OBJECT
public:
    GridFooter(QTableView *view, QWidget *parent);

    // Texts and alignments by logical column.
    void setCells(const QStringList &texts, const QList<Qt::Alignment> &alignments);
    // Where a column's cell lies, in this widget's coordinates (not clipped
    // to the visible part); an empty rect for a missing or hidden column.
    QRect cellRect(int logicalColumn) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The left and right end of the rows' viewport in this widget.
    int viewportLeft() const;
    int viewportRight() const;

    QTableView *m_view;
    QStringList m_texts;
    QList<Qt::Alignment> m_alignments;
};
