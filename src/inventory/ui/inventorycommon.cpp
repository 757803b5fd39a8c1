/*
 * Builds the column list shared by the pending and history grids of stock-in records, asks for
 * confirmation before deleting the current record of a record set, and provides Hourglass, a wait
 * cursor tied to an object's lifetime. The column and delete helpers hold no state of their own.
 * Hourglass's constructor and destructor pair one override push with one pop.
 */
#include "inventorycommon.h"

#include "recordset.h"
#include "shell.h"
#include "stockin.h"

#include <QGuiApplication>

namespace inventory_ui {

// Always yields the same nine columns in the same order, plus the memo as a tenth and last column
// when withMemo is true. The four goods columns share one upper title so they group under a common
// header. Amount and subtotal footers sum their column, and the price footer averages it.
QList<GridColumn> movementColumns(bool withMemo)
{
    const QString goods = QStringLiteral("商品信息");
    const auto centred = Qt::AlignCenter;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using F = GridColumn::Footer;
    const auto column = [](const char *field, const char *title, const QString &upper, int width,
                           Qt::Alignment alignment, F footer = F::None) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.upperTitle = upper;
        c.width = width;
        c.alignment = alignment;
        c.footer = footer;
        return c;
    };
    QList<GridColumn> columns{
        column("c_name", "品牌", {}, 80, centred),
        column("g_name", "名称", goods, 140, left),
        column("g_type", "货号", goods, 80, centred),
        column("g_color", "颜色", goods, 60, centred),
        column("g_style", "尺码", goods, 60, centred),
        column("i_time", "入库日期", {}, 90, centred),
        column("i_amount", "入库数量", {}, 70, right, F::Sum),
        column("i_price", "入库价", {}, 70, right, F::Avg),
        column("itotal", "小计金额", {}, 90, right, F::Sum),
    };
    if (withMemo)
        columns.append(column("i_memo", "备注", {}, 90, left));
    return columns;
}

// Returns false without asking when the set has no records, and false when the answer is no. The
// name in the question comes from g_name, and the deletion goes through StockIn by the i_id of the
// same current row.
bool askAndRemove(Shell &shell, StockIn &stockIn, RecordSet *records)
{
    if (!has_records(records))
        return false;
    const QString name = records->value(QStringLiteral("g_name")).toString();
    if (!shell.prompter.askYesNo(QStringLiteral("准备删除警告"),
                                 QStringLiteral("确定删除[") + name + QStringLiteral("]的入库记录吗?")))
        return false;
    stockIn.remove(records->value(QStringLiteral("i_id")).toLongLong());
    return true;
}

// Each instance pushes one override cursor and its destructor pops one. Copying is deleted so that
// no push is popped twice.
Hourglass::Hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace inventory_ui
