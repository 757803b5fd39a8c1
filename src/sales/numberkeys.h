#pragma once
// Keyboard helpers shared by the counter's number inputs (quantity, price,
// rate, salesperson code, cash).

#include <QObject>
#include <functional>
#include <vector>

class QLineEdit;
class QKeyEvent;
class QWidget;

// Lets only Backspace, Enter, "-", "." and the digits through as typed
// characters; every other typed character is dropped. Keys that type
// nothing (arrows, Delete, Home) pass. Entering the edit selects its text.
class NumberKeys : public QObject {
    Q_OBJECT
public:
    // Runs before the filter on every key press of the edit; returning true
    // consumes the key (focus moves, Enter actions).
    using KeyHandler = std::function<bool(QKeyEvent *)>;

    static NumberKeys *attach(QLineEdit *edit, KeyHandler handler = {});
    static bool isAllowedText(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    NumberKeys(QLineEdit *edit, KeyHandler handler);
    KeyHandler m_handler;
};

// A focus move on a key: pressing `key` puts the focus on `target`.
struct KeyMove {
    int key;
    QWidget *target;
};

// A key handler that makes the listed focus moves (Enter stands for both
// Return and the keypad Enter) and hands other keys to `otherwise`.
NumberKeys::KeyHandler focusMoves(std::vector<KeyMove> moves, NumberKeys::KeyHandler otherwise = {});

// Selects the whole text whenever the edit gets the focus.
void selectAllOnFocus(QLineEdit *edit);
