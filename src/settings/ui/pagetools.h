#pragma once
// Small pieces the option pages share: named controls, notes, the rate key
// filter and the way a handler's error reaches the user.

#include <QColor>
#include <QFont>
#include <QString>
#include <functional>

struct GridColumn;
class QLabel;
class QLineEdit;
class QWidget;
class Shell;

namespace pagetools {

// Gives a control its layout name, so tests and accessibility find it.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A plain grid column: field, title, width in pixels and alignment.
GridColumn column(const char *field, const char *title, int width, Qt::Alignment alignment = Qt::AlignLeft);

// A label in a colour, optionally in a larger font.
QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent, int pixelSize = 0, bool bold = false);
// A grey note line.
QLabel *note(const QString &text, QWidget *parent);

// The font of a widget at another pixel size.
QFont sized(QFont font, int pixels, bool bold = false);

// Lets through only digits, ".", Backspace and Enter as typed characters;
// keys that type nothing (arrows, Delete, Tab) pass.
void acceptRateKeys(QLineEdit *edit);

// Runs a handler; an error it raises goes to the standard error box and ends it.
bool run(Shell &shell, const std::function<void()> &handler);

} // namespace pagetools

namespace pagetools {

// The rate checks of a rate entry, run on every change: a text that is not
// a number becomes "1"; a rate above 1 is pointed out with `aboveOneMessage`
// and kept.
void checkRate(Shell &shell, QLineEdit *edit, const QString &aboveOneMessage);

// Calls `leaving` when the edit loses the focus to another control of the
// program (not to a box or menu it opened itself).
void onLeave(QLineEdit *edit, std::function<void()> leaving);

} // namespace pagetools
