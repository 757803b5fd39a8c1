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

QFont entryFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(20);
    return font;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

void onKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler)
{
    new EventHook(widget, [handler = std::move(handler)](QEvent *event) {
        return event->type() == QEvent::KeyPress && handler(static_cast<QKeyEvent *>(event));
    });
}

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

void onEnter(QWidget *widget, std::function<void()> action)
{
    onKeyPress(widget, [action = std::move(action)](QKeyEvent *key) {
        if (!isEnter(key))
            return false;
        action();
        return true;
    });
}

void allowOnlyChars(QLineEdit *edit, const QString &allowed)
{
    onKeyPress(edit, [allowed](QKeyEvent *key) {
        const QString typed = key->text();
        if (typed.isEmpty() || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        // Control characters (Backspace, Enter, Tab, Escape) do their usual work.
        // A full-width digit or point counts as its ASCII form.
        if (typed.size() == 1
            && (!typed.at(0).isPrint() || allowed.contains(fun_lib::ascii_number_text(typed).at(0))))
            return false;
        return true;
    });
}

void showRefusal(Prompter &prompter, const QString &message, QLineEdit *entry)
{
    prompter.message(message);
    entry->selectAll();
    entry->setFocus();
}

bool isFrontPage(const QWidget *page)
{
    return page->isVisibleTo(page->window());
}

} // namespace pagekit
