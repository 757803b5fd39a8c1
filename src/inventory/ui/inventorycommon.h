#pragma once
// Texts and small pieces shared by the pages of the inventory window.

#include "datagrid.h"

#include <QList>
#include <QString>

class RecordSet;
class Shell;
class StockIn;

namespace inventory_ui {

inline const QString kStockUpdated = QStringLiteral("库存已更新,当前入库记录同步更新...");
// Kept word for word as the shop has always seen it ("偿试" included).
inline const QString kUpdateFailed = QStringLiteral("更新失败,请稍后重新偿试,再次出错本次错误请联系软件作者!");
inline const QString kNoPendingGoods = QStringLiteral("没有入库商品类别");
inline const QString kAllGoods = QStringLiteral("显示所有商品类别");
inline const QString kSeparator = QStringLiteral("-------------------------");
inline const QString kNoStockGoods = QStringLiteral("库存中没有入库商品类别");

// Columns of the pending and the history grid; the history adds the memo.
QList<GridColumn> movementColumns(bool withMemo);

// The Delete key of a grid of stock-in records: asks, then deletes the
// current record of `records`. True when it was deleted.
bool askAndRemove(Shell &shell, StockIn &stockIn, RecordSet *records);

// The hourglass cursor for as long as it lives.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass &) = delete;
    Hourglass &operator=(const Hourglass &) = delete;
};

} // namespace inventory_ui
