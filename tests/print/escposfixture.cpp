/*
 * Turns ESC/POS bytes into a PrintedStream in a single pass. Text bytes are collected raw for the
 * current line and converted with fun_lib::from_gbk only when the line ends, together with its
 * bold runs and double-size flag. Bold and size modes persist across lines; per-line state is
 * reset by endLine. Raster commands become QImages, known commands are logged as event names in
 * order, and anything else goes to unknown as hex. The PrintedLine and PrintedStream helpers then
 * query the result by columns, text or stacked image.
 */
#include "escposfixture.h"

#include "funlib.h"

#include <QPainter>

namespace {

// One column for an ASCII code point and two for any other, so "A中" is 3; toUcs4 makes a surrogate
// pair count once.
int columnsOf(const QString &text)
{
    int columns = 0;
    for (char32_t c : text.toUcs4())
        columns += c < 0x80 ? 1 : 2;
    return columns;
}

} // namespace

int PrintedLine::endColumn(const QString &piece) const
{
    const qsizetype at = text.indexOf(piece);
    if (at < 0)
        return -1;
    // Only the first occurrence counts: in "ab中x" the piece "中" ends at column 4.
    return columnsOf(text.left(at + piece.size()));
}

int PrintedLine::columns() const
{
    return columnsOf(text);
}

QStringList PrintedStream::texts() const
{
    QStringList out;
    for (const PrintedLine &l : lines)
        out << l.text;
    return out;
}

// The pointer points into lines and stays valid only while the stream is not changed.
const PrintedLine *PrintedStream::line(const QString &containing) const
{
    for (const PrintedLine &l : lines)
        if (l.text.contains(containing))
            return &l;
    return nullptr;
}

QImage PrintedStream::image() const
{
    int width = 0, height = 0;
    for (const QImage &i : images) {
        width = std::max(width, i.width());
        height += i.height();
    }
    // At least 1 x 1, so a stream with no images still gives a white image.
    QImage all(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    all.fill(Qt::white);
    QPainter painter(&all);
    int y = 0;
    for (const QImage &i : images) {
        painter.drawImage(0, y, i);
        y += i.height();
    }
    return all;
}

PrintedStream decodeEscPos(const QByteArray &bytes)
{
    PrintedStream out;
    QByteArray text;       // GB18030 bytes of the line so far
    QByteArray boldPiece;
    bool bold = false;
    bool doubleSize = false;
    bool lineDouble = false; // some text of the line printed in double size
    QStringList boldPieces;
    // Reads past the end as 0, so a cut-short command gets zeros for its missing arguments.
    auto at = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes.at(i)) : uchar(0); };
    // Every ESC E and every line end closes the current bold run, so each run becomes its own
    // piece.
    auto endBold = [&] {
        if (!boldPiece.isEmpty())
            boldPieces << fun_lib::from_gbk(boldPiece);
        boldPiece.clear();
    };
    auto endLine = [&] {
        endBold();
        out.lines.append({fun_lib::from_gbk(text), lineDouble, boldPieces});
        lineDouble = false;
        out.events << QStringLiteral("line");
        text.clear();
        boldPieces.clear();
    };

    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = at(i);
        if (b == 0x1B) { // ESC
            switch (at(i + 1)) {
            case '@':
                out.events << QStringLiteral("init");
                i += 2;
                continue;
            case 'E':
                endBold();
                bold = at(i + 2) & 1;
                i += 3;
                continue;
            case 'd':
                // A feed first closes pending text as a line; with none it only logs "feed".
                if (!text.isEmpty())
                    endLine();
                out.events << QStringLiteral("feed");
                i += 3;
                continue;
            case 'p':
                out.events << QStringLiteral("drawer");
                i += 5;
                continue;
            default:
                break;
            }
        } else if (b == 0x1C) { // FS
            if (at(i + 1) == '&') {
                out.events << QStringLiteral("chinese");
                i += 2;
                continue;
            }
            if (at(i + 1) == '!') {
                // Any nonzero size byte counts as double size, for FS ! and GS ! alike.
                doubleSize = at(i + 2) != 0;
                i += 3;
                continue;
            }
        } else if (b == 0x1D) { // GS
            if (at(i + 1) == '!') {
                doubleSize = at(i + 2) != 0;
                i += 3;
                continue;
            }
            if (at(i + 1) == 'V') {
                out.events << QStringLiteral("cut");
                // A mode of 65 or more carries one extra byte.
                i += (at(i + 2) >= 65) ? 4 : 3;
                continue;
            }
            if (at(i + 1) == 'v' && at(i + 2) == '0') {
                // After GS v 0 and a mode byte come width in bytes and row count, low byte first;
                // width 2 and 3 rows give a 16 x 3 image from 6 data bytes.
                const int widthBytes = at(i + 4) | (at(i + 5) << 8);
                const int rows = at(i + 6) | (at(i + 7) << 8);
                QImage image(widthBytes * 8, rows, QImage::Format_RGB32);
                image.fill(Qt::white);
                qsizetype p = i + 8;
                for (int y = 0; y < rows; ++y)
                    for (int x = 0; x < widthBytes; ++x, ++p)
                        for (int bit = 0; bit < 8; ++bit)
                            if (at(p) & (0x80 >> bit))
                                image.setPixel(x * 8 + bit, y, qRgb(0, 0, 0));
                out.images << image;
                out.events << QStringLiteral("image");
                i = p;
                continue;
            }
        } else if (b == 0x0A) {
            // A line feed always ends a line, so a bare one adds an empty PrintedLine.
            endLine();
            ++i;
            continue;
        } else if (b >= 0x20 || b == 0x09) {
            // Every byte of a GB18030 multibyte character is at least 0x20, so it passes here and
            // stays raw until the line ends.
            text.append(char(b));
            lineDouble = lineDouble || doubleSize;
            if (bold)
                boldPiece.append(char(b));
            ++i;
            continue;
        }
        // Logs this byte and up to two after it, then moves on one byte, so those following bytes
        // are decoded again.
        out.unknown << bytes.mid(i, 3).toHex(' ');
        ++i;
    }
    // Text after the last line feed still becomes a line.
    if (!text.isEmpty())
        endLine();
    return out;
}
