#pragma once
// The sales summary panel p5: the goods names (with brand) sold in a day
// range on the left, and for the selected one its sales per month and
// variant on the right, net of returns.

#include "shell.h"

#include <QWidget>

class DataGrid;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class RecordSet;

class SummaryPanel : public QWidget {
    Q_OBJECT
public:
    explicit SummaryPanel(Shell &shell, QWidget *parent = nullptr);
    ~SummaryPanel() override;

    // What showing the panel does once it is in front: the one-year range and
    // an empty detail title on the first showing, the focus on dp3.
    void enterPanel();

    RecordSet *goodsQuery() const { return ADOQuery4; }
    RecordSet *detailQuery() const { return ADOQuery5; }

    // Handlers, named after their controls.
    void hp3Click();              // search
    void DataSource4DataChange(); // detail of the current goods

private:
    void showAllGoodsTotal();
    void buildControls();

    Shell &m_shell;

public:
    QGroupBox *FlatGroupBox7 = nullptr;   // the summary period
    QLabel *Label18 = nullptr;            // "开始:"
    QDateEdit *dp3 = nullptr;             // first day
    QLabel *Label17 = nullptr;            // "-"
    QLabel *Label19 = nullptr;            // "结束:"
    QDateEdit *dp4 = nullptr;             // last day
    QPushButton *hp3 = nullptr;           // search
    QPushButton *FlatSpeedButton2 = nullptr; // back to sales
    QGroupBox *p3 = nullptr;              // goods sold, holds both grids
    DataGrid *DBGridEh3 = nullptr;        // goods list
    QGroupBox *GroupBox1 = nullptr;       // detail; caption names goods and range
    DataGrid *DBGridEh4 = nullptr;        // detail per month and variant
    QLabel *allTotal = nullptr;           // the total over every goods listed
    RecordSet *ADOQuery4 = nullptr;       // goods list
    RecordSet *ADOQuery5 = nullptr;       // detail
};
