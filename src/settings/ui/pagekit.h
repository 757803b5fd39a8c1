#pragma once
// Small pieces the settings pages share: key and double-click hooks on
// controls, the key filter of number entries, named controls and the way a
// refused entry is shown.

#include "objectname.h"
#include "shell.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

class QEvent;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace pagekit {

using ::named;

// Connects a signal to a handler of a page; an error the handler raises is
// shown in the standard error box and ends that handler only.
template <typename Sender, typename Signal, typename Page>
void connectHandler(Sender *sender, Signal signal, Page *page, void (Page::*handler)(), Prompter &prompter)
{
    QObject::connect(sender, signal, page, [page, handler, &prompter] {
        runHandler(prompter, [page, handler] { (page->*handler)(); });
    });
}

// The 20-pixel font of the entry edits.
QFont entryFont(const QWidget *widget);

// Return and the keypad Enter.
bool isEnter(const QKeyEvent *key);

// Runs `handler` on every key press of `widget` before the widget sees it;
// a handler returning true consumes the key.
void onKeyPress(QWidget *widget, std::function<bool(QKeyEvent *)> handler);
// Enter (either key) in the widget runs `action` and goes no further.
void onEnter(QWidget *widget, std::function<void()> action);
// Runs `handler` on a double click with the left button on `widget`.
void onDoubleClick(QWidget *widget, std::function<void()> handler);

// Runs `handler` when `widget` loses the focus.
void onFocusOut(QWidget *widget, std::function<void()> handler);

// Lets only the characters of `allowed` through as typed text. Control keys
// (Backspace, Enter, Tab, Escape), keys that type nothing (arrows, Delete)
// and shortcuts (Ctrl+A, Ctrl+C, Ctrl+V) pass.
void allowOnlyChars(QLineEdit *edit, const QString &allowed);

// Shows a refusal and hands the entry back to the user: the message, then
// the entry's text selected and the focus in it.
void showRefusal(Prompter &prompter, const QString &message, QLineEdit *entry);

// True when `page` is the page in front of its window's page control (or
// would be once the window shows).
bool isFrontPage(const QWidget *page);

} // namespace pagekit
