/*
 * Rewrites the ToUnicode targets in a PDF's character maps so that a CJK radical code point
 * becomes the ideograph drawn with the same glyph. mendCjkCharacterMaps walks each
 * begincmap…endcmap block and then each bfrange and bfchar section inside it. mendSection splits a
 * section into lines, tokens finds the hex tokens of a line, and mendToken swaps a four-digit
 * radical code for the four hex digits of its ideograph. The radical-to-ideograph table is built
 * once, on first use. Every replacement keeps the token's length, so the file's byte offsets stay
 * valid.
 */
#include "pdftext.h"

#include <QFont>
#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QVector>

#include <tuple>

namespace {

constexpr uint kRadicalsFirst = 0x2E80; // CJK Radicals Supplement
constexpr uint kRadicalsLast = 0x2FDF;  // end of the Kangxi Radicals
constexpr uint kIdeographsFirst = 0x3400;
constexpr uint kIdeographsLast = 0x9FFF;

// Only code points of the two radical blocks are ever rewritten.
bool isRadical(uint c)
{
    return c >= kRadicalsFirst && c <= kRadicalsLast;
}

// For every radical: the ideograph it stands for. Unicode's compatibility
// form gives it for the Kangxi radicals; for the others, the ideograph the
// receipt font draws with the same glyph.
QHash<uint, uint> buildRadicalTable()
{
    QHash<uint, uint> table;
    QString radicals;
    for (uint c = kRadicalsFirst; c <= kRadicalsLast; ++c)
        radicals.append(QChar(char16_t(c)));
    // Font pass: each radical the font draws with a real glyph (index 0 is the missing glyph) is
    // keyed by that glyph. The first ideograph in code point order that shares the glyph wins,
    // because a radical already in the table is skipped. If the font cannot be loaded, this pass
    // adds nothing.
    const QRawFont font = QRawFont::fromFont(QFont(QStringLiteral("Noto Serif CJK SC")));
    if (font.isValid()) {
        const QVector<quint32> glyphs = font.glyphIndexesForString(radicals);
        QHash<quint32, uint> radicalOfGlyph;
        for (int i = 0; i < glyphs.size(); ++i)
            if (glyphs.at(i) != 0)
                radicalOfGlyph.insert(glyphs.at(i), kRadicalsFirst + uint(i));
        QString ideographs;
        for (uint c = kIdeographsFirst; c <= kIdeographsLast; ++c)
            ideographs.append(QChar(char16_t(c)));
        const QVector<quint32> ideographGlyphs = font.glyphIndexesForString(ideographs);
        for (int i = 0; i < ideographGlyphs.size(); ++i) {
            const auto radical = radicalOfGlyph.constFind(ideographGlyphs.at(i));
            if (radical != radicalOfGlyph.constEnd() && !table.contains(*radical))
                table.insert(*radical, kIdeographsFirst + uint(i));
        }
    }
    // This pass runs second. Where a radical's compatibility form is one non-radical character, it
    // overwrites the font's guess. A radical whose form stays a radical keeps the font's entry, if
    // there is one.
    for (uint c = kRadicalsFirst; c <= kRadicalsLast; ++c) {
        const QString compatible = QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_KC);
        if (compatible.size() == 1 && !isRadical(compatible.at(0).unicode()))
            table.insert(c, compatible.at(0).unicode());
    }
    return table;
}

const QHash<uint, uint> &radicalTable()
{
    // Built on the first call only, since the font pass scans about 27,600 ideographs. A
    // function-local static is initialized once, even across threads.
    static const QHash<uint, uint> table = buildRadicalTable();
    return table;
}

// The hex tokens <....> of a line: offsets of their first digit and lengths.
struct Token {
    qsizetype at;
    qsizetype length;
};

