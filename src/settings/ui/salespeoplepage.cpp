/*
 * Lists the salespeople from a RecordSet in a grid. It adds one by the name in e1, from the button
 * or Enter, and deletes the current row through Salespeople. The current row's name is kept in
 * DBText1 by showSelected. Each database step goes through run, formkit::guard with the shell's
 * prompter, and after a change the list is reopened at its position.
 */
#include "salespeoplepage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "pagekit.h"
#include "recordset.h"
#include "salespeople.h"
#include "shell.h"
#include "textlimits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using pagekit::named;

SalespeoplePage::SalespeoplePage(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("salespeoplePage"));
    ADOQuery2 = named(new RecordSet(shell.db, this), "ADOQuery2");
    ADOQuery2->setQuery(Salespeople::listSql());
    buildControls();
    connect(FlatSpeedButton1, &QPushButton::clicked, this, &SalespeoplePage::FlatSpeedButton1Click);
    // Enter in the name edit adds, just as the button does.
    connect(e1, &QLineEdit::returnPressed, this, &SalespeoplePage::FlatSpeedButton1Click);
    connect(FlatSpeedButton2, &QPushButton::clicked, this, &SalespeoplePage::FlatSpeedButton2Click);
    connect(ADOQuery2, &RecordSet::currentChanged, this, &SalespeoplePage::showSelected);
    // Opening comes after the currentChanged connection, so DBText1 can follow the first current
    // row.
    run([this] { ADOQuery2->open(); });
}

void SalespeoplePage::buildControls()
{
    staffBox = named(new QGroupBox(QStringLiteral("已有人员表"), this), "staffBox");
    DBGridEh1 = named(new DataGrid(staffBox), "DBGridEh1");
    DBGridEh1->setColumns({pagekit::column("sa_id", "编号", 50, Qt::AlignHCenter), pagekit::column("s_name", "姓名", 60)});
    DBGridEh1->setRecordSet(ADOQuery2);
    enableGridExport(DBGridEh1, m_shell, {QStringLiteral("营业员"), false, {}});
    DBGridEh1->setPrompter(&m_shell.prompter);
    (new QVBoxLayout(staffBox))->addWidget(DBGridEh1);

    e1 = named(new QLineEdit(this), "e1");
    textlimit::limit(e1, textlimit::kName);
    e1->setFont(formkit::sized(e1->font(), 20));
    FlatSpeedButton1 = named(new QPushButton(QStringLiteral("添加营业员"), this), "FlatSpeedButton1");

    auto *deleteBox = named(new QGroupBox(QStringLiteral("删除营业员"), this), "deleteStaffBox");
    // The name to delete is shown large: teal, 28 pixels, bold.
    DBText1 = named(pagekit::colouredLabel({}, QColor(0, 128, 128), deleteBox, 28, true), "DBText1");
    textlimit::elideLongText(DBText1);
    FlatSpeedButton2 = named(new QPushButton(QStringLiteral("删除营业员"), deleteBox), "FlatSpeedButton2");
    {
        auto *box = new QHBoxLayout(deleteBox);
        box->addWidget(DBText1, 1);
        box->addWidget(FlatSpeedButton2);
    }

    auto *right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("请输入营业员姓名:"), this));
    auto *entry = new QHBoxLayout;
    entry->addWidget(e1, 1);
    entry->addWidget(FlatSpeedButton1);
    right->addLayout(entry);
    right->addWidget(pagekit::colouredLabel(
        QStringLiteral("注: 人员编号系统自动生成,在销售中,输入人员[编号]即可"), QColor(0, 0, 160), this));
    right->addWidget(pagekit::note(
        QStringLiteral("建议:输入实际营业员姓名,以便于在作奖励汇总中,可以直观汇总各人成绩"), this));
    right->addSpacing(20);
    right->addWidget(deleteBox);
    right->addStretch(1);

    auto *page = new QHBoxLayout(this);
    page->addWidget(staffBox, 2);
    page->addLayout(right, 3);
}

bool SalespeoplePage::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void SalespeoplePage::showSelected()
{
    // An empty list leaves the label blank.
    DBText1->setText(has_records(ADOQuery2) ? ADOQuery2->value(QStringLiteral("s_name")).toString() : QString());
}

void SalespeoplePage::FlatSpeedButton1Click()
{
    run([this] {
        if (const auto refusal = Salespeople(m_shell.db).add(e1->text())) {
            // On refusal the typed name stays and e1 gets the focus.
            pagekit::showRefusal(m_shell.prompter, *refusal, e1);
            return;
        }
        ADOQuery2->reopenKeepPos();
        // After a successful add the edit is cleared and keeps the focus for the next name.
        e1->clear();
        e1->setFocus();
    });
}

void SalespeoplePage::FlatSpeedButton2Click()
{
    run([this] {
        // Without rows there is no current sa_id to remove.
        if (!has_records(ADOQuery2))
            return;
        Salespeople(m_shell.db).remove(ADOQuery2->value(QStringLiteral("sa_id")).toLongLong());
        ADOQuery2->reopenKeepPos();
    });
}
