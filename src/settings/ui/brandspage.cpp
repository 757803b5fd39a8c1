/*
 * Runs the settings page for the brand list, the colour list and the size groups with their sizes.
 * Three RecordSets feed the three grids. Brands and colours have fixed queries that openLists
 * opens, while the sizes query is bound to the chosen group each time fcb5Click runs. Every add
 * and delete goes through the PickListBook, whose refusal carries the message and the entry to
 * focus; after a write the affected RecordSet is reopened at its position. The combo's activated
 * signal comes only from a user's choice, so code that refills or reselects a group calls
 * fcb5Click itself.
 */
#include "brandspage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "pagekit.h"
#include "recordset.h"
#include "textlimits.h"

#include <QComboBox>
#include <algorithm>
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

// Builds a grid column from its field, title and width; every other GridColumn member keeps its
// default.
GridColumn nameColumn(const QString &field, const QString &title, int width)
{
    GridColumn column;
    column.field = field;
    column.title = title;
    column.width = width;
    return column;
}

// Makes the large bold teal label that shows the name the delete button under it will remove. The
// minimum height keeps room for the 26-pixel text even while the label is empty.
QLabel *shownName(QWidget *parent, const char *name, Qt::Alignment alignment)
{
    auto *label = named(new QLabel(parent), name);
    label->setAlignment(alignment);
    label->setStyleSheet(QStringLiteral("color:#008080; font-size:26px; font-weight:bold;"));
    label->setMinimumHeight(44);
    return label;
}

// A name entry whose font is resized to 20 through formkit::sized.
QLineEdit *entry(QWidget *parent, const char *name)
{
    auto *edit = named(new QLineEdit(parent), name);
    edit->setFont(formkit::sized(edit->font(), 20));
    return edit;
}

} // namespace

BrandsPage::BrandsPage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_book(shell.db)
{
    ADOQuery8 = named(new RecordSet(shell.db, this), "ADOQuery8");
    ADOQuery8->setQuery(PickListBook::brandsSql());
    ADOQuery9 = named(new RecordSet(shell.db, this), "ADOQuery9");
    ADOQuery9->setQuery(PickListBook::coloursSql());
    // The sizes RecordSet gets no query here, because fcb5Click binds one to the chosen group
    // before opening it.
    ADOQuery10 = named(new RecordSet(shell.db, this), "ADOQuery10");
    buildControls();
    wireEvents();
}

BrandsPage::~BrandsPage() = default;

