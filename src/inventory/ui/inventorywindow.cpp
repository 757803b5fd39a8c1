#include "inventorywindow.h"

#include "datagrid.h"
#include "funlib.h"
#include "gridexport.h"
#include "inventoryqueries.h"
#include "inventorycommon.h"
#include "recordset.h"
#include "stockin.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using namespace inventory_ui;

namespace inventory_ui {

QList<GridColumn> movementColumns(bool withMemo)
{
    const QString goods = QStringLiteral("商品信息");
    const auto centred = Qt::AlignCenter;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    using F = GridColumn::Footer;
    QList<GridColumn> columns{
        {QStringLiteral("c_name"), QStringLiteral("品牌"), {}, 80, centred, {}, F::None, {}, {}},
        {QStringLiteral("g_name"), QStringLiteral("名称"), goods, 140, left, {}, F::None, {}, {}},
        {QStringLiteral("g_type"), QStringLiteral("货号"), goods, 80, centred, {}, F::None, {}, {}},
        {QStringLiteral("g_color"), QStringLiteral("颜色"), goods, 60, centred, {}, F::None, {}, {}},
        {QStringLiteral("g_style"), QStringLiteral("尺码"), goods, 60, centred, {}, F::None, {}, {}},
        {QStringLiteral("i_time"), QStringLiteral("入库日期"), {}, 90, centred, {}, F::None, {}, {}},
        {QStringLiteral("i_amount"), QStringLiteral("入库数量"), {}, 70, right, {}, F::Sum, {}, {}},
        {QStringLiteral("i_price"), QStringLiteral("入库价"), {}, 70, right, {}, F::Avg, {}, {}},
        {QStringLiteral("itotal"), QStringLiteral("小计金额"), {}, 90, right, {}, F::Sum, {}, {}},
    };
    if (withMemo)
        columns.append({QStringLiteral("i_memo"), QStringLiteral("备注"), {}, 90, left, {}, F::None, {}, {}});
    return columns;
}

void enlargeFont(QWidget *widget, int pixels)
{
    QFont font = widget->font();
    font.setPixelSize(pixels);
    widget->setFont(font);
}

Hourglass::Hourglass()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace inventory_ui

InventoryWindow::InventoryWindow(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_shell(shell)
    , m_stockIn(std::make_unique<StockIn>(shell.db, shell.clock))
{
    setObjectName(QStringLiteral("Form4"));
    ADOQuery1 = named(new RecordSet(shell.db, this), "ADOQuery1");
    ADOQuery2 = named(new RecordSet(shell.db, this), "ADOQuery2");
    ADOQuery4 = named(new RecordSet(shell.db, this), "ADOQuery4");
    ADOQuery5 = named(new RecordSet(shell.db, this), "ADOQuery5");
    // The stock-in history can hold every record of years: read a page at a time.
    ADOQuery5->setPageSize(kLongListPageRows);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    TabSheet3 = buildStockInPage();
    TabSheet1 = buildHistoryPage();
    TabSheet2 = buildStockPage();
    PageControl1->addTab(TabSheet3, QStringLiteral("入库操作"));
    PageControl1->addTab(TabSheet1, QStringLiteral("历史入库操作"));
    PageControl1->addTab(TabSheet2, QStringLiteral("当前库存信息"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    resize(1000, 640);

    buildPopupMenu();
    wireEvents();
    f1->clear();
    f2->clear();
}

InventoryWindow::~InventoryWindow() = default;

void InventoryWindow::buildPopupMenu()
{
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    N1 = named(PopupMenu1->addAction(QStringLiteral("刷新库存")), "N1");
    N2 = named(PopupMenu1->addSeparator(), "N2");
    N3 = named(PopupMenu1->addAction(QStringLiteral("打印当前库存表")), "N3");
    N5 = named(PopupMenu1->addAction(QStringLiteral("反入库操作")), "N5");
    N4 = named(PopupMenu1->addSeparator(), "N4");
    N6 = named(PopupMenu1->addAction(QStringLiteral("标题宽度设置")), "N6");
    N7 = named(PopupMenu1->addAction(QStringLiteral("标题自动适应宽度")), "N7");
    connect(N1, &QAction::triggered, this, &InventoryWindow::N1Click);
    connect(N3, &QAction::triggered, this, &InventoryWindow::N3Click);
    connect(N5, &QAction::triggered, this, &InventoryWindow::N5Click);
    connect(N6, &QAction::triggered, this, &InventoryWindow::N6Click);
    connect(N7, &QAction::triggered, this, &InventoryWindow::N7Click);
    for (DataGrid *grid : {DBGridEh3, DBGridEh1}) {
        QTableView *view = grid->view();
        grid->setContextMenu(PopupMenu1, [this, view] {
            view->setFocus(Qt::PopupFocusReason);
            PopupMenu1Popup(view);
        });
    }
    enableGridExport(DBGridEh4, m_shell, {QStringLiteral("待入库商品"), false, {}});
    enableGridExport(DBGridEh3, m_shell,
                     {QStringLiteral("入库历史"), false, [this] { return exportRangeLine(dp1->date(), dp2->date()); }});
    enableGridExport(DBGridEh1, m_shell,
                     {QStringLiteral("库存表"), true, [this] {
                          return QStringLiteral("截止日期: ") + fun_lib::date_text(m_shell.clock.now());
                      }});
}

void InventoryWindow::wireEvents()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, &InventoryWindow::PageControl1Change);
    connect(ADOQuery1, &RecordSet::currentChanged, this, &InventoryWindow::showMovementCount);
    connect(ADOQuery2, &RecordSet::currentChanged, this, &InventoryWindow::showChosenGoods);
    connect(ADOQuery4, &RecordSet::currentChanged, this, &InventoryWindow::showStockCount);
    connect(ADOQuery4, &RecordSet::opened, this, &InventoryWindow::stockSetOpened);
    connect(DBGridEh4, &DataGrid::deletePressed, this, [this] { gridDeleteKey(ADOQuery1); });
    connect(DBGridEh3, &DataGrid::deletePressed, this, [this] { gridDeleteKey(ADOQuery5); });
}

void InventoryWindow::run(const std::function<void()> &handler)
{
    runHandler(m_shell.prompter, handler);
}

bool InventoryWindow::ask(const QString &caption, const QString &text)
{
    return m_shell.prompter.askYesNo(caption, text);
}

void InventoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        FormShow();
        m_shown = true;
    }
}

