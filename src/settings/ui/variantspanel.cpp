/*
 * Runs the variant half of the goods page: a grid of the variants of one goods name beside an
 * entry box, a colour drop-down laid over the colour field, and a floating size picker. showGoods
 * sets the goods name and loads the grid through ADOQuery7, and typing an article number reloads
 * the grid narrowed to that number. Save, modify, delete and reset share m_mode: ft3Click switches
 * to modifying and refills the entry from the current row, while save and cancel go back to adding
 * and reset through ft2Click. The pick lists come from PickListBook and are refilled by
 * Button1Click, and writes and their refusals go through VariantBook. Most handlers are connected
 * through pagekit or formkit wrappers that show a thrown error in the prompter.
 */
#include "variantspanel.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "funlib.h"
#include "goodsnames.h"
#include "pagekit.h"
#include "recordset.h"
#include "sqldialect.h"
#include "textlimits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using pagekit::named;

namespace {

// Placeholder entries for an empty brand list, colour list, size-group list and size list.
// holdsOnly and l2Click recognise them by their text, so a real entry with the same text would be
// taken for the placeholder.
const QString kNoBrand = QStringLiteral("没有品牌选择");
const QString kNoColour = QStringLiteral("没有默认颜色");
const QString kNoGroup = QStringLiteral("没有尺码分组");
const QString kNoSize = QStringLiteral("没有默认尺码,请手工输入...");

// Field names here are the column names that the variants queries return, and titles are read as
// UTF-8.
QList<GridColumn> variantColumns()
{
    const auto column = [](const char *field, const char *title, int width) {
        GridColumn c;
        c.field = QString::fromLatin1(field);
        c.title = QString::fromUtf8(title);
        c.width = width;
        return c;
    };
    // The barcode column is wide enough for a whole EAN-13 number.
    return {column("c_name", "品牌", 60),  column("g_type", "货号", 60),  column("g_color", "颜色", 71),
            column("g_style", "尺码", 60), column("s_price", "售价", 60), column("barcode", "条形码", 110)};
}

// Fills a pick list; with nothing to offer it holds only its placeholder.
void fillPickList(QComboBox *list, const QStringList &entries, const QString &placeholder)
{
    // A refill after a change on another page keeps the entry chosen, when
    // it is still there.
    const QString chosen = list->currentText();
    list->clear();
    list->addItems(entries.isEmpty() ? QStringList{placeholder} : entries);
    // findText gives -1 when the old choice is gone, and max turns that into index 0. When entries
    // is empty, index 0 is the placeholder.
    list->setCurrentIndex(std::max(0, list->findText(chosen)));
}

bool holdsOnly(const QComboBox *list, const QString &placeholder)
{
    // True only for a one-item list whose item is the placeholder, so a list with a single real
    // entry does not count as empty.
    return list->count() == 1 && list->itemText(0) == placeholder;
}

QLabel *note(const QString &text, QWidget *parent, const char *colour)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color:%1;").arg(QString::fromLatin1(colour)));
    return label;
}

// A goods name as a box title shows it: a long one elided, so that the
// title never widens the window.
QString shortName(const QString &name)
{
    // Names of up to 12 characters pass unchanged. A 15-character name becomes its first 11
    // characters plus an ellipsis, 12 characters in all.
    return name.size() <= 12 ? name : name.left(11) + QChar(0x2026);
}

QLineEdit *entryEdit(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setFont(formkit::sized(edit->font(), 20));
    return edit;
}

} // namespace

