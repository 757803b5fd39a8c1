/*
 * Shows committed stock-in records between two stock-in dates, filtered by a code, barcode or
 * name, in a paged grid. The Delete key removes the current record, and the pop-up menu's reverse
 * entry undoes it through the StockIn shared with the stock-in page. After a change the page emits
 * signals so that the window can refresh its name lists or rerun the stock table. The query runs
 * only through hp1Click, which the window calls when this tab is selected.
 */
#include "stockinhistorypage.h"

#include "datagrid.h"
#include "formkit.h"
#include "gridexport.h"
#include "inventorycommon.h"
#include "inventoryqueries.h"
#include "recordset.h"
#include "stockin.h"
#include "textlimits.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace inventory_ui;
using formkit::named;

StockInHistoryPage::StockInHistoryPage(Shell &shell, StockIn &stockIn, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_stockIn(stockIn)
{
    // ADOQuery5 belongs to this page and is the only record set the grid reads.
    ADOQuery5 = named(new RecordSet(shell.db, this), "ADOQuery5");
    // The stock-in history can hold every record of years: read a page at a time.
    ADOQuery5->setPageSize(kLongListPageRows);
    QWidget *page = this;
    Label7 = named(new QLabel(QStringLiteral("开始日期:"), page), "Label7");
    dp1 = formkit::datePicker(page, "dp1");
    Label8 = named(new QLabel(QStringLiteral("结束日期:"), page), "Label8");
    dp2 = formkit::datePicker(page, "dp2");
    Label9 = named(new QLabel(QStringLiteral("商品简码/条码/名称:"), page), "Label9");
    f1 = named(new QLineEdit(page), "f1");
    textlimit::limit(f1, textlimit::kLine);
    hp1 = named(new QPushButton(QStringLiteral("查询"), page), "hp1");
    Label7->setBuddy(dp1);
    Label8->setBuddy(dp2);
    Label9->setBuddy(f1);
    Label6 = named(new QLabel(QStringLiteral("注:当前查询结果默认为所有已确实入库商品记录"), page), "Label6");
    Label13 = named(new QLabel(QStringLiteral("所查询的日期为入库日期."), page), "Label13");
    for (QLabel *note : {Label6, Label13})
        note->setStyleSheet(QStringLiteral("color:#b00000;"));

    DBGridEh3 = named(new DataGrid(page), "DBGridEh3");
    // With the memo, the history grid has ten columns.
    DBGridEh3->setColumns(movementColumns(true));
    DBGridEh3->setRecordSet(ADOQuery5);
    DBGridEh3->setSortingEnabled(true);
    // Rows with a negative amount, meaning stock taken out or returned, are drawn in red.
    DBGridEh3->setCellLook(DataGrid::redWhenNegative(ADOQuery5, QStringLiteral("i_amount")));

    auto *search = new QHBoxLayout;
    search->addWidget(Label7);
    search->addWidget(dp1);
    search->addWidget(Label8);
    search->addWidget(dp2);
    search->addWidget(Label9);
    search->addWidget(f1, 1);
    search->addWidget(hp1);
    auto *notes = new QHBoxLayout;
    notes->addWidget(Label6);
    notes->addWidget(Label13);
    notes->addStretch(1);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(search);
    layout->addLayout(notes);
    layout->addWidget(DBGridEh3, 1);

    connect(hp1, &QPushButton::clicked, this, &StockInHistoryPage::hp1Click);
    connect(f1, &QLineEdit::returnPressed, this, &StockInHistoryPage::hp1Click);
    connect(DBGridEh3, &DataGrid::deletePressed, this, &StockInHistoryPage::gridDeleteKey);
    // The export's range line is built when the export runs, so it shows the dates currently in
    // the pickers.
    enableGridExport(DBGridEh3, m_shell, {QStringLiteral("入库历史"), false,
                                          [this] { return exportRangeLine(dp1->date(), dp2->date()); }});
}

void StockInHistoryPage::FormShow()
{
    // The range starts 90 days before the shell clock's current date and ends on that date.
    const QDate today = m_shell.clock.now().date();
    dp1->setDate(today.addDays(-90));
    dp2->setDate(today);
}

void StockInHistoryPage::closeRecords()
{
    ADOQuery5->close();
}

void StockInHistoryPage::gridDeleteKey()
{
    // listsChanged is emitted before the reload, so the window's name combos drop goods that no
    // longer have records.
    formkit::guard(m_shell.prompter, [this] {
        if (!askAndRemove(m_shell, m_stockIn, ADOQuery5))
            return;
        emit listsChanged();
        reopen_keep_pos(ADOQuery5);
    });
}

void StockInHistoryPage::hp1Click()
{
    formkit::guard(m_shell.prompter, [this] {
        // The filter text is trimmed before it reaches the query, and the query is built for the
        // database's dialect.
        const inventory_sql::Query query = inventory_sql::history(m_shell.db.dialect(), dp1->date(), dp2->date(), f1->text().trimmed());
        ADOQuery5->setQuery(query);
        ADOQuery5->open();
    });
}

void StockInHistoryPage::N5Click()
{
    if (!has_records(ADOQuery5))
        return;
    if (!m_shell.prompter.askYesNo(QStringLiteral("确定返入库操作"),
             QStringLiteral("确定当前已入库记录进行返入库操作吗?\r\n\r\n注:本次操作为入库的反向操作!")))
        return;
    StockIn::Outcome outcome = StockIn::Outcome::Failed;
    {
        // The hourglass lives in an inner block, so the normal cursor is back before any message
        // box below appears.
        const Hourglass hourglass;
        outcome = m_stockIn.reverse(ADOQuery5->value(QStringLiteral("i_id")).toLongLong());
    }
    // NoStockRow reruns the query. CustomerReturn only reports that the record belongs to a sales
    // return and nothing was changed. Failed adds StockIn's failure text. Done reloads the grid,
    // has the stock table rerun and reports success.
    switch (outcome) {
    case StockIn::Outcome::NoStockRow:
        m_shell.prompter.message(QStringLiteral("库存不存在该类记录,请检查..."));
        hp1Click();
        break;
    case StockIn::Outcome::CustomerReturn:
        m_shell.prompter.message(QStringLiteral("该记录是顾客退货入库记录,属于销售单的退货,不能进行返入库操作!\r\n\r\n"
                                                "库存和销售单均未改动。"));
        break;
    case StockIn::Outcome::Failed:
        m_shell.prompter.message(kUpdateFailed + QStringLiteral("\r\n") + m_stockIn.failure());
        break;
    case StockIn::Outcome::Done:
        reopen_keep_pos(ADOQuery5);
        emit stockChanged();
        m_shell.prompter.message(kStockUpdated);
        break;
    }
}
