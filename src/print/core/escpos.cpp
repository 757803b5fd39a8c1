/*
 * Turns a receipt layout into ESC/POS bytes for a thermal printer. textLines walks each band run,
 * groups visible elements whose tops lie close into rows, and converts millimetres to character
 * columns; setRow then places the row's pieces so they do not overlap. escPosText writes those
 * lines as GB18030 text, with bold and double-size commands around it. escPosImage instead renders
 * the layout to an image sized to the printer's dots and sends it as raster stripes. Both hand one
 * copy's bytes to escPosJob, which adds the reset, feeds, cuts and drawer pulse.
 */
#include "escpos.h"

#include "funlib.h"
#include "receiptrenderer.h"

#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace {

constexpr char ESC = 0x1B;
constexpr char FS = 0x1C;
constexpr char GS = 0x1D;
constexpr char LF = 0x0A;

// Texts of at least this size print in double width and height.
constexpr double kLargeType = 12.0;
// Element tops closer than this (mm) share a printed row.
constexpr double kRowTolerance = 1.6;
// Rows of a raster image per GS v 0 command.
constexpr int kStripeRows = 128;

// Each int is narrowed to one char, so callers keep values within 0-255; feed clamps its count for
// this reason.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

int columnsOfCodePoint(char32_t c)
{
    // Any code point outside ASCII counts two columns; cutToColumns measures with this, one code
    // point at a time.
    return c < 0x80 ? 1 : 2;
}

// A text element of a row with its wanted start column.
struct RowItem {
    // May be negative or past the paper edge; setRow clamps it.
    int wanted = 0;
    QString text;
    bool bold = false;
};

QString ruleFor(const LayoutElement &line, int columns)
{
    // A dotted rule has blanks in the odd columns, so it reads "- - -" or "= = =".
    const QChar mark = line.doubleLine ? QLatin1Char('=') : QLatin1Char('-');
    QString rule;
    for (int i = 0; i < columns; ++i)
        rule.append(line.dotted && i % 2 == 1 ? QLatin1Char(' ') : mark);
    return rule;
}

// Sets the row's items into printed lines. Each item wants its column; an
// item that would run into the next one moves left first (so amounts keep
// their right edges and the captions before them give way), then anything
// still overlapping moves right, a blank apart. What no longer fits starts a
// new line at its wanted column; what is wider than the paper is cut.
void setRow(QVector<RowItem> items, int columns, bool doubleSize, QVector<TextLine> &out)
{
    // A stable sort keeps the layout order for items that want the same column.
    std::stable_sort(items.begin(), items.end(), [](const RowItem &a, const RowItem &b) { return a.wanted < b.wanted; });
    const int n = int(items.size());
    QVector<int> start(n), width(n);
    for (int i = 0; i < n; ++i) {
        // Eliding first makes every width fit the paper, so the clamp range below is never empty.
        if (escpos::columnsOf(items[i].text) > columns)
            items[i].text = escpos::elideToColumns(items[i].text, columns);
        width[i] = escpos::columnsOf(items[i].text);
        start[i] = std::clamp(items[i].wanted, 0, columns - width[i]);
    }
    // Left pass, from the right: 32 columns, a caption of width 4 wanting 24 and an amount of
    // width 6 wanting 26. The caption moves to min(24, 26 - 1 - 4) = 21, and the amount then stays
    // at max(26, 21 + 4 + 1) = 26.
    for (int i = n - 2; i >= 0; --i)
        start[i] = std::max(0, std::min(start[i], start[i + 1] - 1 - width[i]));
    // The right pass can push items past the paper edge; the loop below breaks those onto new
    // lines.
    for (int i = 1; i < n; ++i)
        start[i] = std::max(start[i], start[i - 1] + width[i - 1] + 1);

    TextLine line;
    line.doubleSize = doubleSize;
    int cursor = 0;
    for (int i = 0; i < n; ++i) {
        int at = std::max(start[i], cursor);
        // A line that is still empty always takes the item, so a single item is never dropped.
        if (at + width[i] > columns && !line.pieces.isEmpty()) {
            out.append(line);
            line.pieces.clear();
            // The new line restarts at the clamped wanted column, not the shifted start.
            at = std::clamp(items[i].wanted, 0, columns - width[i]);
        }
        line.pieces.append({at, items[i].text, items[i].bold});
        cursor = at + width[i] + 1;
    }
    if (!line.pieces.isEmpty())
        out.append(line);
}

} // namespace

