#pragma once
// Small pieces the settings pages share beside the form kit: connecting a
// handler, double-click and leaving hooks on controls, the way a refused
// entry is shown, plain grid columns, coloured labels and notes, and the
// rate checks.

#include "formkit.h"
#include "objectname.h"
#include "shell.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>

struct GridColumn;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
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

// A plain grid column: field, title, width in pixels and alignment.
GridColumn column(const char *field, const char *title, int width, Qt::Alignment alignment = Qt::AlignLeft);

// A label in a colour, optionally in a larger font.
QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent, int pixelSize = 0, bool bold = false);
// A grey note line.
QLabel *note(const QString &text, QWidget *parent);


// The rate checks of a rate entry. While the owner types, a rate above 1 is
// pointed out with `aboveOneMessage` and kept, and the text is left alone
// (".", "0." are on their way to ".85"). When the text is used (leaving the
// entry, adding), a text that is not a number becomes "1".
enum class RateCheck { Typing, Using };
void checkRate(Shell &shell, QLineEdit *edit, const QString &aboveOneMessage, RateCheck when);

// Calls `leaving` when the edit loses the focus to another control of the
// program (not to a box or menu it opened itself).
void onLeave(QLineEdit *edit, std::function<void()> leaving);

// Whether an entry form adds a new record or modifies the selected one.
enum class Mode { Adding, Modifying };

// The controls that show an entry form's mode: its state line, the modify
// button and the button that deletes the selected record or, while
// modifying, cancels the change.
struct ModeControls {
    QLabel *state;
    QPushButton *modify;
    QPushButton *deleteOrCancel;
};
// The captions and the modify button as the mode has them: "修改记录.." and
// "取消" while modifying (modify off); "记录添加.." and "删除" while adding,
// with modify on when there is a record to modify.
void showMode(const ModeControls &controls, Mode mode, bool hasRecords);

} // namespace pagekit
