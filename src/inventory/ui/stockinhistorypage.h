#pragma once
// The stock-in history page of the inventory window: committed records by
// stock-in date and goods, and the reversal of one of them.

#include "shell.h"

#include <QWidget>

class DataGrid;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class StockIn;

class StockInHistoryPage : public QWidget {
    Q_OBJECT
public:
    StockInHistoryPage(Shell &shell, StockIn &stockIn, QWidget *parent = nullptr);

    // The first showing: the last 90 days.
    void FormShow();
    void closeRecords();

    // Handlers, named after their controls.
    void hp1Click();
    // Reverses the current committed record.
    void N5Click();
    // The Delete key of the history grid.
    void gridDeleteKey();

signals:
    // A record was deleted: the name lists of the window follow.
    void listsChanged();
    // Stock moved: the stock table runs again.
    void stockChanged();

private:
    Shell &m_shell;
    StockIn &m_stockIn;

public:
    RecordSet *ADOQuery5 = nullptr;   // committed records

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
};
