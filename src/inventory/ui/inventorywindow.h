#pragma once
// The inventory window TForm4 with its three pages: stock-in (pending
// records entered, committed into stock or cancelled), the stock-in history
// (committed records, reversed or deleted) and the current stock as a
// per-size table with its printed report.

#include "shell.h"

#include <QWidget>
#include <memory>

class DataGrid;
class QAction;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class RecordSet;
class StockIn;
struct GridReport;

class InventoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit InventoryWindow(Shell &shell, QWidget *parent = nullptr);
    ~InventoryWindow() override;

    // True while a commit of stock-in records runs; closing waits for it.
    bool isBusy() const { return m_busy; }
    // Whether the goods-selection overlay is in front of the pending grid.
    bool overlayInFront() const;
    // The printed stock report of the current table: its header and the
    // lines after it.
    GridReport stockReport() const;

    // Handlers, named after their controls.
    void FormShow();
    void PageControl1Change();
    void f2Change();
    void fb1Click();
    void pp1Click();
    void pp2Click();
    void fb2Click();
    void fb3Click();
    void fcb1Change();
    void fcb2Change();
    void ff1Click();
    void ff2Click();
    void ff3Click();
    void ff4Click();
    void hp1Click();
    // The Delete key of the pending grid and of the history grid.
    void gridDeleteKey(RecordSet *records);
    // Shows the entries of the pop-up menu for the grid it opens on.
    void PopupMenu1Popup(QWidget *focused);
    void N1Click();
    void N3Click();
    void N5Click();
    void N6Click();
    void N7Click();
    // The goods-name lists filled anew (list refill), and that with the
    // chosen entries kept and the lists reloaded (list refresh).
    void listRefill();
    void listRefresh();
    // Column formatting of the per-size stock table.
    void formatStockColumns();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildStockInPage();
    QWidget *buildHistoryPage();
    QWidget *buildStockPage();
    void buildPopupMenu();
    void wireEvents();
    void run(const std::function<void()> &handler);
    void showChosenGoods();
    void showMovementCount();
    void showStockCount();
    void stockSetOpened();
    void putOverlay(bool inFront);
    bool ask(const QString &caption, const QString &text);
    // Commits records in one transaction with the hourglass, repainting
    // between records; false (after the failure message) when rolled back.
    bool commitRecords(const QList<qint64> &ids);
    QList<qint64> listedRecords() const;
    void closeIfAsked();

    Shell &m_shell;
    std::unique_ptr<StockIn> m_stockIn;
    bool m_shown = false;
    bool m_busy = false;
    bool m_closeWhenDone = false;
    bool m_pendingFiltered = false; // the pending list was loaded with a name or code filter
    QStringList m_stockTitles;      // column titles of the stock table last built
    QString m_stockGoods;           // goods name of the stock table last built

public:
    RecordSet *ADOQuery1 = nullptr;   // pending stock-in records (the stock-in page's list)
    RecordSet *ADOQuery2 = nullptr;   // goods found for the code; current row = chosen goods
    RecordSet *ADOQuery4 = nullptr;   // the per-size stock table
    RecordSet *ADOQuery5 = nullptr;   // committed records of the history page

    QTabWidget *PageControl1 = nullptr;
    QWidget *TabSheet3 = nullptr;     // stock-in
    QWidget *TabSheet1 = nullptr;     // stock-in history
    QWidget *TabSheet2 = nullptr;     // current stock

    // Stock-in page.
    QLineEdit *f2 = nullptr;          // code of the goods to take in
    QPushButton *fb1 = nullptr;       // search the goods
    QGroupBox *fgb1 = nullptr;        // the chosen goods
    QLabel *DBText1 = nullptr;        // brand
    QLabel *DBText2 = nullptr;        // goods name
    QLabel *DBText3 = nullptr;        // article number
    QLabel *DBText4 = nullptr;        // colour
    QLabel *DBText5 = nullptr;        // size
    QLabel *Label2 = nullptr;
    QLineEdit *fe1 = nullptr;         // quantity
    QLabel *Label3 = nullptr;
    QLineEdit *fe2 = nullptr;         // purchase price
    QLabel *Label15 = nullptr;        // note on negative quantities
    QLabel *Label16 = nullptr;
    QLabel *Label4 = nullptr;
    QDateEdit *dp3 = nullptr;         // stock-in date
    QPushButton *fb2 = nullptr;       // save a pending record
    QPushButton *fb3 = nullptr;       // reset the entry
    QStackedWidget *pendingStack = nullptr; // the pending grid with the overlay over it
    QGroupBox *gb7 = nullptr;         // goods-selection overlay
    QLabel *Label14 = nullptr;
    QLineEdit *e8 = nullptr;          // overlay search
    QPushButton *pp1 = nullptr;       // overlay search button
    QPushButton *pp2 = nullptr;       // overlay confirm
    DataGrid *DBGridEh2 = nullptr;    // found goods
    DataGrid *DBGridEh4 = nullptr;    // pending records
    QLabel *Label10 = nullptr;        // title of the pending list
    QLabel *Label11 = nullptr;
    QLabel *Label12 = nullptr;        // number of listed records
    QLabel *Label17 = nullptr;
    QComboBox *fcb1 = nullptr;        // goods-name filter of the pending list
    QLabel *Label18 = nullptr;
    QPushButton *ff1 = nullptr;       // commit all listed records
    QPushButton *ff2 = nullptr;       // cancel all listed records
    QPushButton *ff3 = nullptr;       // commit the current record
    QPushButton *ff4 = nullptr;       // cancel the current record

    // History page.
    QLabel *Label7 = nullptr;
    QDateEdit *dp1 = nullptr;         // first stock-in date
    QLabel *Label8 = nullptr;
    QDateEdit *dp2 = nullptr;         // last stock-in date
    QLabel *Label9 = nullptr;
    QLineEdit *f1 = nullptr;          // code, barcode or name filter
    QPushButton *hp1 = nullptr;       // run the history query
    QLabel *Label6 = nullptr;         // notes
    QLabel *Label13 = nullptr;
    DataGrid *DBGridEh3 = nullptr;    // committed records

    // Current stock page.
    QLabel *Label19 = nullptr;        // title of the table
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;        // number of rows
    QLabel *Label22 = nullptr;
    QComboBox *fcb2 = nullptr;        // the goods name shown
    QLabel *Label23 = nullptr;
    QLabel *Label29 = nullptr;        // hint
    DataGrid *DBGridEh1 = nullptr;    // per-size stock table

    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;            // refresh stock
    QAction *N2 = nullptr;            // separator
    QAction *N3 = nullptr;            // print the stock table
    QAction *N5 = nullptr;            // reverse stock-in
    QAction *N4 = nullptr;            // separator
    QAction *N6 = nullptr;            // set the title width
    QAction *N7 = nullptr;            // fit widths to titles
};
