#pragma once
// Keeps the text of a written PDF searchable. Chinese fonts draw a Kangxi
// radical (such as U+2F72) and its ideograph (禾, U+79BE) with one glyph;
// Qt's PDF writer then names the glyph by the lower code point, so copying
// or searching the PDF's text gives the radical instead of the character
// that was printed. This puts the ideograph back into the PDF's character
// maps, byte for byte in place, so nothing else in the file moves.

#include <QByteArray>
#include <QString>

QByteArray mendCjkCharacterMaps(const QByteArray &pdf);

// The same for a PDF file a printer wrote ("print to file"); false when the
// file could not be read or written back, which leaves it as it was.
bool mendCjkCharacterMapsInFile(const QString &path);
