#pragma once
// ESC/POS bytes for the cheap 58 mm thermal printers: the receipt as text in
// character columns (GB18030, the printer's Chinese mode), or as a raster
// image of the rendered layout; paper cut and cash drawer when asked.

#include "receiptbill.h"
#include "receiptlayout.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QVector>

class ReceiptRenderer;

namespace escpos {

// The command bytes, named.
QByteArray initialise();          // ESC @
QByteArray chineseOn();           // FS &
QByteArray bold(bool on);         // ESC E n
QByteArray doubleSize(bool on);   // GS ! n and FS ! n (Chinese characters)
QByteArray feed(int lines);       // ESC d n
QByteArray cut();                 // GS V 66 0: feed to the cutter, partial cut
QByteArray openDrawer();          // ESC p 0 25 250: pulse on drawer pin 2
// GS v 0: a raster image, black where the image is dark; sent in stripes
// short enough for small printer buffers.
QByteArray raster(const QImage &image);

// The printer's text encoding.
QByteArray encode(const QString &text);
// Columns a text takes on the printer: two for a Chinese (double-byte)
// character, one for ASCII.
int columnsOf(const QString &text);
// The longest start of a text that fits in `columns`.
QString cutToColumns(const QString &text, int columns);
// A text that does not fit in `columns` cut to fit with "…" at its end, so
// the reader sees that it was cut; a text that fits is left whole.
QString elideToColumns(const QString &text, int columns);

} // namespace escpos

// What the job adds around the receipt.
struct EscPosJob {
    int copies = 1;
    bool cut = false;      // cut the paper after each copy
    bool drawer = false;   // open the cash drawer once, after the last copy
    int columns = 32;      // characters of Font A on 58 mm paper
    int dots = 384;        // printable dots per line on 58 mm paper
};

// One printed text line: its pieces at their columns.
struct TextLine {
    struct Piece {
        int column = 0;
        QString text;
        bool bold = false;
    };
    QVector<Piece> pieces;
    bool doubleSize = false;   // columns then count double
    QString plain() const;     // the line as it reads, blanks included
};

// The layout's elements in character columns: element rows in the order of
// their tops, each element at the column of its anchor (left edge, right
// edge or centre), a row of large type (12 points and up) in double size,
// lines as rows of dashes. A text that does not fit is cut and ends in "…".
QVector<TextLine> textLines(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records, int columns);

// The receipt as ESC/POS text.
// One copy's bytes made into the job: started fresh, each copy fed (and cut),
// the drawer opened after the last when asked.
QByteArray escPosJob(const QByteArray &copy, const EscPosJob &job);

QByteArray escPosText(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records, const EscPosJob &job);
// The receipt as ESC/POS raster image, drawn as the preview shows it and
// scaled to the printer's dots.
QByteArray escPosImage(const ReceiptRenderer &renderer, const EscPosJob &job);