VariantsPanel::VariantsPanel(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_lists(shell.db)
    , m_book(shell.db)
{
    // Created first because buildControls binds the grid to it and wireEvents connects its
    // currentChanged signal.
    ADOQuery7 = named(new RecordSet(shell.db, this), "ADOQuery7");
    buildControls();
    wireEvents();
    wireKeys();
}

VariantsPanel::~VariantsPanel() = default;

void VariantsPanel::buildControls()
{
    GroupBox4 = named(new QGroupBox(QStringLiteral("子尺码记录等记录表"), this), "GroupBox4");
    DBGridEh6 = named(new DataGrid(GroupBox4), "DBGridEh6");
    DBGridEh6->setColumns(variantColumns());
    DBGridEh6->setRecordSet(ADOQuery7);
    enableGridExport(DBGridEh6, m_shell, {QStringLiteral("子尺码记录"), false, {}});
    DBGridEh6->setSortingEnabled(true);
    DBGridEh6->setPrompter(&m_shell.prompter);
    (new QVBoxLayout(GroupBox4))->addWidget(DBGridEh6);

    QWidget *entryBox = buildEntry();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GroupBox4, 1);
    layout->addWidget(entryBox);
    // f1 is created after the layout is set and is never added to it, so it floats over the panel
    // wherever t3DblClick moves it.
    buildSizePicker();
}

QWidget *VariantsPanel::buildEntry()
{
    GroupBox1 = named(new QGroupBox(QStringLiteral("子尺码记录名称操作"), this), "GroupBox1");
    GroupBox1->setFixedWidth(340);
    Label51 = named(new QLabel(GroupBox1), "Label51");
    Label51->setStyleSheet(QStringLiteral("color:blue; font-weight:bold;"));
    textlimit::elideLongText(Label51);
    fcb1 = named(new QComboBox(GroupBox1), "fcb1");
    textlimit::fitList(fcb1);
    t1 = entryEdit(GroupBox1, "t1");
    textlimit::limit(t1, textlimit::kCode);
    t2 = entryEdit(GroupBox1, "t2");
    t2->setCursor(Qt::PointingHandCursor);
    t2->setToolTip(QStringLiteral("提示:可以双击来选择相应颜色"));
    textlimit::limit(t2, textlimit::kName);
    fcb2 = named(new QComboBox(GroupBox1), "fcb2");
    textlimit::fitList(fcb2);
    fcb2->setMaxVisibleItems(10);
    // fcb2 is never added to the layout and stays hidden until t2DblClick lays it over t2.
    fcb2->hide();
    t3 = entryEdit(GroupBox1, "t3");
    textlimit::limit(t3, textlimit::kCode);
    t4 = entryEdit(GroupBox1, "t4");
    textlimit::limit(t4, textlimit::kCode);
    FlatSpeedButton16 = named(new QToolButton(GroupBox1), "FlatSpeedButton16");
    FlatSpeedButton16->setText(QStringLiteral(">>"));
    FlatSpeedButton16->setToolTip(QStringLiteral("系统自动编码"));
    t5 = entryEdit(GroupBox1, "t5");
    textlimit::limit(t5, textlimit::kNumber);
    ck1 = named(new QCheckBox(QStringLiteral("同类信息保留"), GroupBox1), "ck1");
    Label47 = named(new QLabel(GroupBox1), "Label47");
    Label47->setStyleSheet(QStringLiteral("color:red;"));
    ft1 = named(new QPushButton(QStringLiteral("保存"), GroupBox1), "ft1");
    ft2 = named(new QPushButton(QStringLiteral("重置"), GroupBox1), "ft2");
    ft3 = named(new QPushButton(QStringLiteral("修改"), GroupBox1), "ft3");
    ft4 = named(new QPushButton(QStringLiteral("删除"), GroupBox1), "ft4");

    auto *box = new QVBoxLayout(GroupBox1);
    box->setSpacing(3);
    box->addWidget(Label51);
    box->addWidget(new QLabel(QStringLiteral("请选择品牌类别:"), GroupBox1));
    box->addWidget(fcb1);
    box->addWidget(new QLabel(QStringLiteral("请输入货号或批次号:"), GroupBox1));
    box->addWidget(t1);
    box->addWidget(new QLabel(QStringLiteral("请输入颜色:"), GroupBox1));
    box->addWidget(t2);
    box->addWidget(new QLabel(QStringLiteral("请输入尺码:"), GroupBox1));
    box->addWidget(t3);
    box->addWidget(note(QStringLiteral("提示:可以双击来选择相应尺码"), GroupBox1, "grey"));
    box->addWidget(note(QStringLiteral("   一般同一货号会有不同尺码,请完整输入相应尺码,该尺码将应用在入库及库存汇总中!"),
                        GroupBox1, "grey"));
    box->addWidget(new QLabel(QStringLiteral("请扫描商品的条码:"), GroupBox1));
    auto *barcodeRow = new QHBoxLayout;
    barcodeRow->addWidget(t4, 1);
    barcodeRow->addWidget(FlatSpeedButton16);
    box->addLayout(barcodeRow);
    box->addWidget(note(QStringLiteral("注:有条码可以销售中更加快速的输入商品"), GroupBox1, "grey"));
    box->addWidget(new QLabel(QStringLiteral("请输入商品默认销售单价:"), GroupBox1));
    box->addWidget(t5);
    box->addWidget(note(QStringLiteral("注:在启用售价输入时使用,也可在销售中手工输入;如果售价为0元,则自动允许单价可修改."),
                        GroupBox1, "grey"));
    box->addWidget(ck1);
    auto *status = new QFrame(GroupBox1);
    status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(4, 2, 4, 2);
    statusRow->addWidget(new QLabel(QStringLiteral(" 状态:"), status));
    statusRow->addWidget(Label47, 1);
    box->addWidget(status);
    auto *buttons = new QGridLayout;
    buttons->addWidget(ft1, 0, 0);
    buttons->addWidget(ft2, 0, 1);
    buttons->addWidget(ft3, 1, 0);
    buttons->addWidget(ft4, 1, 1);
    box->addLayout(buttons);
    box->addStretch(1);

    // The tab chain leaves out fcb2 and the size picker, which only appear on demand.
    setTabOrder(fcb1, t1);
    setTabOrder(t1, t2);
    setTabOrder(t2, t3);
    setTabOrder(t3, t4);
    setTabOrder(t4, FlatSpeedButton16);
    setTabOrder(FlatSpeedButton16, t5);
    setTabOrder(t5, ck1);
    setTabOrder(ck1, ft1);
    return GroupBox1;
}

