#pragma once
// Page 0 of the settings window: the brand and colour lists and the size
// groups with their sizes, from which the goods page builds variants.

#include "picklistbook.h"
#include "shell.h"

#include <QWidget>

class DataGrid;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;

class BrandsPage : public QWidget {
    Q_OBJECT
public:
    BrandsPage(Shell &shell, QWidget *parent = nullptr);
    ~BrandsPage() override;

    // Opens the brand and colour lists (the window's show does it).
    void openLists();

    // Handlers, named after their controls. They may throw DbError; the
    // connections show it in the error box.
    void FlatSpeedButton12Click(); // add a brand
    void FlatSpeedButton11Click(); // delete the selected brand
    void FlatSpeedButton14Click(); // add a colour
    void FlatSpeedButton13Click(); // delete the selected colour
    void FlatSpeedButton15Click(); // add a size group
    void a1Click();                // delete the selected size group with its sizes
    void FlatSpeedButton17Click(); // add a size to the selected group
    void a2Click();                // delete the selected size
    void fcb5Click();              // show the sizes of the chosen group
    void Button2Click();           // fill the size-group list
    void Button3Click();           // refresh after a size was added or deleted
    void DataSource7DataChange();  // current brand changed
    void DataSource8DataChange();  // current colour changed
    void DataSource9DataChange();  // current size changed

signals:
    // The current brand or colour changed (the list opened, was refreshed or
    // scrolled): the goods page's pick lists follow.
    void pickListsChanged();

private:
    void buildControls();
    void wireEvents();
    QLineEdit *entryOf(PickListBook::Entry entry) const;
    void refuse(const Refusal<PickListBook::Entry> &refusal);

    Shell &m_shell;
    PickListBook m_book;

public:
    RecordSet *ADOQuery8 = nullptr;   // brands
    RecordSet *ADOQuery9 = nullptr;   // colours
    RecordSet *ADOQuery10 = nullptr;  // sizes of the chosen group

    QGroupBox *brandsBox = nullptr;   // existing brands
    DataGrid *DBGridEh7 = nullptr;
    QLineEdit *c1 = nullptr;          // brand entry
    QPushButton *FlatSpeedButton12 = nullptr;
    QGroupBox *brandDeleteBox = nullptr; // delete brand
    QLabel *DBText6 = nullptr;        // the selected brand
    QPushButton *FlatSpeedButton11 = nullptr;

    QGroupBox *coloursBox = nullptr;  // existing colours
    DataGrid *DBGridEh8 = nullptr;
    QLineEdit *c2 = nullptr;          // colour entry
    QPushButton *FlatSpeedButton14 = nullptr;
    QGroupBox *colourDeleteBox = nullptr; // delete colour
    QLabel *DBText7 = nullptr;        // the selected colour
    QPushButton *FlatSpeedButton13 = nullptr;

    QComboBox *fcb5 = nullptr;        // size groups
    DataGrid *DBGridEh9 = nullptr;    // sizes of the group
    QLineEdit *c3 = nullptr;          // group entry
    QPushButton *FlatSpeedButton15 = nullptr;
    QPushButton *a1 = nullptr;        // delete the group
    QLineEdit *c4 = nullptr;          // size entry
    QPushButton *FlatSpeedButton17 = nullptr;
    QPushButton *a2 = nullptr;        // delete the size
};
