#pragma once
// The variants half of the goods page: the variant list of the selected
// goods name, the variant entry with its pick lists (brand, colour picker,
// size picker), the automatic barcode and the article-number filter.

#include "picklistbook.h"
#include "pagekit.h"
#include "shell.h"
#include "variantbook.h"

#include <QWidget>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class RecordSet;

// A goods name: the name and its short code.
struct GoodsName {
    QString name;
    QString key;
};

class VariantsPanel : public QWidget {
    Q_OBJECT
public:
    VariantsPanel(Shell &shell, QWidget *parent = nullptr);
    ~VariantsPanel() override;

    // The goods name worked on, or none: captions, the variant list.
    void showGoods(const std::optional<GoodsName> &goods);
    std::optional<GoodsName> goods() const { return m_goods; }
    // The variant edit mode: false adding, true modifying.
    bool editing() const { return m_mode == Mode::Modifying; }

    // Handlers, named after their controls. They may throw DbError; the
    // connections show it in the error box.
    void ft1Click();               // save the variant
    void ft2Click();               // reset the entry for the mode
    void ft3Click();               // modify the current variant
    void ft4Click();               // delete it, or leave the edit mode
    void t1Change();               // the article-number filter
    void t2DblClick();             // open the colour picker
    void fcb2Click();              // take the colour
    void t3DblClick();             // open the size picker
    void t3Exit();                 // upper-case the size
    void FlatSpeedButton16Click(); // automatic barcode
    void fcb3Click();              // sizes of the chosen group
    void l2Click();                // take the size
    void DataSource6DataChange();  // current variant changed
    void Button1Click();           // refresh the pick lists

signals:
    // The filter was emptied: the goods-name selection runs again.
    void filterCleared();
    // A save without a goods name: the goods-name entry gets the focus.
    void goodsNameWanted();

private:
    void buildControls();
    QWidget *buildEntry();
    void buildSizePicker();
    void wireEvents();
    void wireKeys();
    void loadVariantList(const QString &sql, const Params &params);
    VariantEntry entry() const;
    void selectBrand(qint64 brandId, const QString &brandName);
    void closePickers();

    Shell &m_shell;
    PickListBook m_lists;
    VariantBook m_book;
    std::optional<GoodsName> m_goods;
    // Whether the entry adds a record or modifies the current one; the
    // delete button reads "取消" while modifying.
    using Mode = pagekit::Mode;
    Mode m_mode = Mode::Adding;

public:
    RecordSet *ADOQuery7 = nullptr;   // variants of the goods name

    QGroupBox *GroupBox4 = nullptr;   // frame of the variant list
    DataGrid *DBGridEh6 = nullptr;    // variant list
    QGroupBox *GroupBox1 = nullptr;   // variant entry
    QLabel *Label51 = nullptr;        // the goods name worked on
    QComboBox *fcb1 = nullptr;        // brand
    QLineEdit *t1 = nullptr;          // article or batch number; filters the list
    QLineEdit *t2 = nullptr;          // colour
    QComboBox *fcb2 = nullptr;        // colour picker, over t2
    QLineEdit *t3 = nullptr;          // size
    QLineEdit *t4 = nullptr;          // barcode
    QToolButton *FlatSpeedButton16 = nullptr; // automatic barcode
    QLineEdit *t5 = nullptr;          // default selling price
    QCheckBox *ck1 = nullptr;         // keep the entries after a save
    QLabel *Label47 = nullptr;        // status
    QPushButton *ft1 = nullptr;       // save
    QPushButton *ft2 = nullptr;       // reset
    QPushButton *ft3 = nullptr;       // modify
    QPushButton *ft4 = nullptr;       // delete / cancel

    QFrame *f1 = nullptr;             // size picker
    QComboBox *fcb3 = nullptr;        // size groups
    QListWidget *lb1 = nullptr;       // sizes of the group
    QPushButton *l1 = nullptr;        // refresh sizes
    QPushButton *l2 = nullptr;        // take the choice
};