void VariantsPanel::buildSizePicker()
{
    f1 = named(new QFrame(this), "f1");
    f1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    f1->setAutoFillBackground(true);
    fcb3 = named(new QComboBox(f1), "fcb3");
    auto *sizesBox = new QGroupBox(QStringLiteral("尺码记录"), f1);
    lb1 = named(new QListWidget(sizesBox), "lb1");
    lb1->setFont(formkit::sized(lb1->font(), 20));
    (new QVBoxLayout(sizesBox))->addWidget(lb1);
    l1 = named(new QPushButton(QStringLiteral("刷新尺码"), f1), "l1");
    l2 = named(new QPushButton(QStringLiteral("确定选择"), f1), "l2");
    auto *box = new QVBoxLayout(f1);
    box->addWidget(new QLabel(QStringLiteral("请选择尺码类别:"), f1));
    box->addWidget(fcb3);
    box->addWidget(sizesBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(l1);
    buttons->addWidget(l2);
    box->addLayout(buttons);
    // t3DblClick uses this height to keep the picker inside the panel.
    f1->resize(240, 340);
    f1->hide();
}

void VariantsPanel::wireEvents()
{
    Prompter &p = m_shell.prompter;
    pagekit::connectHandler(ft1, &QPushButton::clicked, this, &VariantsPanel::ft1Click, p);
    pagekit::connectHandler(ft2, &QPushButton::clicked, this, &VariantsPanel::ft2Click, p);
    pagekit::connectHandler(ft3, &QPushButton::clicked, this, &VariantsPanel::ft3Click, p);
    pagekit::connectHandler(ft4, &QPushButton::clicked, this, &VariantsPanel::ft4Click, p);
    pagekit::connectHandler(t1, &QLineEdit::textChanged, this, &VariantsPanel::t1Change, p);
    pagekit::connectHandler(fcb2, &QComboBox::activated, this, &VariantsPanel::fcb2Click, p);
    pagekit::connectHandler(FlatSpeedButton16, &QToolButton::clicked, this, &VariantsPanel::FlatSpeedButton16Click, p);
    pagekit::connectHandler(fcb3, &QComboBox::activated, this, &VariantsPanel::fcb3Click, p);
    // The refresh button reuses the group handler, so it re-reads the sizes of the group shown in
    // fcb3.
    pagekit::connectHandler(l1, &QPushButton::clicked, this, &VariantsPanel::fcb3Click, p);
    pagekit::connectHandler(l2, &QPushButton::clicked, this, &VariantsPanel::l2Click, p);
    // A single click on a size takes it at once, the same as the confirm button.
    pagekit::connectHandler(lb1, &QListWidget::itemClicked, this, &VariantsPanel::l2Click, p);
    pagekit::connectHandler(ADOQuery7, &RecordSet::currentChanged, this, &VariantsPanel::DataSource6DataChange, p);
    // Double-clicks are not connected through connectHandler, so each handler is wrapped in
    // formkit::guard here to get the same error box.
    pagekit::onDoubleClick(t2, [this] { formkit::guard(m_shell.prompter, [this] { t2DblClick(); }); });
    pagekit::onDoubleClick(t3, [this] { formkit::guard(m_shell.prompter, [this] { t3DblClick(); }); });
    pagekit::onFocusOut(t3, [this] { t3Exit(); });
}

void VariantsPanel::wireKeys()
{
    // Enter or Down moves on, Up moves back; Enter in the barcode saves.
    const auto moves = [](QWidget *back, const std::function<void()> &forward) {
        // Returning true consumes the key so the field does not also act on it, and false lets the
        // key through.
        return [back, forward](QKeyEvent *key) {
            if (formkit::isEnter(key) || key->key() == Qt::Key_Down) {
                forward();
                return true;
            }
            if (key->key() == Qt::Key_Up) {
                back->setFocus();
                return true;
            }
            return false;
        };
    };
    formkit::onKeyPress(t1, moves(fcb1, [this] { t2->setFocus(); }));
    formkit::onKeyPress(t2, moves(t1, [this] { t3->setFocus(); }));
    formkit::onKeyPress(t3, moves(t2, [this] { t4->setFocus(); }));
    // Enter in the barcode goes on to the price (a scanner ends every code
    // with Enter); Enter in the price saves. The price takes no "-".
    formkit::onKeyPress(t4, moves(t3, [this] { t5->setFocus(); }));
    formkit::KeyRouter::install(t5, {{Qt::Key_Return, [this] { ft1->click(); }},
                                     {Qt::Key_Up, [this] { t4->setFocus(); }}})
        ->typing(formkit::kUnsignedNumber);

    // The pick lists: Up and Down browse, Enter takes the entry shown and
    // moves on, Escape closes an open picker and goes back to the colour.
    // (Browsing must not take: a choice by arrow key would hide the list and
    // move on at the first step.)
    const auto pickKeys = [this](QComboBox *list, std::function<void()> take) {
        formkit::onKeyPress(list, [this, list, take = std::move(take)](QKeyEvent *key) {
            if (formkit::isEnter(key)) {
                formkit::guard(m_shell.prompter, take);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                closePickers();
                t2->setFocus();
                return true;
            }
            if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && key->modifiers() == Qt::NoModifier) {
                const int step = key->key() == Qt::Key_Down ? 1 : -1;
                // The clamp stops browsing at the ends: with 5 entries at index 4, Down stays at
                // 4. setCurrentIndex does not emit activated, so browsing never takes an entry.
                list->setCurrentIndex(std::clamp(list->currentIndex() + step, 0, list->count() - 1));
                return true;
            }
            return false;
        });
    };
    // The brand needs no copying: entry() reads fcb1 directly when saving, so Enter only moves
    // focus on.
    pickKeys(fcb1, [this] { t1->setFocus(); });
    pickKeys(fcb2, [this] { fcb2Click(); });
    pickKeys(fcb3, [this] { fcb3Click(); });
    // Escape from the size list goes back to the size field, while Escape in the pick lists goes
    // back to the colour field.
    formkit::onKeyPress(lb1, [this](QKeyEvent *key) {
        if (formkit::isEnter(key)) {
            l2Click();
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            closePickers();
            t3->setFocus();
            return true;
        }
        return false;
    });
}