namespace escpos {

QByteArray initialise() { return bytes({ESC, '@'}); }
QByteArray chineseOn() { return bytes({FS, '&'}); }
QByteArray bold(bool on) { return bytes({ESC, 'E', on ? 1 : 0}); }
// GS ! 0x11 doubles width and height of ASCII text, and FS ! 0x0C does the same for Chinese
// characters.
QByteArray doubleSize(bool on) { return bytes({GS, '!', on ? 0x11 : 0x00, FS, '!', on ? 0x0C : 0x00}); }
// ESC d takes one byte, hence the clamp to 0-255.
QByteArray feed(int lines) { return bytes({ESC, 'd', std::clamp(lines, 0, 255)}); }
QByteArray cut() { return bytes({GS, 'V', 66, 0}); }
QByteArray openDrawer() { return bytes({ESC, 'p', 0, 25, 250}); }

QByteArray raster(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    // Pixels are rounded up to whole bytes: 384 dots give 48.
    const int widthBytes = (gray.width() + 7) / 8;
    QByteArray out;
    for (int top = 0; top < gray.height(); top += kStripeRows) {
        const int rows = std::min(kStripeRows, gray.height() - top);
        // Mode 0, then the width in bytes and the row count, each as low byte then high byte.
        out += bytes({GS, 'v', '0', 0, widthBytes & 0xFF, widthBytes >> 8, rows & 0xFF, rows >> 8});
        for (int y = top; y < top + rows; ++y) {
            const uchar *line = gray.constScanLine(y);
            for (int b = 0; b < widthBytes; ++b) {
                uchar packed = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = b * 8 + bit;
                    // A pixel darker than mid gray (below 128) prints black, with the leftmost
                    // pixel in the top bit; padding bits past the image width stay blank.
                    if (x < gray.width() && line[x] < 128)
                        packed |= uchar(0x80 >> bit);
                }
                out.append(char(packed));
            }
        }
    }
    return out;
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

int columnsOf(const QString &text)
{
    return fun_lib::text_columns(text);
}

QString cutToColumns(const QString &text, int columns)
{
    QString out;
    int used = 0;
    // Going by UCS-4 keeps a surrogate pair whole.
    for (char32_t c : text.toUcs4()) {
        const int width = columnsOfCodePoint(c);
        // Stops at the first character that does not fit, even if a later narrower one would.
        if (used + width > columns)
            break;
        used += width;
        out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

QString elideToColumns(const QString &text, int columns)
{
    if (columnsOf(text) <= columns)
        return text;
    const QString mark = QStringLiteral("…");
    const int room = columns - columnsOf(mark);
    // When the mark alone fills the width, the text is cut plainly without it.
    return room > 0 ? cutToColumns(text, room) + mark : cutToColumns(text, columns);
}

} // namespace escpos

QString TextLine::plain() const
{
    QString out;
    int cursor = 0;
    for (const Piece &piece : pieces) {
        // Pieces are padded from the previous piece's end, counting double-column characters as
        // two.
        out.append(QString(piece.column - cursor, QLatin1Char(' ')));
        out.append(piece.text);
        cursor = piece.column + escpos::columnsOf(piece.text);
    }
    return out;
}

QVector<TextLine> textLines(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records, int columns)
{
    // For example, 32 columns over 48 mm printable give about 0.667 columns per mm.
    const double scale = columns / layout.page.printableWidth(); // columns per mm
    QVector<TextLine> out;
    for (const BandRun &run : bandRuns(layout, records)) {
        QVector<const LayoutElement *> elements;
        for (const LayoutElement &e : run.band->elements)
            if (e.visible)
                elements.append(&e);
        std::stable_sort(elements.begin(), elements.end(), [](const LayoutElement *a, const LayoutElement *b) {
            return a->box.top() < b->box.top();
        });

        for (int i = 0; i < elements.size();) {
            const LayoutElement *first = elements.at(i);
            // A line element is its own full-width row, never double size.
            if (first->kind == ElementKind::Line) {
                TextLine rule;
                rule.pieces.append({0, ruleFor(*first, columns), false});
                out.append(rule);
                ++i;
                continue;
            }
            // The texts whose tops lie close to this one's make one row.
            QVector<const LayoutElement *> row;
            // The distance is measured from the row's first element, not from the previous one; a
            // line element ends the row.
            while (i < elements.size() && elements.at(i)->kind != ElementKind::Line
                   && elements.at(i)->box.top() - first->box.top() < kRowTolerance)
                row.append(elements.at(i++));

            // Double size only when every text in the row is large; such a row has half the
            // columns and half the scale.
            const bool large = std::all_of(row.begin(), row.end(),
                                           [](const LayoutElement *e) { return e->fontSize >= kLargeType; });
            const int rowColumns = large ? columns / 2 : columns;
            const double rowScale = large ? scale / 2 : scale;
            QVector<RowItem> items;
            for (const LayoutElement *e : row) {
                QString text = elementText(*e, run.record);
                // maxWidth in mm becomes columns at the row's scale, rounded down.
                if (e->maxWidth > 0)
                    text = escpos::elideToColumns(text, int(std::floor(e->maxWidth * rowScale)));
                if (text.isEmpty())
                    continue;
                const int width = escpos::columnsOf(text);
                // A right-aligned box ending at 48 mm with scale 0.667 anchors at column 32; a
                // text of width 6 then wants column 26.
                int wanted = int(std::lround(e->box.left() * rowScale));
                if (e->align == TextAlign::Right)
                    wanted = int(std::lround(e->box.right() * rowScale)) - width;
                else if (e->align == TextAlign::Centre)
                    wanted = int(std::lround(e->box.center().x() * rowScale - width / 2.0));
                items.append({wanted, text, e->bold});
            }
            // A row whose texts are all empty prints no line.
            if (!items.isEmpty())
                setRow(items, rowColumns, large, out);
        }
    }
    return out;
}

QByteArray escPosJob(const QByteArray &copy, const EscPosJob &job)
{
    QByteArray out = escpos::initialise();
    // A copy count of zero or less still prints one copy.
    for (int i = 0; i < std::max(1, job.copies); ++i) {
        out += copy;
        out += escpos::feed(4);
        if (job.cut)
            out += escpos::cut();
    }
    if (job.drawer)
        out += escpos::openDrawer();
    return out;
}

QByteArray escPosText(const ReceiptLayout &layout, const QVector<ReceiptRecord> &records, const EscPosJob &job)
{
    QByteArray copy = escpos::chineseOn();
    for (const TextLine &line : textLines(layout, records, job.columns)) {
        if (line.doubleSize)
            copy += escpos::doubleSize(true);
        int cursor = 0;
        for (const TextLine::Piece &piece : line.pieces) {
            // The printer's double-byte characters take two columns, so padding in blanks keeps
            // the same columns as plain().
            copy += QByteArray(piece.column - cursor, ' ');
            if (piece.bold)
                copy += escpos::bold(true);
            copy += escpos::encode(piece.text);
            if (piece.bold)
                copy += escpos::bold(false);
            cursor = piece.column + escpos::columnsOf(piece.text);
        }
        if (line.doubleSize)
            copy += escpos::doubleSize(false);
        copy += LF;
    }
    return escPosJob(copy, job);
}

QByteArray escPosImage(const ReceiptRenderer &renderer, const EscPosJob &job)
{
    const double printable = renderer.layout().page.width - renderer.margins().left() - renderer.margins().right();
    // For example, 48 mm printable over 384 dots gives 8 dots per mm.
    const double dotsPerMm = job.dots / printable;
    QImage image = renderer.renderImage(dotsPerMm, ReceiptRenderer::Paging::Continuous);
    // Rounding in the render can leave the image a little wider than the printer, so the extra
    // width is cropped on the right.
    if (image.width() > job.dots)
        image = image.copy(0, 0, job.dots, image.height());
    return escPosJob(escpos::raster(image), job);
}
