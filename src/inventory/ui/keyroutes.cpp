/*
 * An event filter, owned by the widget it watches, that runs an action when a key without
 * modifiers is pressed. It can also swallow typed characters that are not number text. Keys with
 * no route and no typing rule pass on to the widget.
 */
#include "keyroutes.h"

#include "numberinput.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace inventory_ui {

KeyRoutes::KeyRoutes(QWidget *target, std::vector<Route> routes, Typing typing)
    : QObject(target)
    , m_routes(std::move(routes))
    , m_typing(typing)
{
}

KeyRoutes *KeyRoutes::install(QWidget *target, std::vector<Route> routes, Typing typing)
{
    auto *filter = new KeyRoutes(target, std::move(routes), typing); // owned by the target
    target->installEventFilter(filter);
    return filter;
}

bool KeyRoutes::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is masked out and Enter is mapped to Return, so the number pad behaves
    // like the main keys. The first matching route wins, and the key goes no further.
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int pressed = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
        for (const Route &route : m_routes) {
            if (route.key == pressed) {
                route.action();
                return true;
            }
        }
    }
    if (m_typing == Typing::Any)
        return false;
    // Only typed characters are checked: Tab, arrows, Delete and the
    // editing shortcuts (Ctrl+A, C, V) type none and pass.
    const QString typed = key->text();
    if (typed.isEmpty() || !typed.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
        return false;
    // Returning true swallows the character. Anything isNumberKeyText accepts reaches the edit.
    return !isNumberKeyText(typed);
}

} // namespace inventory_ui
