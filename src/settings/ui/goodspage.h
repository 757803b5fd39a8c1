#pragma once
// Page 1 of the settings window: the goods names with their short codes on
// the left, the variants of the selected name beside them.

#include "goodsnames.h"
#include "pagekit.h"
#include "shell.h"

#include <QWidget>

class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;
class VariantsPanel;

class GoodsPage : public QWidget {
    Q_OBJECT
public:
    GoodsPage(Shell &shell, QWidget *parent = nullptr);
    ~GoodsPage() override;

    // Opens the goods-name list, which loads the first name's variants
    // (the window's show does it).
    void openLists();
    // The goods-name edit mode: false adding, true modifying.
    bool editing() const { return m_mode == Mode::Modifying; }

    // Handlers, named after their controls. They may throw DbError; the
    // connections show it in the error box.
    void fp1Click();              // save the goods name (add or rename)
    void fp2Click();              // reset the entry for the mode
    void fp3Click();              // modify the selected goods name
    void fp4Click();              // delete it, or leave the edit mode
    void e5Change();              // fill the short code
    void DataSource3DataChange(); // selected goods name changed
    // The variant half's pick lists and reset.
    void Button1Click();
    void ft2Click();

private:
    void buildControls();
    void wireEvents();
    QString selectedName() const;

    Shell &m_shell;
    GoodsNames m_names;
    // Whether the entry adds a record or modifies the current one; the
    // delete button reads "取消" while modifying.
    using Mode = pagekit::Mode;
    Mode m_mode = Mode::Adding;

public:
    RecordSet *ADOQuery4 = nullptr;   // goods names

    QGroupBox *GroupBox5 = nullptr;   // existing goods names
    DataGrid *DBGridEh3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;   // goods-name entry
    QLineEdit *e5 = nullptr;          // goods name
    QLineEdit *e7 = nullptr;          // short code
    QLabel *Label11 = nullptr;        // status
    QPushButton *fp1 = nullptr;       // save
    QPushButton *fp2 = nullptr;       // reset
    QPushButton *fp3 = nullptr;       // modify
    QPushButton *fp4 = nullptr;       // delete / cancel
    VariantsPanel *variants = nullptr; // variant list and entry
};