void VariantsPanel::closePickers()
{
    fcb2->hide();
    f1->lower();
    f1->hide();
}

void VariantsPanel::loadVariantList(const QString &sql, const Params &params)
{
    // Closed first so that the new query and parameters take effect when it opens again, and the
    // grid follows the new rows.
    ADOQuery7->close();
    ADOQuery7->setQuery(sql, params);
    ADOQuery7->open();
}

void VariantsPanel::showGoods(const std::optional<GoodsName> &goods)
{
    m_goods = goods;
    // With no goods name the list is closed, so later has_records checks fail and the modify,
    // delete and save paths stop early.
    if (!goods) {
        GroupBox4->setTitle(QStringLiteral("子尺码记录等记录表"));
        GroupBox1->setTitle(QStringLiteral("子尺码记录名称操作"));
        Label51->setText(QStringLiteral("没有类别进行处理"));
        ADOQuery7->close();
        return;
    }
    GroupBox4->setTitle(QStringLiteral("【") + shortName(goods->name) + QStringLiteral("】所属记录表"));
    GroupBox1->setTitle(QStringLiteral("对【") + shortName(goods->name) + QStringLiteral("】的子记录名称操作"));
    Label51->setText(QStringLiteral("商品类别:") + goods->name);
    loadVariantList(GoodsNames::variantsSql(), {goods->name});
}

