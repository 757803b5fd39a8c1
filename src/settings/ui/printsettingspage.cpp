/*
 * Builds the print settings form, fills it from the shell's running options and saves it back.
 * Values move between a PrintSettings and the controls only through showSettings and
 * settingsShown, so loading, restoring the defaults and saving all pass through those two. Saving
 * first calls fillEmpty on the shown values and puts the result back on screen. It then saves
 * inside formkit::guard, and a refusal names a field that fieldEdit turns into the edit to point
 * at. The printer area below the fields is left empty for a caller to fill.
 */
#include "printsettingspage.h"

#include "formkit.h"
#include "pagekit.h"
#include "printsettings.h"
#include "shell.h"
#include "textlimits.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using pagekit::named;

PrintSettingsPage::PrintSettingsPage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("printSettingsPage"));
    buildControls();
    // The buttons are wired before load so that the page is complete when its first values appear.
    connect(p1, &QPushButton::clicked, this, &PrintSettingsPage::p1Click);
    connect(p2, &QPushButton::clicked, this, &PrintSettingsPage::p2Click);
    // Must come after buildControls, since showSettings writes into every edit, radio button and
    // check box.
    load();
}

void PrintSettingsPage::buildControls()
{
    auto *fields = named(new QGroupBox(this), "printFieldsBox");
    Edit1 = named(new QLineEdit(fields), "Edit1");
    textlimit::limit(Edit1, textlimit::kNumber);
    rb1 = named(new QRadioButton(QStringLiteral("不含规格帐单"), fields), "rb1");
    rb2 = named(new QRadioButton(QStringLiteral("含规格帐单模式"), fields), "rb2");
    // Grouping rb1 and rb2 makes them exclusive, so at most one bill layout is checked; the group
    // is a child of the box and goes with it.
    auto *layouts = new QButtonGroup(fields);
    layouts->addButton(rb1);
    layouts->addButton(rb2);
    Edit2 = named(new QLineEdit(fields), "Edit2");
    Edit3 = named(new QLineEdit(fields), "Edit3");
    Edit4 = named(new QLineEdit(fields), "Edit4");
    Edit5 = named(new QLineEdit(fields), "Edit5");
    // The four margins take numbers only, like the copies edit above them.
    for (QLineEdit *margin : {Edit2, Edit3, Edit4, Edit5})
        textlimit::limit(margin, textlimit::kNumber);
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5})
        e->setFixedWidth(80);
    cbTicket = named(new QCheckBox(QStringLiteral("结帐后打印小票"), fields), "cbTicket");
    shopTitle = named(new QLineEdit(fields), "shopTitle");
    shopAddress = named(new QLineEdit(fields), "shopAddress");
    shopPhone = named(new QLineEdit(fields), "shopPhone");
    textlimit::limit(shopTitle, textlimit::kLine);
    textlimit::limit(shopAddress, textlimit::kLine);
    textlimit::limit(shopPhone, textlimit::kContact);
    p1 = named(new QPushButton(QStringLiteral("保存参数"), fields), "p1");
    p2 = named(new QPushButton(QStringLiteral("恢复默认值"), fields), "p2");

    auto *grid = new QGridLayout(fields);
    grid->addWidget(new QLabel(QStringLiteral("打印份数:"), fields), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("打印格式:"), fields), 1, 0);
    grid->addWidget(rb1, 1, 1, 1, 2);
    grid->addWidget(rb2, 1, 3, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("打印边距:"), fields), 2, 0);
    // Each margin's caption sits right-aligned in its column, and its edit sits in the next
    // column. For example, the top margin has its caption at row 3, column 1 and its edit at
    // column 2, and the bottom margin uses columns 3 and 4 of the same row.
    const struct {
        const char *caption;
        QLineEdit *edit;
        int row;
        int column;
    } margins[] = {{"上边距:", Edit2, 3, 1}, {"下边距:", Edit3, 3, 3}, {"左边距:", Edit4, 4, 1}, {"右边距:", Edit5, 4, 3}};
    for (const auto &m : margins) {
        grid->addWidget(new QLabel(QString::fromUtf8(m.caption), fields), m.row, m.column, Qt::AlignRight);
        grid->addWidget(m.edit, m.row, m.column + 1);
    }
    grid->addWidget(cbTicket, 5, 1, 1, 4);
    const struct {
        const char *caption;
        QLineEdit *edit;
    } shopTexts[] = {{"店名:", shopTitle}, {"地址:", shopAddress}, {"电话:", shopPhone}};
    // The shop texts start below the ticket check box on row 5. After the loop row is 9, so the
    // buttons go on row 9 and the note on row 10.
    int row = 6;
    for (const auto &t : shopTexts) {
        grid->addWidget(new QLabel(QString::fromUtf8(t.caption), fields), row, 0);
        grid->addWidget(t.edit, row++, 1, 1, 4);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(p1);
    buttons->addWidget(p2);
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 1, 1, 4);
    QLabel *note = pagekit::note(
        QStringLiteral("注: 当前参数相对于POS - 58MM打印机,如变更纸张尺寸,请联系软件开发商,更新程序."), fields);
    // The note stays on one line across all six grid columns.
    note->setWordWrap(false);
    grid->addWidget(note, row, 0, 1, 6);
    // Only column 5 stretches, so columns 0 to 4 keep their natural widths and extra width goes to
    // the right.
    grid->setColumnStretch(5, 1);

    // The fields keep their own width; the printer choice goes below them.
    m_printerArea = new QVBoxLayout;
    auto *column = new QVBoxLayout;
    column->addWidget(fields);
    column->addLayout(m_printerArea);
    column->addStretch(1);
    auto *page = new QHBoxLayout(this);
    page->addLayout(column);
    page->addStretch(1);
}

