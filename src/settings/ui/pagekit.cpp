/*
 * Implements the shared page helpers: hooks that route a control's events to a function, the
 * refusal display, grid column and label builders, the rate check and the mode captions. Both hook
 * classes are QObjects parented to the control they watch, so the control deletes them and they
 * need no other owner.
 */
#include "pagekit.h"

#include "datagrid.h"
#include "funlib.h"
#include "prompter.h"
#include "rates.h"
#include "shell.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace pagekit {

namespace {

// Hands the events of one control to a function; owned by the control.
class EventHook : public QObject {
public:
    // Installing itself as the widget's filter lets the handler see each event before the widget
    // does.
    EventHook(QWidget *widget, std::function<bool(QEvent *)> handler)
        : QObject(widget)
        , m_handler(std::move(handler))
    {
        widget->installEventFilter(this);
    }

protected:
    // The handler's result decides whether the event is swallowed; the watched object is ignored
    // since each hook serves one widget.
    bool eventFilter(QObject *, QEvent *event) override { return m_handler(event); }

private:
    std::function<bool(QEvent *)> m_handler;
};

} // namespace

// Only a left-button double click runs the handler and is swallowed; every other event,
// right-button double clicks included, reaches the widget.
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

// The hook always returns false, so the widget still gets its own focus-out after the handler has
// run.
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

namespace {

// Installed by onLeave; unlike EventHook it sorts focus-outs by their reason before calling back,
// and never swallows any event.
class LeaveWatch : public QObject {
public:
    LeaveWatch(QObject *parent, std::function<void()> leaving)
        : QObject(parent), m_leaving(std::move(leaving)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(watched);
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A box shown from the edit's own checks takes the focus away
            // for a moment; that is no leaving.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_leaving();
        }
        return false;
    }

private:
    std::function<void()> m_leaving;
};

} // namespace

// The title is decoded as UTF-8 and the field as Latin-1; vertical centring is always added, so
// the default AlignLeft gives left and vertically centred.
GridColumn column(const char *field, const char *title, int width, Qt::Alignment alignment)
{
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.alignment = alignment | Qt::AlignVCenter;
    return c;
}

// The colour goes through the palette's WindowText role; a pixelSize of 0 or less keeps the
// inherited size, and bold is always set, so false clears an inherited bold.
QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent, int pixelSize, bool bold)
{
    auto *label = new QLabel(text, parent);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    QFont font = label->font();
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

QLabel *note(const QString &text, QWidget *parent)
{
    auto *label = colouredLabel(text, QColor(128, 128, 128), parent);
    label->setWordWrap(true);
    return label;
}

// The text is compared trimmed, so a text differing from the checked one only by surrounding
// spaces is not rewritten. The above-one message is shown in both modes and is judged on the
// checked text.
void checkRate(Shell &shell, QLineEdit *edit, const QString &aboveOneMessage, RateCheck when)
{
    const QString checked = Rates::checkedText(edit->text());
    if (when == RateCheck::Using && checked != edit->text().trimmed())
        edit->setText(checked);
    if (Rates::isAboveOne(checked))
        shell.prompter.message(aboveOneMessage);
}

void onLeave(QLineEdit *edit, std::function<void()> leaving)
{
    // The watcher is parented to the edit, so it is deleted with it.
    edit->installEventFilter(new LeaveWatch(edit, std::move(leaving)));
}

// Adding never switches modify off: after cancelling a change on a list with records modify comes
// back on, while on an empty list it keeps whatever state it had.
void showMode(const ModeControls &controls, Mode mode, bool hasRecords)
{
    if (mode == Mode::Modifying) {
        controls.state->setText(QStringLiteral("修改记录.."));
        controls.deleteOrCancel->setText(QStringLiteral("取消"));
        controls.modify->setEnabled(false);
        return;
    }
    controls.state->setText(QStringLiteral("记录添加.."));
    controls.deleteOrCancel->setText(QStringLiteral("删除"));
    if (hasRecords)
        controls.modify->setEnabled(true);
}

} // namespace pagekit
