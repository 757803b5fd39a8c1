#include "pagekit.h"

#include "funlib.h"

#include "prompter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace pagekit {

namespace {

// Hands the events of one control to a function; owned by the control.
class EventHook : public QObject {
public:
    EventHook(QWidget *widget, std::function<bool(QEvent *)> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

} // namespace

void onDoubleClick(QWidget *widget, std::function<void()> handler)
{
    new EventHook(widget, [handler = std::move(handler)](QEvent *event) {
        if (event->type() != QEvent::MouseButtonDblClick
            || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return false;
        handler();
        return true;
    });
}

void onFocusOut(QWidget *widget, std::function<void()> handler)
{
    new EventHook(widget, [handler = std::move(handler)](QEvent *event) {
        if (event->type() == QEvent::FocusOut)
            handler();
        return false;
    });
}

void showRefusal(Prompter &prompter, const QString &message, QLineEdit *entry)
{
    prompter.message(message);
    entry->selectAll();
    entry->setFocus();
}

} // namespace pagekit
