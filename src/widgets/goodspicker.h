#pragma once
// The goods picker of the counter and of the stock-in page: a box "商品选择"
// with a search field, its search and confirm buttons and the grid of the
// goods found (brand, name, article number, colour, size, short code). The
// panel that owns it decides where it shows and what its buttons do.

#include <QGroupBox>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSet;

class GoodsPicker : public QGroupBox {
    Q_OBJECT
public:
    // The grid shows `goods`, whose current row is the chosen goods.
    GoodsPicker(RecordSet *goods, QWidget *parent);

    QLabel *Label14 = nullptr;
    QLineEdit *e8 = nullptr;          // name, short code or barcode to search
    QPushButton *pp1 = nullptr;       // search
    QPushButton *pp2 = nullptr;       // confirm the current goods
    DataGrid *DBGridEh2 = nullptr;    // the goods found

signals:
    // A search was asked for (the search button or Enter in the field).
    void searchAsked();
    // A row was chosen in the grid (double click or Enter).
    void rowChosen();
    // Escape anywhere in the box.
    void escaped();
};
