/*
 * Applies the row and title heights, row numbers and alternating tints the history grids share.
 */
#include "historycontrols.h"

#include "datagrid.h"

#include <QTableView>

namespace history_ui {

void styleGrid(DataGrid *grid)
{
    grid->setRowHeight(30);
    grid->setTitleHeight(35);
    grid->setRowNumbersVisible(true);
    grid->view()->setAlternatingRowColors(true);
}

} // namespace history_ui
