#pragma once
// Small pieces the settings pages share: key and double-click hooks on
// controls, the key filter of number entries, named controls and the way a
// refused entry is shown.

#include "formkit.h"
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
        formkit::guard(prompter, [page, handler] { (page->*handler)(); });
    });
}

// Runs `handler` on a double click with the left button on `widget`.
void onDoubleClick(QWidget *widget, std::function<void()> handler);

// Runs `handler` when `widget` loses the focus.
void onFocusOut(QWidget *widget, std::function<void()> handler);

// Shows a refusal and hands the entry back to the user: the message, then
// the entry's text selected and the focus in it.
void showRefusal(Prompter &prompter, const QString &message, QLineEdit *entry);

} // namespace pagekit
