/*
 * Runs the goods-name half of the settings page: a grid over the name record set and an entry with
 * name, short code and four buttons, with the variants panel beside it. Moving the current record,
 * or the panel clearing its filter, calls DataSource3DataChange, which switches modify and delete
 * on or off and hands the selected name and code to the panel. The entry has two modes: modify
 * loads the current record into the fields through fp2Click, and saving or cancelling returns to
 * adding. Each handler is connected through pagekit::connectHandler, so a thrown error shows in
 * the prompter's box and ends only that handler.
 */
#include "goodspage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "numberinput.h"
#include "pagekit.h"
#include "recordset.h"
#include "variantspanel.h"
#include "textlimits.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using pagekit::named;

namespace {

// The two grid columns: the name 183 pixels wide, the short code 90 pixels and centred.
QList<GridColumn> nameColumns()
{
    GridColumn name;
    name.field = QStringLiteral("g_name");
    name.title = QStringLiteral("商品名称");
    name.width = 183;
    GridColumn key;
    key.field = QStringLiteral("g_key");
    key.title = QStringLiteral("简码");
    key.width = 90;
    key.alignment = Qt::AlignCenter;
    return {name, key};
}

} // namespace

// The record set gets its query before any control exists, because buildControls binds the grid to
// it; it is not opened here, so the list stays empty until openLists.
GoodsPage::GoodsPage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_names(shell.db)
{
    ADOQuery4 = named(new RecordSet(shell.db, this), "ADOQuery4");
    ADOQuery4->setQuery(GoodsNames::listSql());
    buildControls();
    wireEvents();
}

GoodsPage::~GoodsPage() = default;

// A left column fixed at 330 pixels holds the names grid, which takes the spare height, above the
// entry group; the variants panel takes the rest of the width.
void GoodsPage::buildControls()
{
    GroupBox5 = named(new QGroupBox(QStringLiteral("现有商品名称类别"), this), "GroupBox5");
    DBGridEh3 = named(new DataGrid(GroupBox5), "DBGridEh3");
    DBGridEh3->setColumns(nameColumns());
    DBGridEh3->setRecordSet(ADOQuery4);
    enableGridExport(DBGridEh3, m_shell, {QStringLiteral("商品名称类别"), false, {}});
    DBGridEh3->setPrompter(&m_shell.prompter);
    (new QVBoxLayout(GroupBox5))->addWidget(DBGridEh3);

    GroupBox2 = named(new QGroupBox(QStringLiteral("商品名称类别操作"), this), "GroupBox2");
    e5 = named(new QLineEdit(GroupBox2), "e5");
    textlimit::limit(e5, textlimit::kName);
    e5->setFont(formkit::sized(e5->font(), 20));
    e7 = named(new QLineEdit(GroupBox2), "e7");
    textlimit::limit(e7, textlimit::kCode);
    e7->setFont(formkit::sized(e7->font(), 20));
    Label11 = named(new QLabel(GroupBox2), "Label11");
    Label11->setStyleSheet(QStringLiteral("color:red;"));
    fp1 = named(new QPushButton(QStringLiteral("保存"), GroupBox2), "fp1");
    fp2 = named(new QPushButton(QStringLiteral("重置"), GroupBox2), "fp2");
    fp3 = named(new QPushButton(QStringLiteral("修改"), GroupBox2), "fp3");
    fp4 = named(new QPushButton(QStringLiteral("删除"), GroupBox2), "fp4");
    {
        auto *box = new QVBoxLayout(GroupBox2);
        box->addWidget(new QLabel(QStringLiteral("请输入商品名称:"), GroupBox2));
        box->addWidget(e5);
        box->addWidget(new QLabel(QStringLiteral("请输入商品简码:"), GroupBox2));
        box->addWidget(e7);
        auto *status = new QFrame(GroupBox2);
        status->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        auto *statusRow = new QHBoxLayout(status);
        statusRow->setContentsMargins(4, 2, 4, 2);
        statusRow->addWidget(new QLabel(QStringLiteral(" 状态:"), status));
        statusRow->addWidget(Label11, 1);
        box->addWidget(status);
        auto *buttons = new QGridLayout;
        buttons->addWidget(fp1, 0, 0);
        buttons->addWidget(fp2, 0, 1);
        buttons->addWidget(fp3, 1, 0);
        buttons->addWidget(fp4, 1, 1);
        box->addLayout(buttons);
    }
    // Tab runs name, code, save, the same order the Enter and arrow keys follow in wireEvents.
    setTabOrder(e5, e7);
    setTabOrder(e7, fp1);

    auto *left = new QWidget(this);
    left->setFixedWidth(330);
    auto *leftBox = new QVBoxLayout(left);
    leftBox->setContentsMargins(0, 0, 0, 0);
    leftBox->addWidget(GroupBox5, 1);
    leftBox->addWidget(GroupBox2);

    variants = named(new VariantsPanel(m_shell, this), "variants");
    auto *page = new QHBoxLayout(this);
    page->addWidget(left);
    page->addWidget(variants, 1);
}

