#pragma once
// The inventory window TForm4: the tabs of its three pages (stock-in, the
// stock-in history and the current stock), the pop-up menu the history and
// stock grids share, and the guard that keeps the window open while a
// commit runs.

#include "shell.h"

#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QTabWidget;
class StockIn;
class StockInHistoryPage;
class StockInPage;
class StockTablePage;
struct GridReport;

class InventoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit InventoryWindow(Shell &shell, QWidget *parent = nullptr);
    ~InventoryWindow() override;

    // True while a commit of stock-in records runs; closing waits for it.
    bool isBusy() const;

    // Handlers, named after their controls.
    void FormShow();
    void PageControl1Change();
    // Shows the entries of the pop-up menu for the grid it opens on.
    void PopupMenu1Popup(QWidget *focused);
    // The goods-name lists filled anew (list refill), and that with the
    // chosen entries kept and the lists reloaded (list refresh).
    void listRefill();
    void listRefresh();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPopupMenu();
    void wirePages();
    void closeIfAsked();

    Shell &m_shell;
    std::unique_ptr<StockIn> m_stockIn;
    bool m_shown = false;
    bool m_closeWhenDone = false;

public:
    QTabWidget *PageControl1 = nullptr;
    StockInPage *TabSheet3 = nullptr;          // stock-in
    StockInHistoryPage *TabSheet1 = nullptr;   // stock-in history
    StockTablePage *TabSheet2 = nullptr;       // current stock

    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;            // refresh stock
    QAction *N2 = nullptr;            // separator
    QAction *N3 = nullptr;            // print the stock table
    QAction *N5 = nullptr;            // reverse stock-in
    QAction *N4 = nullptr;            // separator
    QAction *N6 = nullptr;            // set the title width
    QAction *N7 = nullptr;            // fit widths to titles
};
