#pragma once
// The current-stock page of the inventory window: the per-size stock table
// of one goods name, its column widths, and the printed stock report.

#include "shell.h"

#include <QStringList>
#include <QWidget>

class DataGrid;
class QComboBox;
class QLabel;
class RecordSet;
struct GridReport;

class StockTablePage : public QWidget {
    Q_OBJECT
public:
    explicit StockTablePage(Shell &shell, QWidget *parent = nullptr);

    // The printed stock report of the current table: its header and the
    // lines after it.
    GridReport stockReport() const;
    // Fills the goods-name choice anew with its first entry chosen, or with
    // `keep` chosen when it is still there.
    void refillNames(const QString &keep = {});
    void closeRecords();

    // Handlers, named after their controls and menu entries.
    void fcb2Change();
    void N1Click();   // refresh stock
    void N3Click();   // print the stock table
    void N6Click();   // set the title width
    void N7Click();   // fit widths to titles
    // Column formatting of the per-size stock table.
    void formatStockColumns();

private:
    void stockSetOpened();
    void showStockCount();

    Shell &m_shell;
    QStringList m_stockTitles;      // column titles of the stock table last built
    QString m_stockGoods;           // goods name of the stock table last built

public:
    RecordSet *ADOQuery4 = nullptr;   // the per-size stock table

    QLabel *Label19 = nullptr;        // title of the table
    QLabel *Label20 = nullptr;
    QLabel *Label21 = nullptr;        // number of rows
    QLabel *Label22 = nullptr;
    QComboBox *fcb2 = nullptr;        // the goods name shown
    QLabel *Label23 = nullptr;
    QLabel *Label29 = nullptr;        // hint
    DataGrid *DBGridEh1 = nullptr;    // per-size stock table
};
