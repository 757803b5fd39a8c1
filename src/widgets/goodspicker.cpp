/*
 * Assembles the goods picker: a labelled search edit with search and confirm buttons, placed above
 * a data grid bound to the given record set. The edit, the search button, the grid and the Escape
 * key are turned into the picker's three signals. pp2 is not connected here, so the owning panel
 * decides what it does.
 */
#include "goodspicker.h"

#include "datagrid.h"
#include "formkit.h"
#include "textlimits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using formkit::named;

namespace {

// Six fixed columns: the name column is wider and left-aligned, and the others are centred.
QList<GridColumn> pickerColumns()
{
    const auto column = [](const char *field, const char *title, int width, Qt::Alignment alignment) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        c.alignment = alignment;
        return c;
    };
    const auto centred = Qt::AlignCenter;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        column("c_name", "品牌", 89, centred),  column("g_name", "商品名称", 190, left),
        column("g_type", "货号", 70, centred),  column("g_color", "颜色", 70, centred),
        column("g_style", "尺码", 70, centred), column("g_key", "简码", 85, centred),
    };
}

} // namespace

GoodsPicker::GoodsPicker(RecordSet *goods, QWidget *parent)
    : QGroupBox(QStringLiteral("商品选择"), parent)
{
    setObjectName(QStringLiteral("gb7"));
    Label14 = named(new QLabel(QStringLiteral("名称/简码/条码:"), this), "Label14");
    e8 = named(new QLineEdit(this), "e8");
    textlimit::limit(e8, textlimit::kLine);
    pp1 = named(new QPushButton(QStringLiteral("查询"), this), "pp1");
    pp2 = named(new QPushButton(QStringLiteral("确定"), this), "pp2");
    DBGridEh2 = named(new DataGrid(this), "DBGridEh2");
    DBGridEh2->setColumns(pickerColumns());
    DBGridEh2->setRecordSet(goods);
    layOutSearchAboveGrid(this, Label14, e8, {pp1, pp2}, DBGridEh2);

    connect(pp1, &QPushButton::clicked, this, &GoodsPicker::searchAsked);
    // Enter in the edit and a click on the search button both emit searchAsked.
    connect(e8, &QLineEdit::returnPressed, this, &GoodsPicker::searchAsked);
    connect(DBGridEh2, &DataGrid::rowDoubleClicked, this, &GoodsPicker::rowChosen);
    // Enter on the grid and a double click on a row both emit rowChosen.
    connect(DBGridEh2, &DataGrid::enterPressed, this, &GoodsPicker::rowChosen);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // With WidgetWithChildrenShortcut, Escape fires only while the focus is inside this box, so
    // Escape elsewhere in the window is left to other handlers.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &GoodsPicker::escaped);
}
