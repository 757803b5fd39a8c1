#include "keyhold.h"

#include <QApplication>
#include <QKeyEvent>

KeyHold::KeyHold(QWidget *window)
    : m_window(window)
{
    qApp->installEventFilter(this);
}

KeyHold::~KeyHold()
{
    release();
}

void KeyHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
    QWidget *target = m_window ? m_window->focusWidget() : nullptr;
    for (const std::unique_ptr<QKeyEvent> &key : m_keys) {
        if (!target)
            break;
        QCoreApplication::sendEvent(target, key.get());
        // A key may move the focus on (Enter after a code): the next key
        // goes where the focus went, as it would have when typed.
        target = m_window ? m_window->focusWidget() : nullptr;
    }
    m_keys.clear();
}

bool KeyHold::eventFilter(QObject *watched, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
    // A box still showing takes its own keys (Enter or Y answers it). The
    // window level sees each key a second time on its way to the widget:
    // only the widget's copy is held.
    if (!m_holding || !key || !watched->isWidgetType() || QApplication::activeModalWidget())
        return false;
    m_keys.push_back(std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent *>(event->clone())));
    return true;
}