void BrandsPage::buildControls()
{
    // Brands.
    brandsBox = named(new QGroupBox(QStringLiteral("已有品牌名称"), this), "brandsBox");
    DBGridEh7 = named(new DataGrid(brandsBox), "DBGridEh7");
    DBGridEh7->setColumns({nameColumn(QStringLiteral("c_name"), QStringLiteral("名称"), 90)});
    DBGridEh7->setRecordSet(ADOQuery8);
    enableGridExport(DBGridEh7, m_shell, {QStringLiteral("品牌"), false, {}});
    (new QVBoxLayout(brandsBox))->addWidget(DBGridEh7);
    auto *brandLabel = new QLabel(QStringLiteral("请输入品牌名称:"), this);
    c1 = entry(this, "c1");
    // The brand, colour and group entries take name-length text, while the size entry c4 further
    // down is limited to code length.
    textlimit::limit(c1, textlimit::kName);
    FlatSpeedButton12 = named(new QPushButton(QStringLiteral("添加品牌"), this), "FlatSpeedButton12");
    brandDeleteBox = named(new QGroupBox(QStringLiteral("删除品牌"), this), "brandDeleteBox");
    DBText6 = shownName(brandDeleteBox, "DBText6", Qt::AlignLeft | Qt::AlignVCenter);
    textlimit::elideLongText(DBText6);
    FlatSpeedButton11 = named(new QPushButton(QStringLiteral("删除品牌"), brandDeleteBox), "FlatSpeedButton11");
    {
        auto *box = new QVBoxLayout(brandDeleteBox);
        box->addWidget(DBText6);
        box->addWidget(FlatSpeedButton11);
    }

    // Colours.
    coloursBox = named(new QGroupBox(QStringLiteral("已有颜色分类"), this), "coloursBox");
    DBGridEh8 = named(new DataGrid(coloursBox), "DBGridEh8");
    DBGridEh8->setColumns({nameColumn(QStringLiteral("c_name"), QStringLiteral("名称"), 171)});
    DBGridEh8->setRecordSet(ADOQuery9);
    enableGridExport(DBGridEh8, m_shell, {QStringLiteral("颜色分类"), false, {}});
    (new QVBoxLayout(coloursBox))->addWidget(DBGridEh8);
    auto *colourLabel = new QLabel(QStringLiteral("请输入颜色名称:"), this);
    c2 = entry(this, "c2");
    textlimit::limit(c2, textlimit::kName);
    FlatSpeedButton14 = named(new QPushButton(QStringLiteral("添加颜色"), this), "FlatSpeedButton14");
    colourDeleteBox = named(new QGroupBox(QStringLiteral("删除颜色分类"), this), "colourDeleteBox");
    DBText7 = shownName(colourDeleteBox, "DBText7", Qt::AlignCenter);
    textlimit::elideLongText(DBText7);
    FlatSpeedButton13 = named(new QPushButton(QStringLiteral("删除颜色"), colourDeleteBox), "FlatSpeedButton13");
    {
        auto *box = new QVBoxLayout(colourDeleteBox);
        box->addWidget(DBText7);
        box->addWidget(FlatSpeedButton13);
    }

    // Size groups and sizes.
    auto *groupLabel = new QLabel(QStringLiteral("尺码所属分类"), this);
    fcb5 = named(new QComboBox(this), "fcb5");
    fcb5->setFont(formkit::sized(fcb5->font(), 20));
    textlimit::fitList(fcb5);
    DBGridEh9 = named(new DataGrid(this), "DBGridEh9");
    DBGridEh9->setColumns({nameColumn(QStringLiteral("si_name"), QStringLiteral("尺码"), 150)});
    DBGridEh9->setRecordSet(ADOQuery10);
    enableGridExport(DBGridEh9, m_shell, {QStringLiteral("尺码"), false, {}});
    auto *newGroupLabel = new QLabel(QStringLiteral("请输入分属名称"), this);
    c3 = entry(this, "c3");
    textlimit::limit(c3, textlimit::kName);
    FlatSpeedButton15 = named(new QPushButton(QStringLiteral("添加分类"), this), "FlatSpeedButton15");
    a1 = named(new QPushButton(QStringLiteral("删除颜色"), this), "a1");
    auto *sizeLabel = new QLabel(QStringLiteral("请输入颜色名称:"), this);
    c4 = entry(this, "c4");
    textlimit::limit(c4, textlimit::kCode);
    FlatSpeedButton17 = named(new QPushButton(QStringLiteral("添加尺码"), this), "FlatSpeedButton17");
    a2 = named(new QPushButton(QStringLiteral("删除颜色"), this), "a2");

    // Stacks one list column. The grid box takes all spare height (stretch 1), and the entry, the
    // add button and the delete box sit under it at their natural size.
    const auto column = [this](QWidget *list, QLabel *label, QLineEdit *edit, QPushButton *add, QGroupBox *remove) {
        auto *holder = new QWidget(this);
        auto *box = new QVBoxLayout(holder);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(list, 1);
        box->addWidget(label);
        box->addWidget(edit);
        box->addWidget(add);
        box->addWidget(remove);
        return holder;
    };
    QWidget *brands = column(brandsBox, brandLabel, c1, FlatSpeedButton12, brandDeleteBox);
    QWidget *colours = column(coloursBox, colourLabel, c2, FlatSpeedButton14, colourDeleteBox);
    // The columns get fixed widths, and the page's trailing stretch takes any extra width.
    brands->setFixedWidth(240);
    colours->setFixedWidth(260);

    auto *sizesBox = named(new QGroupBox(this), "sizesBox");
    sizesBox->setFixedWidth(300);
    {
        auto *box = new QVBoxLayout(sizesBox);
        box->addWidget(groupLabel);
        box->addWidget(fcb5);
        box->addWidget(DBGridEh9, 1);
        box->addWidget(newGroupLabel);
        box->addWidget(c3);
        auto *groupButtons = new QHBoxLayout;
        groupButtons->addWidget(FlatSpeedButton15);
        groupButtons->addWidget(a1);
        box->addLayout(groupButtons);
        box->addWidget(sizeLabel);
        box->addWidget(c4);
        auto *sizeButtons = new QHBoxLayout;
        sizeButtons->addWidget(FlatSpeedButton17);
        sizeButtons->addWidget(a2);
        box->addLayout(sizeButtons);
    }

    auto *page = new QHBoxLayout(this);
    page->addWidget(brands);
    page->addWidget(colours);
    page->addWidget(sizesBox);
    page->addStretch(1);

    // Tab from each entry goes straight to its own add button.
    setTabOrder(c1, FlatSpeedButton12);
    setTabOrder(c2, FlatSpeedButton14);
    setTabOrder(c3, FlatSpeedButton15);
    setTabOrder(c4, FlatSpeedButton17);
}

