#pragma once
// Small pieces the rates, salespeople, member-card and print pages share
// beside the settings pages' kit: grid columns, coloured labels and notes,
// the rate checks, leaving an edit, and running a handler.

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

// A plain grid column: field, title, width in pixels and alignment.
GridColumn column(const char *field, const char *title, int width, Qt::Alignment alignment = Qt::AlignLeft);

// A label in a colour, optionally in a larger font.
QLabel *colouredLabel(const QString &text, const QColor &colour, QWidget *parent, int pixelSize = 0, bool bold = false);
// A grey note line.
QLabel *note(const QString &text, QWidget *parent);

} // namespace pagetools

namespace pagetools {

// The rate checks of a rate entry. While the owner types, a rate above 1 is
// pointed out with `aboveOneMessage` and kept, and the text is left alone
// (".", "0." are on their way to ".85"). When the text is used (leaving the
// entry, adding), a text that is not a number becomes "1".
enum class RateCheck { Typing, Using };
void checkRate(Shell &shell, QLineEdit *edit, const QString &aboveOneMessage, RateCheck when);

// Calls `leaving` when the edit loses the focus to another control of the
// program (not to a box or menu it opened itself).
void onLeave(QLineEdit *edit, std::function<void()> leaving);

} // namespace pagetools
