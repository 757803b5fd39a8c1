#pragma once
// The one kit every form of the program builds its controls with: how a
// handler runs, how keys are routed and filtered, the font of titles and
// entries, and the date picker.
//
// Handlers: a handler named after its control (fb2Click, e2KeyPress) runs
// its own body through guard(), so a handler called directly (a test, a key
// route, another handler) reports an error exactly as it does on a click.

#include "objectname.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class Prompter;
class QDateEdit;
class QFont;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace formkit {

using ::named;

// Runs a handler body; an error it raises goes to the standard error box and
// ends it. False when the body stopped on an error.
bool guard(Prompter &prompter, const std::function<void()> &body);

// Return and the keypad Enter.
bool isEnter(const QKeyEvent *key);

// The characters a number entry takes besides Backspace and Enter.
inline const QString kSignedNumber = QStringLiteral("0123456789.-");
inline const QString kUnsignedNumber = QStringLiteral("0123456789.");

// The one key router of a control: the routes act on their key (Qt::Key_Return
// stands for both Enter keys) when no modifier but the keypad one is held;
// `otherwise` sees every other key press first and consumes it by returning
// true; with a character set the typed characters outside it are dropped
// (Backspace, Enter, Tab, Escape, keys that type nothing and Ctrl/Alt/Meta
// shortcuts pass). Owned by the control.
class KeyRouter : public QObject {
public:
    struct Route {
        int key;
        std::function<void()> action;
    };
    using Handler = std::function<bool(QKeyEvent *)>;

    static KeyRouter *install(QWidget *target, std::vector<Route> routes, Handler otherwise = {});
    // Lets only the characters of `allowed` be typed into the control.
    KeyRouter *typing(const QString &allowed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyRouter(QWidget *target, std::vector<Route> routes, Handler otherwise);

    std::vector<Route> m_routes;
    Handler m_otherwise;
    QString m_allowed; // empty: any character
};

// Runs `handler` on every key press of `widget` before the widget sees it;
// a handler returning true consumes the key (a key router without routes).
void onKeyPress(QWidget *widget, KeyRouter::Handler handler);

// The number filter: only the characters of `allowed` are typed into the
// edit (see KeyRouter) besides the keys of `routes`, and its text is
// selected whenever it gets the focus.
KeyRouter *numberEntry(QLineEdit *edit, std::vector<KeyRouter::Route> routes = {},
                       const QString &allowed = kSignedNumber, KeyRouter::Handler otherwise = {});
// True for a typed text of one character that a number entry with the
// character set `allowed` takes (Backspace and Enter included); a full-width
// digit or point counts as its ASCII form.
bool isNumberKeyText(const QString &typed, const QString &allowed = kSignedNumber);

// A font at another pixel size (and weight), and a widget set in it.
QFont sized(QFont font, int pixels, bool bold = false);
void setPixelSize(QWidget *widget, int pixels, bool bold = false);

// The entry font's size: the edits and pickers a cashier types into.
constexpr int kEntryPixels = 20;

// How a date picker shows its date.
enum class DateLook {
    Iso,        // yyyy-MM-dd; Tab walks the year, month and day parts
    ShortEntry, // the system's short date with the whole year, in the entry
                // font; Tab leaves for the next control, as everywhere else on
                // the counter (the parts are reached by typing and the arrows)
};

// A date picker with a calendar pop-up.
QDateEdit *datePicker(QWidget *parent, const char *name, DateLook look = DateLook::Iso);

// Puts the focus on an edit with its text selected, so typing replaces it.
void focusEdit(QLineEdit *edit);

// True when `page` is the page in front of its window's page control (or
// would be once the window shows).
bool isFrontPage(const QWidget *page);

} // namespace formkit
