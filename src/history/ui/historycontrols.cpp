#include "historycontrols.h"

#include "datagrid.h"

#include <QDateEdit>
#include <QLocale>
#include <QTableView>

namespace history_ui {

namespace {

// Tab leaves the picker for the next control, as everywhere else on the
// counter; the day parts are reached by typing and the arrow keys.
class DayPicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

} // namespace

void useLargeFont(QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(20);
    widget->setFont(font);
}

QDateEdit *datePicker(QWidget *parent, const char *name)
{
    auto *picker = named(new DayPicker(parent), name);
    picker->setCalendarPopup(true);
    // The short date format of the system, always with the whole year, so a
    // typed date never lands in another century.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    picker->setDisplayFormat(format);
    useLargeFont(picker);
    return picker;
}

void styleGrid(DataGrid *grid)
{
    grid->setRowHeight(30);
    grid->setTitleHeight(35);
    grid->setRowNumbersVisible(true);
    grid->view()->setAlternatingRowColors(true);
}

} // namespace history_ui
