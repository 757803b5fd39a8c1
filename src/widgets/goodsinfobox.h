#pragma once
// The box that shows the goods chosen at the counter and on the stock-in
// page: a caption and a value a line (name, article number, colour, size and
// the like), the values filled from the current row of the goods found.

#include <QGroupBox>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class RecordSet;

class GoodsInfoBox : public QGroupBox {
    Q_OBJECT
public:
    struct Line {
        const char *captionName; // objectName of the caption label
        QString caption;
        const char *valueName;   // objectName of the value label
        const char *field;       // field of the goods record set
    };

    // The lines stand in rows 0, 1, ... of grid(), the captions in column 0
    // and the values in column 1 (stretched). Long values are elided.
    GoodsInfoBox(const char *name, const QString &title, const QList<Line> &lines, QWidget *parent);

    QLabel *caption(int line) const { return m_captions.at(line); }
    QLabel *value(int line) const { return m_values.at(line); }
    QGridLayout *grid() const { return m_grid; }

    // Fills the values from the current row of `goods`; empties them when
    // it has none.
    void showGoods(const RecordSet *goods);

private:
    QList<Line> m_lines;
    QList<QLabel *> m_captions;
    QList<QLabel *> m_values;
    QGridLayout *m_grid = nullptr;
};