void GoodsPage::wireEvents()
{
    Prompter &p = m_shell.prompter;
    pagekit::connectHandler(fp1, &QPushButton::clicked, this, &GoodsPage::fp1Click, p);
    pagekit::connectHandler(fp2, &QPushButton::clicked, this, &GoodsPage::fp2Click, p);
    pagekit::connectHandler(fp3, &QPushButton::clicked, this, &GoodsPage::fp3Click, p);
    pagekit::connectHandler(fp4, &QPushButton::clicked, this, &GoodsPage::fp4Click, p);
    pagekit::connectHandler(e5, &QLineEdit::textChanged, this, &GoodsPage::e5Change, p);
    pagekit::connectHandler(ADOQuery4, &RecordSet::currentChanged, this, &GoodsPage::DataSource3DataChange, p);
    // The panel clearing its filter reloads it with the current name, just as a record move does.
    pagekit::connectHandler(variants, &VariantsPanel::filterCleared, this, &GoodsPage::DataSource3DataChange, p);
    // The panel asking for a goods name only moves the focus to the name field; nothing is filled
    // in.
    connect(variants, &VariantsPanel::goodsNameWanted, e5, qOverload<>(&QWidget::setFocus));

    // Enter or Down in the name field moves to the code field and consumes the key; any other key
    // is passed on.
    formkit::onKeyPress(e5, [this](QKeyEvent *key) {
        if (!formkit::isEnter(key) && key->key() != Qt::Key_Down)
            return false;
        e7->setFocus();
        return true;
    });
    // The short code made from the name is selected on entering, so what
    // is typed replaces it; Enter there saves, as the button below does.
    selectAllOnFocus(e7);
    // In the code field Return and Down both save by clicking fp1, so the save runs through the
    // same guarded connection as a real click; Up goes back to the name field and other keys pass
    // on.
    formkit::KeyRouter::install(e7, {{Qt::Key_Return, [this] { fp1->click(); }}}, [this](QKeyEvent *key) {
        if (key->key() == Qt::Key_Down) {
            fp1->click();
            return true;
        }
        if (key->key() == Qt::Key_Up) {
            e5->setFocus();
            return true;
        }
        return false;
    });
}

void GoodsPage::openLists()
{
    ADOQuery4->open();
}

QString GoodsPage::selectedName() const
{
    return ADOQuery4->value(QStringLiteral("g_name")).toString();
}

// Refills the entry for the current mode, then sets the status and delete captions. The focus only
// moves when this page is in front, so a reset run while another page shows does not pull the
// focus.
void GoodsPage::fp2Click()
{
    if (m_mode == Mode::Modifying) {
        e5->setText(selectedName());
        // After the name, so the stored code replaces the one made from it.
        e7->setText(ADOQuery4->value(QStringLiteral("g_key")).toString());
    } else {
        e5->clear();
        e7->clear();
    }
    // showMode only switches modify on, never off; turning it off on an empty list is left to
    // DataSource3DataChange.
    pagekit::showMode({Label11, fp3, fp4}, m_mode, has_records(ADOQuery4));
    if (formkit::isFrontPage(this))
        e5->setFocus();
}

// Does nothing on an empty list, so the modifying mode always has a current record to load and
// rename.
void GoodsPage::fp3Click()
{
    if (!has_records(ADOQuery4))
        return;
    m_mode = Mode::Modifying;
    fp2Click();
}

// Fires on programmatic setText too, so clearing the name in fp2Click also regenerates the code
// from the empty text.
void GoodsPage::e5Change()
{
    e7->setText(GoodsNames::shortCode(e5->text()));
}

// Renaming targets the name selected at save time. A refusal keeps the mode and the fields and
// selects the name for correction; on success the list reopens at its position and the entry goes
// back to adding, emptied.
void GoodsPage::fp1Click()
{
    const std::optional<QString> renaming =
        m_mode == Mode::Modifying ? std::optional<QString>(selectedName()) : std::nullopt;
    if (const auto refused = m_names.save(e5->text(), e7->text(), renaming)) {
        pagekit::showRefusal(m_shell.prompter, refused->message, e5);
        return;
    }
    reopen_keep_pos(ADOQuery4);
    m_mode = Mode::Adding;
    fp2Click();
}

// While modifying, this button is cancel: it returns to adding and empties the entry. Otherwise
// deleting the selected name needs it to pass removalRefusal and then two yes/no questions, each
// warning that its variant records go with it.
void GoodsPage::fp4Click()
{
    if (m_mode == Mode::Modifying) {
        m_mode = Mode::Adding;
        fp2Click();
        return;
    }
    if (!has_records(ADOQuery4))
        return;
    const QString name = selectedName();
    // Goods that bills or stock use are refused before any question.
    if (const auto refused = m_names.removalRefusal(name)) {
        m_shell.prompter.message(refused->message);
        return;
    }
    const QString warning = QStringLiteral("\r\n\r\n警告: 删除后,") + name + QStringLiteral("所有相应规格,尺码等相应记录自动删除!!");
    if (!m_shell.prompter.askYesNo(QStringLiteral("删除提示"),
                                   QStringLiteral("确定进行删除[") + name + QStringLiteral("]商品吗?") + warning))
        return;
    if (!m_shell.prompter.askYesNo(QStringLiteral("再次删除提示"),
                                   QStringLiteral("再次确定进行删除[") + name + QStringLiteral("]商品吗?") + warning))
        return;
    // A refusal from the removal itself is shown, yet the list is reopened either way so the grid
    // matches the database.
    if (const auto refused = m_names.remove(name))
        m_shell.prompter.message(refused->message);
    reopen_keep_pos(ADOQuery4);
}

// With no records both buttons go off and the panel is told there is no goods name; otherwise it
// gets the current name and its stored short code.
void GoodsPage::DataSource3DataChange()
{
    if (!has_records(ADOQuery4)) {
        fp3->setEnabled(false);
        fp4->setEnabled(false);
        variants->showGoods(std::nullopt);
        return;
    }
    fp3->setEnabled(true);
    fp4->setEnabled(true);
    variants->showGoods(GoodsName{selectedName(), ADOQuery4->value(QStringLiteral("g_key")).toString()});
}

// Pass-throughs so holders of the page can reach the variants panel's handlers.
void GoodsPage::Button1Click()
{
    variants->Button1Click();
}

void GoodsPage::ft2Click()
{
    variants->ft2Click();
}
