#pragma once
// Keys of the inventory window's inputs: a key can run an action (move the
// focus, press a button), and a number input lets only digits, "-", "." and
// the editing keys be typed (the rule every number input shares).

#include "numberinput.h"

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRoutes(QWidget *target, std::vector<Route> routes, Typing typing);

    std::vector<Route> m_routes;
    Typing m_typing;
};

} // namespace inventory_ui