void VariantsPanel::Button1Click()
{
    // Closed first so that no open picker keeps showing entries that the refill replaces.
    closePickers();
    fillPickList(fcb1, m_lists.brandNames(), kNoBrand);
    fillPickList(fcb2, m_lists.colourNames(), kNoColour);
    fillPickList(fcb3, m_lists.sizeGroups(), kNoGroup);
}

void VariantsPanel::selectBrand(qint64 brandId, const QString &brandName)
{
    // A brand id of 0 selects the first entry, which is the placeholder when no brands exist.
    if (brandId == 0) {
        fcb1->setCurrentIndex(0);
        return;
    }
    if (holdsOnly(fcb1, kNoBrand))
        return;
    const int index = fcb1->findText(brandName, Qt::MatchExactly);
    // A name that is not found gives -1 and falls back to the last entry. With three brands and no
    // match, that is index 2.
    fcb1->setCurrentIndex(index >= 0 ? index : fcb1->count() - 1);
}

void VariantsPanel::ft2Click()
{
    if (m_mode == Mode::Modifying) {
        if (has_records(ADOQuery7)) {
            // Setting the article number narrows the list to it, and the
            // other fields then come from its current row.
            t1->setText(ADOQuery7->value(QStringLiteral("g_type")).toString());
            // Checked again because setting t1 fires t1Change, which reloads ADOQuery7, and the
            // reload may leave it empty.
            if (has_records(ADOQuery7)) {
                t2->setText(ADOQuery7->value(QStringLiteral("g_color")).toString());
                t3->setText(ADOQuery7->value(QStringLiteral("g_style")).toString());
                t4->setText(ADOQuery7->value(QStringLiteral("barcode")).toString());
                t5->setText(fun_lib::float_text(ADOQuery7->value(QStringLiteral("s_price")).toDouble()));
                selectBrand(ADOQuery7->value(QStringLiteral("c_id")).toLongLong(),
                            ADOQuery7->value(QStringLiteral("c_name")).toString());
            }
        }
    } else if (!ck1->isChecked()) {
        // Adding with "keep" unchecked clears the entries and sets the price to 0. With "keep"
        // checked every field stays as typed for the next similar variant.
        for (QLineEdit *edit : {t1, t2, t3, t4})
            edit->clear();
        t5->setText(QStringLiteral("0"));
    }
    // Updates the status text and the modify and delete buttons for the mode and for whether the
    // list has rows.
    pagekit::showMode({Label47, ft3, ft4}, m_mode, has_records(ADOQuery7));
    // Focus moves only when this panel is on the page in front, so a reset started from elsewhere
    // does not take focus.
    if (formkit::isFrontPage(this))
        t1->setFocus();
}

