#pragma once
// The sales panel p1: goods lookup, the picker, quantity and price entry,
// the lines of the current bill, held bills and the hand-over to checkout.
// It shares the bill session with the checkout panel but knows no other
// panel: it says what it needs through signals, and the main window wires them.

#include "billlines.h"
#include "billsession.h"
#include "shell.h"

#include <QWidget>

class DataGrid;
class GoodsInfoBox;
class GoodsPicker;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class RecordSet;

class SalesPanel : public QWidget {
    Q_OBJECT
public:
    SalesPanel(Shell &shell, BillSession &session, QWidget *parent = nullptr);
    ~SalesPanel() override;

    // What showing the sales panel does after it is brought to the front.
    void enterPanel();
    // The clock and the held-bills box, run by the main window's timer.
    void tick(const QString &clockText);

    RecordSet *goodsQuery() const { return ADOQuery3; }
    RecordSet *linesQuery() const { return ADOQuery6; }

    // After a checkout committed: forget the goods, end the bill and start
    // the next one.
    void afterCheckout();
    void focusCode();
    // Options changed while running: price lock, stock box and display,
    // rounding of the bill total act at once.
    void followOptions();

    // Handlers, named after their controls.
    void yp1Click();
    void pp1Click();
    void pp2Click();
    void sp1Click();
    void sp2Click();
    void sp3Click();
    void sp4Click();
    void sp5Click();
    void lb1DblClick();
    void Button1Click(QLineEdit *changed);
    void Button4Click();
    void Button5Click();
    void DBGridEh5DblClick();
    void DBGridEh5DeleteKey();
    void DataSource5DataChange();
    void DataSource2DataChange();
    // Esc in the goods picker: closes it without choosing.
    void closePicker();

signals:
    // sp3: the checkout is to be shown with this bill total text.
    void settleRequested();
    // The line inputs were reset; the checkout inputs follow.
    void inputsReset();

private:
    void buildControls();
    void buildLookup();
    void buildGoodsInfo();
    void buildEntry();
    void buildBillBoxes();
    void layOutBoxes();
    void buildPicker();
    void wireEvents();
    void showGoodsInfo();
    void showStock();
    void showHeld();
    void closeGoodsQuery();
    void openGoodsQuery(const QString &sql, const Params &params);
    // With the price lock on, a goods with a list price shows that price and
    // its price field takes no typing.
    void followPriceLock();
    std::optional<double> currentListPrice() const;
    // Enter in the price saves; other keys that change the text meet the price lock.
    bool e3Key(QKeyEvent *key);
    // A barcode-shaped text (a scan) in the quantity or the price moves to
    // the code field as the next scan, and the inputs go back to 0; true
    // when it moved.
    bool scanToCode(QLineEdit *edit);
    bool run(const std::function<void()> &handler);
    void reloadLines();
    // After a failure the next scan must go to the code field, never into
    // the quantity or the price.
    void focusCodeSelected();

    Shell &m_shell;
    BillSession &m_session;
    BillLines m_lines;

public:
    // Controls keep the names the cashier's screens are known by.
    RecordSet *ADOQuery3 = nullptr;   // goods of the last search; current row = current goods
    RecordSet *ADOQuery6 = nullptr;   // lines of the current bill

    QGroupBox *FlatGroupBox1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *e1 = nullptr;          // code field
    QToolButton *yp1 = nullptr;       // code search
    GoodsInfoBox *FlatGroupBox8 = nullptr;
    QLabel *Label15 = nullptr, *DBText1 = nullptr; // name
    QLabel *Label16 = nullptr, *DBText2 = nullptr; // article number
    QLabel *Label42 = nullptr, *DBText3 = nullptr; // colour
    QLabel *Label43 = nullptr, *DBText4 = nullptr; // size
    QGroupBox *fgb9 = nullptr;        // stock box
    QLabel *Label41 = nullptr;        // stock on hand

    GoodsPicker *gb7 = nullptr;       // goods picker
    QLabel *Label14 = nullptr;
    QLineEdit *e8 = nullptr;          // picker search
    QPushButton *pp1 = nullptr;       // picker search button
    QPushButton *pp2 = nullptr;       // picker confirm
    DataGrid *DBGridEh2 = nullptr;    // picker grid

    QGroupBox *FlatGroupBox2 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *e2 = nullptr;          // quantity
    QLabel *Label3 = nullptr;
    QLineEdit *e3 = nullptr;          // unit price
    QPushButton *sp1 = nullptr;       // save the line
    QPushButton *sp2 = nullptr;       // enter again
    QLabel *Label27 = nullptr;        // change-mode notice
    QGroupBox *fgb6 = nullptr;        // frame of the lines grid
    DataGrid *DBGridEh5 = nullptr;    // lines of the bill
    QGroupBox *FlatGroupBox4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;         // bill total or line preview
    QPushButton *sp3 = nullptr;       // settle
    QPushButton *sp4 = nullptr;       // cancel the bill
    QPushButton *sp5 = nullptr;       // hold the bill
    QGroupBox *tpg1 = nullptr;        // held bills box
    QListWidget *lb1 = nullptr;       // held bills
    QLabel *Label37 = nullptr;
    QLabel *Label38 = nullptr;        // clock
    QLabel *Label26 = nullptr;        // notice about unsettled bills
};