void InventoryWindow::FormShow()
{
    const QDate today = m_shell.clock.now().date();
    dp1->setDate(today.addDays(-90));
    dp2->setDate(today);
    PageControl1->setCurrentIndex(0);
    putOverlay(false);
    run([this] { listRefill(); });
    fcb1Change();
    fcb2Change();
    fb3Click();
    f2->setFocus();
}

void InventoryWindow::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        // A commit is running: the window closes once it has finished.
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    for (RecordSet *set : {ADOQuery1, ADOQuery2, ADOQuery4, ADOQuery5})
        set->close();
    QWidget::closeEvent(event);
}

void InventoryWindow::closeIfAsked()
{
    if (m_closeWhenDone) {
        m_closeWhenDone = false;
        close();
    }
}

void InventoryWindow::PageControl1Change()
{
    if (!m_shown)
        return;
    switch (PageControl1->currentIndex()) {
    case 0:
        fcb1Change();
        break;
    case 1:
        hp1Click();
        break;
    case 2:
        fcb2Change();
        break;
    default:
        break;
    }
}

bool InventoryWindow::commitRecords(const QList<qint64> &ids)
{
    StockIn::Outcome outcome = StockIn::Outcome::Failed;
    {
        m_busy = true;
        const Hourglass hourglass;
        int row = ADOQuery1->currentRow();
        const bool walk = ids.size() > 1;
        outcome = m_stockIn->commit(ids, [this, &row, walk] {
            // The list follows the walk; the window repaints between records
            // but takes no input until the transaction has ended.
            if (walk && row + 1 < ADOQuery1->count())
                ADOQuery1->setCurrentRow(++row);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
        m_busy = false;
    }
    if (outcome != StockIn::Outcome::Done) {
        m_shell.prompter.message(kUpdateFailed + QStringLiteral("\r\n") + m_stockIn->failure());
        return false;
    }
    return true;
}

QList<qint64> InventoryWindow::listedRecords() const
{
    QList<qint64> ids;
    for (int row = 0; row < ADOQuery1->count(); ++row)
        ids.append(ADOQuery1->value(row, QStringLiteral("i_id")).toLongLong());
    return ids;
}

void InventoryWindow::gridDeleteKey(RecordSet *records)
{
    if (!has_records(records))
        return;
    run([this, records] {
        const QString name = records->value(QStringLiteral("g_name")).toString();
        if (!ask(QStringLiteral("准备删除警告"), QStringLiteral("确定删除[") + name + QStringLiteral("]的入库记录吗?")))
            return;
        m_stockIn->remove(records->value(QStringLiteral("i_id")).toLongLong());
        listRefresh();
        reopen_keep_pos(records);
    });
}

void InventoryWindow::PopupMenu1Popup(QWidget *focused)
{
    const bool history = focused && (focused == DBGridEh3 || DBGridEh3->isAncestorOf(focused));
    for (QAction *stockOnly : {N1, N2, N3})
        stockOnly->setVisible(!history);
    N5->setVisible(history);
}

void InventoryWindow::listRefill()
{
    fcb1->clear();
    QStringList pendingNames;
    for (const QSqlRecord &row : m_shell.db.rows(inventory_sql::pendingNames()))
        pendingNames << row.value(0).toString();
    if (pendingNames.isEmpty())
        fcb1->addItem(kNoPendingGoods);
    else
        fcb1->addItems(QStringList{kAllGoods, kSeparator} + pendingNames);

    fcb2->clear();
    QStringList stockNames;
    for (const QSqlRecord &row : m_shell.db.rows(inventory_sql::stockNames()))
        stockNames << row.value(0).toString();
    if (stockNames.isEmpty())
        fcb2->addItem(kNoStockGoods);
    else
        fcb2->addItems(stockNames);
    fcb1->setCurrentIndex(0);
    fcb2->setCurrentIndex(0);
}

void InventoryWindow::listRefresh()
{
    const QString pendingChoice = fcb1->currentText();
    const QString stockChoice = fcb2->currentText();
    listRefill();
    for (const auto &[list, choice] : {std::pair{fcb1, pendingChoice}, std::pair{fcb2, stockChoice}})
        list->setCurrentIndex(qMax(0, list->findText(choice, Qt::MatchExactly | Qt::MatchCaseSensitive)));
    fcb1Change();
    fcb2Change();
}
