#pragma once
// The page of salespeople: their list with the numbers the database gives
// them, adding by name and deleting the selected one.

#include <QWidget>
#include <functional>

class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class Shell;

class SalespeoplePage : public QWidget {
    Q_OBJECT
public:
    SalespeoplePage(Shell &shell, QWidget *parent = nullptr);

    // Handlers, named after their controls.
    void FlatSpeedButton1Click(); // add
    void FlatSpeedButton2Click(); // delete the selected salesperson

private:
    void buildControls();
    void showSelected();
    bool run(const std::function<void()> &handler);

    Shell &m_shell;

public:
    RecordSet *ADOQuery2 = nullptr;     // the salespeople
    QGroupBox *staffBox = nullptr;      // "已有人员表"
    DataGrid *DBGridEh1 = nullptr;
    QLineEdit *e1 = nullptr;            // new name
    QPushButton *FlatSpeedButton1 = nullptr; // add
    QLabel *DBText1 = nullptr;          // name a delete removes
    QPushButton *FlatSpeedButton2 = nullptr; // delete
};
