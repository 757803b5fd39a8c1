#pragma once
// Keyboard helpers of the counter: the number inputs (quantity, price, rate,
// salesperson code, cash) and buttons whose access keys act at once.

#include "formkit.h"

#include <QValidator>
#include <functional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QKeyEvent;
class QWidget;

// Lets only Backspace, Enter, "-", "." and the digits through as typed
// characters; every other typed character is dropped. Keys that type
// nothing (arrows, Delete, Home), Tab and Shift+Tab, and shortcuts with Ctrl
// or Alt (select all, copy, paste) pass. Entering the edit selects its text.
// Text that arrives any other way (pasted, dropped, middle click) is taken
// only when every character of it could have been typed. The form kit's
// number filter with the counter's paste check.
struct NumberKeys {
    // Runs before the filter on every key press of the edit; returning true
    // consumes the key (focus moves, Enter actions).
    using KeyHandler = formkit::KeyRouter::Handler;

    static formkit::KeyRouter *attach(QLineEdit *edit, KeyHandler handler = {});
};

// The whole text of a number input may hold only characters that could be
// typed into it; a paste of "1,5" or "1e308" is refused as a whole rather
// than losing characters and changing its value.
class NumberTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// True for a key press that would change the text of an edit: typed
// characters, Backspace and Delete, paste and cut.
bool changesText(const QKeyEvent *key);

// A focus move on a key: pressing `key` puts the focus on `target`.
struct KeyMove {
    int key;
    QWidget *target;
};

// A key handler that makes the listed focus moves (Enter stands for both
// Return and the keypad Enter) and hands other keys to `otherwise`.
NumberKeys::KeyHandler focusMoves(std::vector<KeyMove> moves, NumberKeys::KeyHandler otherwise = {});

// The button's access key (the letter after "&" in its caption) clicks it
// at once, instead of Qt's animated click 100 ms later, so that a scan or a
// card swipe right after the key reaches the panel the key opened.
void clickAtOnce(QAbstractButton *button);
