#pragma once
// How long a typed text may be, by its use, and how texts that are still
// long are shown. An entry takes no more than its kind allows and says so
// in its tip; a label showing a stored text elides it to the width it gets,
// so a long name never widens a window past the screen.

#include <QString>

class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace textlimit {

// The longest text of each kind of entry, in characters: room for any real
// name or code, and short enough for a list column and a receipt line.
constexpr int kName = 30;     // goods names, brands, colours, size groups, card categories, holders, salespeople, rate names
constexpr int kCode = 20;     // short codes, article numbers, sizes, card numbers, barcodes
constexpr int kContact = 40;  // a holder's phone or address
constexpr int kMemo = 200;    // remarks
constexpr int kNumber = 12;   // prices, rates, quantities, scores, widths and margins typed as text
constexpr int kLine = 60;     // a head line of the receipt, a printer address, a search text

// Caps an entry at `maxChars` and says so in its tip.
void limit(QLineEdit *edit, int maxChars);
void limit(QComboBox *editable, int maxChars);
// A multi-line entry has no cap of its own: text past it is cut as typed.
void limit(QPlainTextEdit *edit, int maxChars);

// The tip an entry capped at `maxChars` shows.
QString tip(int maxChars);

// A list box whose entries may be long keeps the width of a short entry:
// its popup shows each entry whole.
void fitList(QComboBox *list);

// The label shows its text elided to its width ("…" at the end, the whole
// text in its tip) and never asks its layout for the width of a long text.
void elideLongText(QLabel *label);

// A text elided to at most `pixels` in `font`, for titles (group boxes).
QString elided(const QString &text, const QFont &font, int pixels);

} // namespace textlimit
