#pragma once
// What the history and summary panels share: the look of their grids.

#include "objectname.h"

#include <QString>

class DataGrid;

namespace history_ui {

using ::named;

// Read-only grid rows 30 pixels high under a 35-pixel title, alternate rows
// tinted.
void styleGrid(DataGrid *grid);

} // namespace history_ui
