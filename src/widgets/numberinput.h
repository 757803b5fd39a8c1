#pragma once
// What every number input of the program shares, whatever window it is in:
// its text selected whenever it gets the focus, so the next entry replaces
// it (the characters it takes are the form kit's number filter).

#include <QString>

class QLineEdit;

// Selects the whole text whenever the edit gets the focus, by keyboard or
// by a click.
void selectAllOnFocus(QLineEdit *edit);
