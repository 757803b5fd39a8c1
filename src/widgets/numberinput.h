#pragma once
// What every number input of the program shares, whatever window it is in:
// the characters a number may be typed with, and its text selected whenever
// it gets the focus, so the next entry replaces it.

#include <QString>

class QLineEdit;

// True for a typed character a number input takes: a digit, "-", ".",
// Backspace or Enter, ASCII or full-width.
bool isNumberKeyText(const QString &typed);

// Selects the whole text whenever the edit gets the focus, by keyboard or
// by a click.
void selectAllOnFocus(QLineEdit *edit);