void BrandsPage::wireEvents()
{
    Prompter &p = m_shell.prompter;
    pagekit::connectHandler(FlatSpeedButton12, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton12Click, p);
    pagekit::connectHandler(FlatSpeedButton11, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton11Click, p);
    pagekit::connectHandler(FlatSpeedButton14, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton14Click, p);
    pagekit::connectHandler(FlatSpeedButton13, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton13Click, p);
    pagekit::connectHandler(FlatSpeedButton15, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton15Click, p);
    pagekit::connectHandler(a1, &QPushButton::clicked, this, &BrandsPage::a1Click, p);
    pagekit::connectHandler(FlatSpeedButton17, &QPushButton::clicked, this, &BrandsPage::FlatSpeedButton17Click, p);
    pagekit::connectHandler(a2, &QPushButton::clicked, this, &BrandsPage::a2Click, p);
    pagekit::connectHandler(fcb5, &QComboBox::activated, this, &BrandsPage::fcb5Click, p);
    pagekit::connectHandler(ADOQuery8, &RecordSet::currentChanged, this, &BrandsPage::DataSource7DataChange, p);
    pagekit::connectHandler(ADOQuery9, &RecordSet::currentChanged, this, &BrandsPage::DataSource8DataChange, p);
    pagekit::connectHandler(ADOQuery10, &RecordSet::currentChanged, this, &BrandsPage::DataSource9DataChange, p);

    // Enter in an entry adds what it holds.
    const QList<QPair<QLineEdit *, QPushButton *>> adders{
        {c1, FlatSpeedButton12}, {c2, FlatSpeedButton14}, {c3, FlatSpeedButton15}, {c4, FlatSpeedButton17}};
    // Enter in any of the four entries clicks that entry's add button and is consumed by returning
    // true. Any other key returns false and is not handled here.
    for (const auto &[edit, add] : adders) {
        formkit::onKeyPress(edit, [add](QKeyEvent *key) {
            if (!formkit::isEnter(key))
                return false;
            add->click();
            return true;
        });
    }
}

// Only brands and colours open here; the sizes list waits for a group to be chosen.
void BrandsPage::openLists()
{
    ADOQuery8->open();
    ADOQuery9->open();
}

QLineEdit *BrandsPage::entryOf(PickListBook::Entry entry) const
{
    // Size has no return inside the switch and falls through to c4, as would any value outside the
    // enum.
    switch (entry) {
    case PickListBook::Entry::Brand:
        return c1;
    case PickListBook::Entry::Colour:
        return c2;
    case PickListBook::Entry::Group:
        return c3;
    case PickListBook::Entry::Size:
        break;
    }
    return c4;
}

void BrandsPage::refuse(const Refusal<PickListBook::Entry> &refusal)
{
    // Shows the refusal's message and hands over the entry it names, so that entry gets the focus.
    pagekit::showRefusal(m_shell.prompter, refusal.message, entryOf(refusal.entry));
}

void BrandsPage::FlatSpeedButton12Click()
{
    // On success the brand list is reopened keeping its position, and the entry is cleared and
    // refocused for the next brand.
    if (const auto refused = m_book.addBrand(c1->text()))
        return refuse(*refused);
    reopen_keep_pos(ADOQuery8);
    c1->clear();
    c1->setFocus();
}

void BrandsPage::FlatSpeedButton11Click()
{
    // With no brand listed there is nothing to delete, and the current row's c_id names the brand.
    // A refusal here has no entry to focus, so only its message is shown.
    if (!has_records(ADOQuery8))
        return;
    if (const auto refused = m_book.deleteBrand(ADOQuery8->value(QStringLiteral("c_id")).toLongLong())) {
        m_shell.prompter.message(refused->message);
        return;
    }
    reopen_keep_pos(ADOQuery8);
}

void BrandsPage::FlatSpeedButton14Click()
{
    if (const auto refused = m_book.addColour(c2->text()))
        return refuse(*refused);
    reopen_keep_pos(ADOQuery9);
    c2->clear();
    c2->setFocus();
}

void BrandsPage::FlatSpeedButton13Click()
{
    if (!has_records(ADOQuery9))
        return;
    // The colour is deleted by the current row's c_id, and the list is reopened at its position.
    m_book.deleteColour(ADOQuery9->value(QStringLiteral("c_id")).toLongLong());
    reopen_keep_pos(ADOQuery9);
}

void BrandsPage::Button2Click()
{
    // Refills the group combo from the book and selects the first group. Setting the index in code
    // does not emit activated, so the sizes on show are not changed here.
    fcb5->clear();
    fcb5->addItems(m_book.sizeGroups());
    if (fcb5->count() > 0)
        fcb5->setCurrentIndex(0);
}