void VariantsPanel::ft3Click()
{
    // On an empty list there is nothing to modify, so the mode stays Adding.
    if (!has_records(ADOQuery7))
        return;
    m_mode = Mode::Modifying;
    ft2Click();
}

VariantEntry VariantsPanel::entry() const
{
    // These are positional fields: brand, article number, colour, size, barcode, price.
    return {fcb1->currentText(), t1->text(), t2->text(), t3->text(), t4->text(), t5->text()};
}

void VariantsPanel::ft1Click()
{
    // Without a goods name nothing is saved, and goodsNameWanted hands the focus to the goods-name
    // entry.
    if (!m_goods) {
        m_shell.prompter.message(QStringLiteral("商品类别没有打开或者输入,请添加..."));
        emit goodsNameWanted();
        return;
    }
    // A variant is never sold at 0 by a price nobody typed: without a
    // price the owner is asked first.
    if (!t1->text().trimmed().isEmpty() && !VariantBook::isPrice(t5->text())) {
        if (!m_shell.prompter.askYesNo(QStringLiteral("售价提示"),
                                       QStringLiteral("没有输入售价,按售价 0 元保存吗?"))) {
            t5->selectAll();
            t5->setFocus();
            return;
        }
        // Written back so that entry() carries the 0 that the user agreed to.
        t5->setText(QStringLiteral("0"));
    }
    // Modifying targets the g_id of the grid's current row, which ft3Click loaded into the entry.
    const auto refused =
        m_mode == Mode::Modifying ? m_book.modify(ADOQuery7->value(QStringLiteral("g_id")).toLongLong(), m_goods->name, m_goods->key, entry())
                  : m_book.add(m_goods->name, m_goods->key, entry());
    if (refused) {
        // A barcode refusal focuses the barcode field, and any other refusal focuses the article
        // number.
        pagekit::showRefusal(m_shell.prompter, refused->message,
                             refused->entry == VariantBook::Entry::Barcode ? t4 : t1);
        return;
    }
    // Reopened at the same position, then back to adding. ft2Click then clears or keeps the
    // entries according to ck1.
    reopen_keep_pos(ADOQuery7);
    m_mode = Mode::Adding;
    ft2Click();
}

void VariantsPanel::ft4Click()
{
    // While modifying, this button cancels: it returns to adding without deleting anything.
    if (m_mode == Mode::Modifying) {
        m_mode = Mode::Adding;
        ft2Click();
        return;
    }
    if (!has_records(ADOQuery7) || !m_goods)
        return;
    const qint64 goodsId = ADOQuery7->value(QStringLiteral("g_id")).toLongLong();
    // A variant that bills or stock use is refused before any question.
    if (const auto refused = m_book.removalRefusal(goodsId)) {
        m_shell.prompter.message(refused->message);
        return;
    }
    if (!m_shell.prompter.askYesNo(QStringLiteral("删除提示"),
                                   QStringLiteral("确定进行删除[") + m_goods->name + QStringLiteral("]商品吗?")))
        return;
    if (const auto refused = m_book.remove(goodsId))
        m_shell.prompter.message(refused->message);
    // Reopened whether or not the delete succeeded, keeping the current position.
    reopen_keep_pos(ADOQuery7);
}

