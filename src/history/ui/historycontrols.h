#pragma once
// Controls the history and summary panels share: date pickers and the look of
// their grids.

#include "objectname.h"

#include <QString>

class DataGrid;
class QDateEdit;
class QWidget;

namespace history_ui {

using ::named;

// A date picker showing the date only in the system's short date format,
// with a drop-down calendar and a 20-pixel font.
QDateEdit *datePicker(QWidget *parent, const char *name);

// A widget's font at 20 pixels, as the date pickers and filter edits use.
void useLargeFont(QWidget *widget);

// Read-only grid rows 30 pixels high under a 35-pixel title, alternate rows
// tinted.
void styleGrid(DataGrid *grid);

} // namespace history_ui
