#include "numberkeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            // Let the edit take the focus its own way first, which places
            // the cursor, then select everything.
            static_cast<QObject *>(edit)->event(event);
            edit->selectAll();
            // A mouse click places the cursor after focusing; select again
            // once the click is done.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            return true;
        }
        return false;
    }
};

} // namespace

void selectAllOnFocus(QLineEdit *edit)
{
    edit->installEventFilter(new SelectAllOnFocus(edit));
}

NumberKeys::NumberKeys(QLineEdit *edit, KeyHandler handler)
    : QObject(edit)
    , m_handler(std::move(handler))
{
}

NumberKeys *NumberKeys::attach(QLineEdit *edit, KeyHandler handler)
{
    auto *filter = new NumberKeys(edit, std::move(handler)); // owned by the edit
    edit->installEventFilter(filter);
    selectAllOnFocus(edit);
    return filter;
}

bool NumberKeys::isAllowedText(const QString &typed)
{
    if (typed.size() != 1)
        return false;
    const QChar c = typed.at(0);
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == u'\b' || c == u'\r';
}

bool NumberKeys::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (m_handler && m_handler(key))
        return true;
    const QString typed = key->text();
    if (typed.isEmpty())
        return false; // arrows, Delete, Home: they type nothing
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return true;  // no pasting or cutting of other characters
    return !isAllowedText(typed);
}

NumberKeys::KeyHandler focusMoves(std::vector<KeyMove> moves, NumberKeys::KeyHandler otherwise)
{
    return [moves = std::move(moves), otherwise = std::move(otherwise)](QKeyEvent *key) {
        const int pressed = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
        for (const KeyMove &move : moves) {
            if (move.key == pressed) {
                move.target->setFocus();
                return true;
            }
        }
        return otherwise ? otherwise(key) : false;
    };
}