// Maps the field of a save refusal to the edit to focus. A value outside the listed cases falls
// through to the copies edit.
QLineEdit *PrintSettingsPage::fieldEdit(PrintSettings::Field field) const
{
    using F = PrintSettings::Field;
    switch (field) {
    case F::Copies:
        return Edit1;
    case F::Top:
        return Edit2;
    case F::Bottom:
        return Edit3;
    case F::Left:
        return Edit4;
    case F::Right:
        return Edit5;
    }
    return Edit1;
}

void PrintSettingsPage::showSettings(const PrintSettings &settings)
{
    Edit1->setText(settings.copies);
    Edit2->setText(settings.top);
    Edit3->setText(settings.bottom);
    Edit4->setText(settings.left);
    Edit5->setText(settings.right);
    (settings.withSpecs ? rb2 : rb1)->setChecked(true);
    cbTicket->setChecked(settings.printTicket);
    shopTitle->setText(settings.shopTitle);
    shopAddress->setText(settings.shopAddress);
    shopPhone->setText(settings.shopPhone);
}

PrintSettings PrintSettingsPage::settingsShown() const
{
    PrintSettings p;
    p.copies = Edit1->text();
    p.top = Edit2->text();
    p.bottom = Edit3->text();
    p.left = Edit4->text();
    p.right = Edit5->text();
    // Anything but rb1 checked counts as the layout with specs.
    p.withSpecs = !rb1->isChecked();
    p.printTicket = cbTicket->isChecked();
    p.shopTitle = shopTitle->text();
    p.shopAddress = shopAddress->text();
    p.shopPhone = shopPhone->text();
    return p;
}

void PrintSettingsPage::load()
{
    showSettings(PrintSettings::fromShell(m_shell));
}

// Copies, margins and layout come from the defaults.
void PrintSettingsPage::p2Click()
{
    // The defaults are of the print fields; the switch and the shop's own
    // texts stay as they are.
    PrintSettings restored = PrintSettings::defaults();
    // The shown values are read before showSettings overwrites them, so the ticket switch and the
    // shop texts survive the restore.
    const PrintSettings shown = settingsShown();
    restored.printTicket = shown.printTicket;
    restored.shopTitle = shown.shopTitle;
    restored.shopAddress = shown.shopAddress;
    restored.shopPhone = shown.shopPhone;
    showSettings(restored);
    Edit1->setFocus();
}

void PrintSettingsPage::p1Click()
{
    PrintSettings settings = settingsShown();
    // fillEmpty runs on the shown values, and they are shown again before saving, so the user sees
    // exactly what is being saved.
    settings.fillEmpty();
    showSettings(settings);
    formkit::guard(m_shell.prompter, [&] {
        if (const auto refusal = settings.save(m_shell)) {
            // The refusal names its entry; that edit gets the focus together with the message, and
            // no saved message follows.
            pagekit::showRefusal(m_shell.prompter, refusal->message, fieldEdit(refusal->entry));
            return;
        }
        m_shell.prompter.message(PrintSettings::savedMessage());
    });
}