QVector<Token> tokens(const QByteArray &text, qsizetype from, qsizetype to)
{
    QVector<Token> found;
    for (qsizetype i = from; i < to; ++i) {
        if (text.at(i) != '<')
            continue;
        const qsizetype close = text.indexOf('>', i);
        // A '<' with no '>' before the line's end stops the scan for that line. Setting i to close
        // skips past the whole token.
        if (close < 0 || close > to)
            break;
        found.append({i + 1, close - i - 1});
        i = close;
    }
    return found;
}

void mendToken(QByteArray &pdf, const Token &token)
{
    // Only targets of exactly four hex digits are handled. Longer targets and non-hex text are
    // left as they are.
    if (token.length != 4)
        return;
    bool ok = false;
    const uint code = pdf.mid(token.at, 4).toUInt(&ok, 16);
    if (!ok || !isRadical(code))
        return;
    const auto ideograph = radicalTable().constFind(code);
    // A value above 0xFFFF would need more digits and shift the file, so it is skipped.
    if (ideograph == radicalTable().constEnd() || *ideograph > 0xFFFF)
        return;
    // Upper-cased and zero-padded to four digits: 0x79BE becomes "79BE".
    const QByteArray hex = QByteArray::number(*ideograph, 16).toUpper().rightJustified(4, '0');
    pdf.replace(token.at, 4, hex); // the same length: no offset in the file moves
}

// Mends the targets of one bfrange or bfchar section.
void mendSection(QByteArray &pdf, qsizetype from, qsizetype to, bool ranges)
{
    // Each line is handled on its own. In a bfrange line with '[', every token after the bracket
    // is an explicit target and is mended; the source codes before it are not. A three-token range
    // whose low and high codes are equal covers one code, so its third token is mended. Other
    // ranges are left untouched. In bfchar, a two-token line is source then target.
    qsizetype line = from;
    while (line < to) {
        qsizetype end = pdf.indexOf('\n', line);
        if (end < 0 || end > to)
            end = to;
        const QVector<Token> t = tokens(pdf, line, end);
        // The bracket counts only when it falls before this line's end.
        const qsizetype bracket = pdf.indexOf('[', line);
        if (ranges && bracket >= 0 && bracket < end) {
            for (const Token &token : t)
                if (token.at > bracket)
                    mendToken(pdf, token);
        } else if (ranges && t.size() == 3 && pdf.mid(t[0].at, t[0].length) == pdf.mid(t[1].at, t[1].length)) {
            mendToken(pdf, t[2]); // a range of one code
        } else if (!ranges && t.size() == 2) {
            mendToken(pdf, t[1]);
        }
        line = end + 1;
    }
}

} // namespace

QByteArray mendCjkCharacterMaps(const QByteArray &pdf)
{
    // Works on a copy; the caller's bytes stay unchanged.
    QByteArray out = pdf;
    qsizetype pos = 0;
    while (true) {
        const qsizetype start = out.indexOf("begincmap", pos);
        if (start < 0)
            break;
        const qsizetype end = out.indexOf("endcmap", start);
        if (end < 0)
            break;
        // Within each cmap block, bfrange sections are mended first, then bfchar sections. A
        // section whose closing keyword is missing or lies past endcmap ends the search for that
        // kind in this block.
        for (const auto &[open, close, ranges] :
             {std::tuple{"beginbfrange", "endbfrange", true}, std::tuple{"beginbfchar", "endbfchar", false}}) {
            qsizetype at = start;
            while ((at = out.indexOf(open, at)) >= 0 && at < end) {
                const qsizetype stop = out.indexOf(close, at);
                if (stop < 0 || stop > end)
                    break;
                mendSection(out, at, stop, ranges);
                at = stop;
            }
        }
        // The next block is searched from this block's endcmap on.
        pos = end;
    }
    return out;
}

bool mendCjkCharacterMapsInFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pdf = in.readAll();
    in.close();
    const QByteArray mended = mendCjkCharacterMaps(pdf);
    // A file that needs no change is not rewritten and counts as success.
    if (mended == pdf)
        return true;
    // QSaveFile replaces the original only on commit, so a failed or short write leaves the PDF as
    // it was.
    QSaveFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(mended) == mended.size() && out.commit();
}
