#pragma once
// The stock-in page of the inventory window: finding the goods, entering
// quantity, price and date, the pending list with its filter, and the
// commit and cancel buttons.

#include "shell.h"

#include <QWidget>

class DataGrid;
class GoodsInfoBox;
class GoodsPicker;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RecordSet;
class StockIn;

class StockInPage : public QWidget {
    Q_OBJECT
public:
    StockInPage(Shell &shell, StockIn &stockIn, QWidget *parent = nullptr);

    // True while a commit of stock-in records runs.
    bool isBusy() const { return m_busy; }
    // Whether the goods-selection overlay is in front of the pending grid.
    bool overlayInFront() const;
    void putOverlay(bool inFront);
    // Fills the goods-name filter anew with its first entry chosen, or with
    // `keep` chosen when it is still there.
    void refillNames(const QString &keep = {});
    void closeRecords();

    // Handlers, named after their controls.
    void f2Change();
    void fb1Click();
    void pp1Click();
    void pp2Click();
    void fb2Click();
    void fb3Click();
    void fcb1Change();
    void ff1Click();
    void ff2Click();
    void ff3Click();
    void ff4Click();
    // The Delete key of the pending grid.
    void gridDeleteKey();

signals:
    // Records were saved, committed, cancelled or deleted: the name lists
    // of the window follow.
    void listsChanged();
    // Stock moved: the stock table runs again.
    void stockChanged();
    // A commit has ended (the window may close now).
    void commitEnded();

private:
    void buildControls();
    QWidget *buildEntry();
    QLayout *buildList();
    void wireEvents();
    void showChosenGoods();
    void showMovementCount();
    // Commits records in one transaction with the hourglass, repainting
    // between records; false (after the failure message) when rolled back.
    bool commitRecords(const QList<qint64> &ids);
    QList<qint64> listedRecords() const;

    Shell &m_shell;
    StockIn &m_stockIn;
    bool m_busy = false;
    bool m_pendingFiltered = false; // the pending list was loaded with a name or code filter

public:
    RecordSet *ADOQuery1 = nullptr;   // pending stock-in records
    RecordSet *ADOQuery2 = nullptr;   // goods found for the code; current row = chosen goods

    QLineEdit *f2 = nullptr;          // code of the goods to take in
    QPushButton *fb1 = nullptr;       // search the goods
    GoodsInfoBox *fgb1 = nullptr;     // the chosen goods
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
    GoodsPicker *gb7 = nullptr;       // goods-selection overlay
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
};
