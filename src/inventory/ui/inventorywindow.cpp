/*
 * Hosts the three pages of the inventory window as tabs and gives them one StockIn, which the
 * window owns. The pages do not call each other. Their signals come here and are routed to list
 * refreshes or to a rerun of the stock table. A single pop-up menu serves the history and stock
 * grids, and its entries are shown or hidden for the grid it opens on. The first show runs
 * FormShow once. A close asked for during a commit is put off until the stock-in page reports that
 * the commit has ended.
 */
#include "inventorywindow.h"

#include "datagrid.h"
#include "formkit.h"
#include "stockin.h"
#include "stockinhistorypage.h"
#include "stockinpage.h"
#include "stocktablepage.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using formkit::named;

InventoryWindow::InventoryWindow(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_shell(shell)
    , m_stockIn(std::make_unique<StockIn>(shell.db, shell.clock))
{
    setObjectName(QStringLiteral("Form4"));
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // The stock-in and history pages hold a reference to the window's StockIn rather than owning
    // one, so both work on the same object.
    TabSheet3 = named(new StockInPage(shell, *m_stockIn), "TabSheet3");
    TabSheet1 = named(new StockInHistoryPage(shell, *m_stockIn), "TabSheet1");
    TabSheet2 = named(new StockTablePage(shell), "TabSheet2");
    // The tab order sets the indexes that PageControl1Change switches on: 0 is stock-in, 1 is
    // history and 2 is the current stock.
    PageControl1->addTab(TabSheet3, QStringLiteral("入库操作"));
    PageControl1->addTab(TabSheet1, QStringLiteral("历史入库操作"));
    PageControl1->addTab(TabSheet2, QStringLiteral("当前库存信息"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl1);
    resize(1000, 640);

    buildPopupMenu();
    wirePages();
}

InventoryWindow::~InventoryWindow() = default;

bool InventoryWindow::isBusy() const
{
    return TabSheet3->isBusy();
}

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
    connect(N1, &QAction::triggered, TabSheet2, &StockTablePage::N1Click);
    connect(N3, &QAction::triggered, TabSheet2, &StockTablePage::N3Click);
    connect(N5, &QAction::triggered, TabSheet1, &StockInHistoryPage::N5Click);
    connect(N6, &QAction::triggered, TabSheet2, &StockTablePage::N6Click);
    connect(N7, &QAction::triggered, TabSheet2, &StockTablePage::N7Click);
    // Both grids open the same menu. The view is focused first so that PopupMenu1Popup can tell
    // from the focus which grid the menu belongs to.
    for (DataGrid *grid : {TabSheet1->DBGridEh3, TabSheet2->DBGridEh1}) {
        QTableView *view = grid->view();
        grid->setContextMenu(PopupMenu1, [this, view] {
            view->setFocus(Qt::PopupFocusReason);
            PopupMenu1Popup(view);
        });
    }
}

void InventoryWindow::wirePages()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, &InventoryWindow::PageControl1Change);
    connect(TabSheet3, &StockInPage::listsChanged, this, &InventoryWindow::listRefresh);
    connect(TabSheet1, &StockInHistoryPage::listsChanged, this, &InventoryWindow::listRefresh);
    // A change of stock from either the stock-in page or the history page reruns the stock table
    // through its refresh handler.
    connect(TabSheet3, &StockInPage::stockChanged, TabSheet2, &StockTablePage::N1Click);
    connect(TabSheet1, &StockInHistoryPage::stockChanged, TabSheet2, &StockTablePage::N1Click);
    // Finishes a close that closeEvent put off while a commit ran.
    connect(TabSheet3, &StockInPage::commitEnded, this, &InventoryWindow::closeIfAsked);
}

void InventoryWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes FormShow run only on the first show. It also keeps PageControl1Change idle
    // until that first load is done.
    if (!m_shown) {
        FormShow();
        m_shown = true;
    }
}

void InventoryWindow::FormShow()
{
    TabSheet1->FormShow();
    // m_shown is still false here, so the tab change this causes is ignored by PageControl1Change,
    // and the loads below are run explicitly instead.
    PageControl1->setCurrentIndex(0);
    TabSheet3->putOverlay(false);
    // The name lists are filled before fcb1Change and fcb2Change read their combo boxes.
    formkit::guard(m_shell.prompter, [this] { listRefill(); });
    TabSheet3->fcb1Change();
    TabSheet2->fcb2Change();
    TabSheet3->fb3Click();
    TabSheet3->f2->setFocus();
}

void InventoryWindow::closeEvent(QCloseEvent *event)
{
    // The close is refused while a commit runs. When the stock-in page emits commitEnded,
    // closeIfAsked calls close() again, and that call passes the busy check.
    if (isBusy()) {
        // A commit is running: the window closes once it has finished.
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    TabSheet3->closeRecords();
    TabSheet2->closeRecords();
    TabSheet1->closeRecords();
    QWidget::closeEvent(event);
}

void InventoryWindow::closeIfAsked()
{
    // The flag is cleared before close(), so a close that is refused again sets it afresh instead
    // of leaving a stale request behind.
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
        TabSheet3->fcb1Change();
        break;
    case 1:
        TabSheet1->hp1Click();
        break;
    case 2:
        TabSheet2->fcb2Change();
        break;
    default:
        break;
    }
}

void InventoryWindow::PopupMenu1Popup(QWidget *focused)
{
    DataGrid *historyGrid = TabSheet1->DBGridEh3;
    // The menu counts as opened on the history grid when the focus is the grid itself or a widget
    // inside it, such as its view. A null widget counts as the stock grid.
    const bool history = focused && (focused == historyGrid || historyGrid->isAncestorOf(focused));
    // N1 to N3 appear only on the stock grid and N5 only on the history grid. N4, N6 and N7 appear
    // on both, and N6 and N7 are connected to the stock page.
    for (QAction *stockOnly : {N1, N2, N3})
        stockOnly->setVisible(!history);
    N5->setVisible(history);
}

void InventoryWindow::listRefill()
{
    TabSheet3->refillNames();
    TabSheet2->refillNames();
}

void InventoryWindow::listRefresh()
{
    // Each current text is passed along so the refilled combo keeps its choice when the name is
    // still listed. The grids then reload for that choice.
    TabSheet3->refillNames(TabSheet3->fcb1->currentText());
    TabSheet2->refillNames(TabSheet2->fcb2->currentText());
    TabSheet3->fcb1Change();
    TabSheet2->fcb2Change();
}
