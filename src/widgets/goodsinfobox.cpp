/*
 * Builds one caption/value label pair per line in a two-column grid. showGoods() later refills the
 * values from the named fields of a record set.
 */
#include "goodsinfobox.h"

#include "objectname.h"
#include "recordset.h"
#include "textlimits.h"

#include <QGridLayout>
#include <QLabel>

GoodsInfoBox::GoodsInfoBox(const char *name, const QString &title, const QList<Line> &lines, QWidget *parent)
    : QGroupBox(title, parent)
    , m_lines(lines)
{
    setObjectName(QString::fromLatin1(name));
    m_grid = new QGridLayout(this);
    for (int row = 0; row < lines.size(); ++row) {
        const Line &line = lines.at(row);
        auto *caption = named(new QLabel(line.caption, this), line.captionName);
        auto *value = named(new QLabel(this), line.valueName);
        value->setStyleSheet(QStringLiteral("color:#003399;"));
        textlimit::elideLongText(value);
        m_grid->addWidget(caption, row, 0);
        m_grid->addWidget(value, row, 1);
        m_captions.append(caption);
        m_values.append(value);
    }
    m_grid->setColumnStretch(1, 1);
}

void GoodsInfoBox::showGoods(const RecordSet *goods)
{
    // When has_records is false, every value is cleared. Otherwise each line's field is read from
    // the set's current row and shown as text.
    const bool any = has_records(goods);
    for (int i = 0; i < m_lines.size(); ++i)
        m_values.at(i)->setText(any ? goods->value(QString::fromLatin1(m_lines.at(i).field)).toString() : QString());
}
