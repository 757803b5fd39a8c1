#pragma once
// The bill history panel p2: settled bills of a day range, narrowed by card
// number or holder and by salesperson, newest first, with the lines of the
// selected bill below; reprint and preview of the selected bill, and the
// return of the selected line from the lines' context menu.

#include "shell.h"

#include <QDate>
#include <QIcon>
#include <QWidget>

class DataGrid;
class QAction;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class RecordSet;

class HistoryPanel : public QWidget {
    Q_OBJECT
public:
    explicit HistoryPanel(Shell &shell, QWidget *parent = nullptr);
    ~HistoryPanel() override;

    // What showing the panel does once it is in front: the 30-day range on
    // the first showing, empty filters every time, the focus on dp1.
    void enterPanel();

    RecordSet *billsQuery() const { return ADOQuery7; }
    RecordSet *linesQuery() const { return ADOQuery2; }

    // Handlers, named after their controls.
    void hp1Click();              // search
    void hppClick();              // reprint
    void hpvClick();              // preview
    void N1Click();               // return the current line
    void hpdClick();              // the day's close of the range
    void DataSource7DataChange(); // lines of the current bill

signals:
    // The selected bill's receipt is to be printed again (its bill number;
    // empty when no bill is listed).
    void reprintRequested(const QString &billNumber);
    // The selected bill's receipt is to be shown in a print preview.
    void previewRequested(const QString &billNumber);
    // A return changed this bill; its archived receipt is to be written again.
    void billChanged(const QString &billNumber);
    // The day's close of a range is to be printed and kept.
    void dayClosePrintRequested(const QStringList &lines, const QDate &from, const QDate &to);

private:
    void buildControls();
    void wireEvents();
    void updateBillButtons();
    // False, after saying so, when the last day is before the first.
    bool rangeInOrder();
    QString currentBillNumber() const;
    bool run(const std::function<void()> &handler);

    Shell &m_shell;

public:
    QGroupBox *FlatGroupBox5 = nullptr; // date range and filters
    QLabel *Label11 = nullptr;          // "开始:"
    QDateEdit *dp1 = nullptr;           // first day
    QLabel *Label10 = nullptr;          // "-"
    QLabel *Label12 = nullptr;          // "结束:"
    QDateEdit *dp2 = nullptr;           // last day
    QLabel *Label39 = nullptr;          // "会员卡号或持卡人:"
    QLineEdit *et1 = nullptr;           // card number or holder filter
    QLabel *Label44 = nullptr;          // "营业员:"
    QLineEdit *et2 = nullptr;           // salesperson filter
    QPushButton *hp1 = nullptr;         // search
    QPushButton *hp2 = nullptr;         // back to sales
    QPushButton *hpp = nullptr;         // reprint bill
    QPushButton *hpv = nullptr;         // preview of the receipt
    QPushButton *hpd = nullptr;         // "日结报表"
    QGroupBox *GroupBox2 = nullptr;     // bills; caption names the range
    DataGrid *DBGridEh6 = nullptr;      // bills
    QSplitter *Splitter1 = nullptr;     // between bills and lines
    DataGrid *DBGridEh1 = nullptr;      // lines of the selected bill
    QMenu *PopupMenu1 = nullptr;        // context menu of the lines
    QAction *N1 = nullptr;              // "退货"
    QAction *N2 = nullptr;              // separator
    QAction *N3 = nullptr;              // "换货", no action
    QList<QIcon> ImageList1;            // the member icon first
    RecordSet *ADOQuery7 = nullptr;     // bills
    RecordSet *ADOQuery2 = nullptr;     // lines of the current bill
};