void VariantsPanel::t1Change()
{
    const QString type = t1->text().trimmed();
    // An emptied filter does not reload the list here. filterCleared lets the goods-name selection
    // load it again.
    if (type.isEmpty() || !m_goods) {
        emit filterCleared();
        return;
    }
    GroupBox4->setTitle(QStringLiteral("【") + shortName(m_goods->name) + QStringLiteral("】的货号:[") + t1->text()
                        + QStringLiteral("]所属记录表"));
    Label51->setText(QStringLiteral("商品类别:") + m_goods->name);
    // The query uses the trimmed text as a contains pattern, while the caption shows t1 as typed.
    loadVariantList(GoodsNames::variantsByTypeSql(m_shell.db.dialect()), {m_goods->name, sqldialect::containsPattern(type)});
}

void VariantsPanel::DataSource6DataChange()
{
    // Both buttons follow only whether a goods name is set. ft3Click and ft4Click check for rows
    // themselves.
    ft3->setEnabled(m_goods.has_value());
    ft4->setEnabled(m_goods.has_value());
}

void VariantsPanel::FlatSpeedButton16Click()
{
    if (!m_goods) {
        m_shell.prompter.message(QStringLiteral("当前商品分类不存在,请添加后再进行操作..."));
        return;
    }
    // Overwrites whatever barcode was typed or scanned.
    t4->setText(m_book.nextAutoBarcode());
}

void VariantsPanel::t2DblClick()
{
    // With only the placeholder there is nothing to pick, so the user is told to type the colour
    // instead.
    if (holdsOnly(fcb2, kNoColour)) {
        m_shell.prompter.message(kNoColour + QStringLiteral(",请手工输入颜色..."));
        return;
    }
    // fcb2 and t2 share GroupBox1 as parent, so t2's geometry places the list exactly over the
    // field.
    fcb2->setGeometry(t2->geometry());
    fcb2->show();
    fcb2->raise();
    fcb2->setFocus();
    fcb2->showPopup();
}

void VariantsPanel::fcb2Click()
{
    t2->setText(fcb2->currentText());
    fcb2->hide();
    t3->setFocus();
}

void VariantsPanel::t3DblClick()
{
    if (holdsOnly(fcb3, kNoGroup)) {
        m_shell.prompter.message(kNoGroup + QStringLiteral(",请手工输入尺码..."));
        return;
    }
    // Beside the size entry, reaching over the variant list; kept inside the panel.
    const int top = std::min(t3->mapTo(this, QPoint(0, 0)).y(), std::max(0, height() - f1->height()));
    // The picker sits 200 pixels left of the entry box, but never left of the panel's edge.
    f1->move(std::max(0, GroupBox1->x() - 200), top);
    f1->show();
    f1->raise();
    // Fills the size list for the group shown and gives it the focus.
    fcb3Click();
}

void VariantsPanel::fcb3Click()
{
    lb1->clear();
    // A group with no sizes, such as the group placeholder, shows the size placeholder instead.
    const QStringList sizes = m_lists.sizesOf(fcb3->currentText());
    lb1->addItems(sizes.isEmpty() ? QStringList{kNoSize} : sizes);
    // Row 0 is selected so that Enter or the confirm button takes the first size without a click.
    lb1->setCurrentRow(0);
    lb1->setFocus();
}

void VariantsPanel::l2Click()
{
    // The placeholder line is no size: taking it leaves the entry as it was.
    if (const QListWidgetItem *item = lb1->currentItem(); item && item->text() != kNoSize)
        t3->setText(item->text());
    closePickers();
    t3->setFocus();
}

void VariantsPanel::t3Exit()
{
    // A blank size is left untouched, and anything else is rewritten by VariantBook::sizeText.
    if (!t3->text().trimmed().isEmpty())
        t3->setText(VariantBook::sizeText(t3->text()));
}