void BrandsPage::fcb5Click()
{
    if (fcb5->count() == 0) {
        // The last group is gone: its sizes must not stay on show.
        ADOQuery10->close();
        return;
    }
    const QString group = fcb5->currentText();
    QList<GridColumn> columns = DBGridEh9->columns();
    // The single size column is retitled with the group name followed by 尺码表. The group delete
    // button names the group, elided to 160 pixels.
    columns[0].title = group + QStringLiteral("尺码表");
    DBGridEh9->setColumns(columns);
    a1->setText(textlimit::elided(QStringLiteral("删除") + group, a1->font(), 160));
    // The RecordSet is closed, bound to sizesSql with the group as its only value, and opened
    // again.
    ADOQuery10->close();
    ADOQuery10->setQuery(PickListBook::sizesSql(), {group});
    ADOQuery10->open();
}

void BrandsPage::DataSource7DataChange()
{
    // An empty list shows an empty name instead of reading a value from no row.
    DBText6->setText(has_records(ADOQuery8) ? ADOQuery8->value(QStringLiteral("c_name")).toString() : QString());
    emit pickListsChanged();
}

void BrandsPage::DataSource8DataChange()
{
    DBText7->setText(has_records(ADOQuery9) ? ADOQuery9->value(QStringLiteral("c_name")).toString() : QString());
    emit pickListsChanged();
}

void BrandsPage::DataSource9DataChange()
{
    // With no sizes, the delete button keeps the text it had last.
    if (has_records(ADOQuery10))
        a2->setText(textlimit::elided(QStringLiteral("删除尺码") + ADOQuery10->value(QStringLiteral("si_name")).toString(),
                                      a2->font(), 160));
}

void BrandsPage::FlatSpeedButton15Click()
{
    // The trimmed text is taken before c3 is cleared below.
    if (const auto refused = m_book.addSizeGroup(c3->text()))
        return refuse(*refused);
    // The new group is chosen, so the sizes typed next go into it, and the
    // goods page offers it at once.
    const QString added = c3->text().trimmed();
    // Button2Click leaves the first group selected, and fcb5 emits nothing for changes made in
    // code. So the new group is looked up and selected, falling back to index 0 when findText
    // gives -1, and its sizes are loaded by calling fcb5Click directly.
    Button2Click();
    fcb5->setCurrentIndex(std::max(0, fcb5->findText(added)));
    fcb5Click();
    c3->clear();
    c4->setFocus();
    emit pickListsChanged();
}

void BrandsPage::a1Click()
{
    if (fcb5->count() == 0)
        return;
    const QString group = fcb5->currentText();
    // The question is asked only when the group still holds sizes, and it states how many rows the
    // sizes list has; an empty group is deleted without asking.
    if (has_records(ADOQuery10)) {
        const QString question = QStringLiteral("确定进行[") + a1->text() + QStringLiteral("]吗?\r\n\r\n警告: 删除后,") + group
                                 + QStringLiteral("之下所有尺码表将全部清除...(记录有:")
                                 + QString::number(ADOQuery10->count()) + QStringLiteral(")");
        if (!m_shell.prompter.askYesNo(QStringLiteral("删除提示"), question))
            return;
    }
    // After the delete the combo is refilled, and fcb5Click either shows the first remaining group
    // or, with none left, closes the sizes list.
    m_book.deleteSizeGroup(group);
    Button2Click();
    fcb5Click();
}

void BrandsPage::FlatSpeedButton17Click()
{
    // The size is added to whatever group fcb5 shows, which is an empty text when no group exists.
    if (const auto refused = m_book.addSize(c4->text(), fcb5->currentText()))
        return refuse(*refused);
    Button3Click();
    c4->clear();
    c4->setFocus();
}

void BrandsPage::a2Click()
{
    if (!has_records(ADOQuery10))
        return;
    // The current row's si_id names the size, and the refresh keeps the same group selected.
    m_book.deleteSize(ADOQuery10->value(QStringLiteral("si_id")).toLongLong());
    Button3Click();
}

void BrandsPage::Button3Click()
{
    // With no group shown, only the sizes list is reopened in place.
    if (fcb5->currentText().isEmpty()) {
        reopen_keep_pos(ADOQuery10);
        return;
    }
    const QString group = fcb5->currentText();
    // The refill resets the selection to the first group, so the group read above is found again
    // by exact text and reselected. If it is no longer listed, the method stops with the first
    // group selected and its sizes not reloaded.
    Button2Click();
    const int index = fcb5->findText(group, Qt::MatchExactly);
    if (index < 0)
        return;
    fcb5->setCurrentIndex(index);
    fcb5Click();
}
