/*
 * Keyboard helpers for the counter's number edits and buttons. attach puts a NumberTextValidator
 * on an edit and hands it to the form kit's signed-number entry, together with an optional key
 * handler; focusMoves builds such a handler from key-to-widget pairs plus a fallback. clickAtOnce
 * installs a filter that turns a shortcut into an immediate click. Key handlers use changesText to
 * refuse edits.
 */
#include "numberkeys.h"

#include "formkit.h"
#include "funlib.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcutEvent>
#include <QTimer>

namespace {

class ClickAtOnce : public QObject {
public:
    using QObject::QObject;

protected:
    // Every unambiguous shortcut event is consumed, even when the button is disabled, so Qt's own
    // delayed click does not run. An ambiguous one returns false and is left to Qt.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut || static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (button->isEnabled())
            button->click();
        return true;
    }
};

bool isShortcutKey(const QKeyEvent *key)
{
    return key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

void clickAtOnce(QAbstractButton *button)
{
    button->installEventFilter(new ClickAtOnce(button));
}

formkit::KeyRouter *NumberKeys::attach(QLineEdit *edit, KeyHandler handler)
{
    edit->setValidator(new NumberTextValidator(edit));
    return formkit::numberEntry(edit, {}, formkit::kSignedNumber, std::move(handler));
}

QValidator::State NumberTextValidator::validate(QString &input, int &pos) const
{
    Q_UNUSED(pos);
    // Full-width digits and points show as what they count as.
    input = fun_lib::ascii_number_text(input);
    // Each character is checked on its own, so one bad character rejects the whole text instead of
    // being dropped. Backspace and carriage return are refused here even though the key filter
    // lets them through as keys.
    for (const QChar c : std::as_const(input)) {
        if (!formkit::isNumberKeyText(QString(c)) || c == u'\b' || c == u'\r')
            return Invalid;
    }
    return Acceptable;
}

bool changesText(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return true;
    if (isShortcutKey(key))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return false;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        return !key->text().isEmpty();
    }
}

NumberKeys::KeyHandler focusMoves(std::vector<KeyMove> moves, NumberKeys::KeyHandler otherwise)
{
    return [moves = std::move(moves), otherwise = std::move(otherwise)](QKeyEvent *key) {
        // Keypad Enter is mapped to Return, so a move listed for Qt::Key_Return fires for either
        // key. The first matching move wins and consumes the key; unmatched keys go to the
        // fallback, or pass when there is none.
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
