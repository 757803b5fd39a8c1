#pragma once
// Typing and key presses on whichever widget has the focus, as a cashier's
// keyboard (or an input method, for Chinese) delivers them.

#include <QString>
#include <Qt>

// Chinese characters go in as key events carrying just their text, as an
// input method delivers them; ASCII ones as ordinary key clicks.
void typeText(const QString &text);
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
