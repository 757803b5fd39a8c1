#pragma once
// Keys of the inventory window's inputs: a key can run an action (move the
// focus, press a button), a number input lets only digits, "-", "." and
// the editing keys be typed, and an edit can select its text whenever it
// gets the focus, so that typing replaces it.

#include <QObject>
#include <functional>
#include <vector>

class QLineEdit;
class QWidget;

namespace inventory_ui {

class KeyRoutes : public QObject {
    Q_OBJECT
public:
    struct Route {
        int key;                      // Qt::Key_Return stands for both Enter keys
        std::function<void()> action;
    };
    enum class Typing { Any, NumbersOnly };

    // Installs the routes on `target` (owned by it).
    static KeyRoutes *install(QWidget *target, std::vector<Route> routes, Typing typing = Typing::Any);
    // True for the characters a number input takes: digits, "-", ".",
    // Backspace and Enter.
    static bool isNumberCharacter(const QString &typed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRoutes(QWidget *target, std::vector<Route> routes, Typing typing);

    std::vector<Route> m_routes;
    Typing m_typing;
};

// Selects the whole text of the edit each time it gets the focus.
void selectAllOnFocus(QLineEdit *edit);

} // namespace inventory_ui
