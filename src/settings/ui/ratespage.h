#pragma once
// The page of discount rates and operating options: the rates the checkout
// offers with the default one, and the switches of the counter with the
// rounding mode of amounts, saved to main.ini and used at once.

#include <QWidget>

class DataGrid;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class Shell;

class RatesPage : public QWidget {
    Q_OBJECT
public:
    RatesPage(Shell &shell, QWidget *parent = nullptr);

    // The option controls from the running options (at creation).
    void loadOptions();
    // The chosen item of rg1, 0 to 3.
    int rg1Index() const;
    void setRg1Index(int index);

    // Handlers, named after their controls.
    void FlatSpeedButton3Click(); // add a rate
    void FlatSpeedButton4Click(); // delete the selected rate
    void FlatSpeedButton5Click(); // make the selected rate the default
    void e3Change();
    void e3Exit();
    void cb3Click();
    void FlatSpeedButton10Click(); // save the options

private:
    void buildControls();
    void wireEvents();
    void showSelectedRate();
    bool run(const std::function<void()> &handler);

    Shell &m_shell;

public:
    RecordSet *ADOQuery3 = nullptr;     // the rates
    QGroupBox *rateListBox = nullptr;   // "已有人员表"
    DataGrid *DBGridEh2 = nullptr;
    QLineEdit *e2 = nullptr;            // new rate's name
    QLineEdit *e3 = nullptr;            // new rate
    QPushButton *FlatSpeedButton3 = nullptr; // add
    QLabel *DBText2 = nullptr;          // name of the rate a delete removes
    QLabel *DBText3 = nullptr;          // its rate
    QPushButton *FlatSpeedButton4 = nullptr; // delete
    QLabel *DBText4 = nullptr;          // name of the selected rate
    QLabel *DBText5 = nullptr;          // its rate
    QPushButton *FlatSpeedButton5 = nullptr; // set as default
    QGroupBox *optionsBox = nullptr;    // "其它设置"
    QCheckBox *cb1 = nullptr;           // unit price fills in
    QCheckBox *cb2 = nullptr;           // price may be changed
    QCheckBox *cb4 = nullptr;           // member functions
    QCheckBox *cb3 = nullptr;           // stock module
    QCheckBox *cb5 = nullptr;           // sales below zero stock
    QCheckBox *cb6 = nullptr;           // equal goods add up
    QGroupBox *rg1 = nullptr;           // rounding mode of amounts
    QButtonGroup *rg1Items = nullptr;
    QPushButton *FlatSpeedButton10 = nullptr; // save the options
};
