/*
 * Implements the form helpers. guard() runs a handler and sends any std::exception message to the
 * prompter's error box. KeyRouter filters one widget's key presses through key routes, then a
 * fallback handler, then an optional character set. onKeyPress() and numberEntry() install it in
 * common shapes, and the remaining functions set fonts, build date pickers and move the focus.
 */
#include "formkit.h"

#include "funlib.h"
#include "numberinput.h"
#include "prompter.h"

#include <QDateEdit>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <exception>

namespace formkit {

// Only std::exception is caught, with what() read as UTF-8; any other thrown type passes out of
// guard.
bool guard(Prompter &prompter, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        prompter.error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

KeyRouter::KeyRouter(QWidget *target, std::vector<Route> routes, Handler otherwise)
    : QObject(target)
    , m_routes(std::move(routes))
    , m_otherwise(std::move(otherwise))
{
}

KeyRouter *KeyRouter::install(QWidget *target, std::vector<Route> routes, Handler otherwise)
{
    // Parented to the target, so it is deleted with it. Installing a second router on the same
    // widget adds another filter, and Qt gives events to the most recently installed filter first.
    auto *router = new KeyRouter(target, std::move(routes), std::move(otherwise)); // owned by the target
    target->installEventFilter(router);
    return router;
}

// Returns itself so the call can follow install(), as numberEntry does.
KeyRouter *KeyRouter::typing(const QString &allowed)
{
    m_allowed = allowed;
    return this;
}

// Checks run in order: routes (only when no modifier other than the keypad one is held), then the
// otherwise handler, then the character filter. Keypad Enter is mapped to Return, so a Key_Return
// route catches both keys.
bool KeyRouter::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        const int pressed = key->key() == Qt::Key_Enter ? int(Qt::Key_Return) : key->key();
        for (const Route &route : m_routes) {
            if (route.key == pressed) {
                route.action();
                return true;
            }
        }
    }
    if (m_otherwise && m_otherwise(key))
        return true;
    if (m_allowed.isEmpty())
        return false;
    // Only typed characters are checked: Tab, arrows, Delete and the
    // editing shortcuts (Ctrl+A, C, V) type none and pass.
    const QString typed = key->text();
    // For example, typing 'a' into a kSignedNumber entry is consumed here and never reaches the
    // edit, while '5' or Ctrl+V passes.
    if (typed.isEmpty() || !typed.at(0).isPrint()
        || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    return !isNumberKeyText(typed, m_allowed);
}

void onKeyPress(QWidget *widget, KeyRouter::Handler handler)
{
    KeyRouter::install(widget, {}, std::move(handler));
}

KeyRouter *numberEntry(QLineEdit *edit, std::vector<KeyRouter::Route> routes, const QString &allowed,
                       KeyRouter::Handler otherwise)
{
    selectAllOnFocus(edit);
    return KeyRouter::install(edit, std::move(routes), std::move(otherwise))->typing(allowed);
}

bool isNumberKeyText(const QString &typed, const QString &allowed)
{
    // Texts of several characters, such as a whole input-method commit, are rejected outright.
    if (typed.size() != 1)
        return false;
    // A full-width digit or point from a Chinese input method counts as its
    // ASCII form.
    const QChar c = fun_lib::ascii_number_text(typed).at(0);
    // Backspace and carriage return are accepted whatever `allowed` holds.
    return allowed.contains(c) || c == u'\b' || c == u'\r';
}

QFont sized(QFont font, int pixels, bool bold)
{
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setPixelSize(QWidget *widget, int pixels, bool bold)
{
    widget->setFont(sized(widget->font(), pixels, bold));
}

namespace {

// A picker that Tab leaves at once.
class DayPicker : public QDateEdit {
public:
    using QDateEdit::QDateEdit;

protected:
    // Calls the spin box base directly, skipping QDateEdit's own handling, so Tab follows the
    // ordinary focus chain instead of walking the date sections.
    bool focusNextPrevChild(bool next) override { return QAbstractSpinBox::focusNextPrevChild(next); }
};

} // namespace

QDateEdit *datePicker(QWidget *parent, const char *name, DateLook look)
{
    if (look == DateLook::Iso) {
        auto *picker = named(new QDateEdit(parent), name);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return picker;
    }
    auto *picker = named(new DayPicker(parent), name);
    picker->setCalendarPopup(true);
    // The short date format of the system, always with the whole year, so a
    // typed date never lands in another century.
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    // For example, "M/d/yy" becomes "M/d/yyyy"; a format that already contains yyyy is left alone.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    picker->setDisplayFormat(format);
    setPixelSize(picker, kEntryPixels);
    return picker;
}

void focusEdit(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}

bool isFrontPage(const QWidget *page)
{
    // Visibility relative to the window is true for the page in front of its stack even before the
    // window itself is shown.
    return page->isVisibleTo(page->window());
}

} // namespace formkit
