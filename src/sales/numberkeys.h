#pragma once
// Keyboard helpers shared by the counter's number inputs (quantity, price,
// rate, salesperson code, cash).

#include <QObject>
#include <functional>

class QLineEdit;
class QKeyEvent;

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

// Selects the whole text whenever the edit gets the focus.
void selectAllOnFocus(QLineEdit *edit);
