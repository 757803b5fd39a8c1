#include "funlib.h"

#include <QDate>
#include <QTime>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <iconv.h>
#include <memory>
#include <string>
#include <system_error>

namespace fun_lib {

namespace {

// ---------------------------------------------------------------------------
// Character set conversion through glibc iconv.

struct IconvCloser {
    void operator()(void *cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
using IconvHandle = std::unique_ptr<void, IconvCloser>;

IconvHandle open_iconv(const char *to, const char *from)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    return IconvHandle(cd);
}

// Length of the UTF-8 sequence that starts with lead (1 for a stray byte).
int utf8_sequence_length(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

enum class Direction { Encode, Decode };

// Runs bytes through cd. A character the target cannot hold (Encode) becomes
// '?', as the Windows ANSI conversion writes it; a byte that starts no valid
// character (Decode) becomes U+FFFD, except 0x80, which code page 936 uses
// for the euro sign.
QByteArray run_iconv(const IconvHandle &handle, const QByteArray &input, Direction direction)
{
    auto cd = static_cast<iconv_t>(handle.get());
    QByteArray out;
    out.reserve(input.size() * 2 + 8);
    std::array<char, 512> buffer{};

    char *in = const_cast<char *>(input.constData());
    size_t in_left = static_cast<size_t>(input.size());
    while (in_left > 0) {
        char *dst = buffer.data();
        size_t dst_left = buffer.size();
        const size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
        out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - dst_left));
        if (rc != static_cast<size_t>(-1))
            continue;
        if (errno == E2BIG)
            continue;
        // EILSEQ (cannot convert here) or EINVAL (input ends mid-character).
        size_t skip = 1;
        if (direction == Direction::Encode) {
            out.append('?');
            skip = static_cast<size_t>(utf8_sequence_length(static_cast<unsigned char>(*in)));
        } else if (static_cast<unsigned char>(*in) == 0x80) {
            out.append("\xE2\x82\xAC"); // U+20AC
        } else {
            out.append("\xEF\xBF\xBD"); // U+FFFD
        }
        skip = std::min(skip, in_left);
        in += skip;
        in_left -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    }
    // Flush any shift state (none for these charsets, but harmless).
    char *dst = buffer.data();
    size_t dst_left = buffer.size();
    iconv(cd, nullptr, nullptr, &dst, &dst_left);
    out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - dst_left));
    return out;
}

QString decode_with(const char *charset, const QByteArray &bytes)
{
    const IconvHandle cd = open_iconv("UTF-8", charset);
    return QString::fromUtf8(run_iconv(cd, bytes, Direction::Decode));
}

// ---------------------------------------------------------------------------
// Pinyin initials.

struct LetterRange {
    char letter;
    qint32 low;
    qint32 high;
};

// First-level GB2312 characters are ordered by pronunciation; each row holds
// the area-position codes (area * 100 + position) of one initial. I, U and V
// begin no Mandarin syllable: their rows can never match.
constexpr std::array<LetterRange, 26> kLetterTable{{
    {'A', 1601, 1636}, {'B', 1637, 1832}, {'C', 1833, 2077}, {'D', 2078, 2273},
    {'E', 2274, 2301}, {'F', 2302, 2432}, {'G', 2433, 2593}, {'H', 2594, 2786},
    {'I', 9999, 0},    {'J', 2787, 3105}, {'K', 3106, 3211}, {'L', 3212, 3471},
    {'M', 3472, 3634}, {'N', 3635, 3722}, {'O', 3723, 3729}, {'P', 3730, 3857},
    {'Q', 3858, 4026}, {'R', 4027, 4085}, {'S', 4086, 4389}, {'T', 4390, 4557},
    {'U', 9999, 0},    {'V', 9999, 0},    {'W', 4558, 4683}, {'X', 4684, 4924},
    {'Y', 4925, 5248}, {'Z', 5249, 5589},
}};

// ---------------------------------------------------------------------------
// Decimal digits of a double.

// |value| as decimal digits without leading or trailing zeros and the
// position of the decimal point relative to them: value = 0.<digits> x
// 10^point. Zero has no digits.
struct Decimal {
    std::string digits;
    int point = 0;
};

void strip_trailing_zeros(Decimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d.point = 0;
}

// The value rounded to 15 significant digits, the precision the shop's
// numbers are shown and rounded with.
Decimal to_decimal15(double value)
{
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::scientific, 14);
    const std::string text(buf.data(), res.ptr);        // "d.ddddddddddddddde+XX"
    const auto e = text.find('e');
    Decimal d;
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.point = std::stoi(text.substr(e + 1)) + 1;
    strip_trailing_zeros(d);
    return d;
}

// Adds one unit in the last place of a digit string; returns false when
// the carry runs out of the front ("99" becomes "00").
bool increment_digits(std::string &digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return true;
        }
        *it = '0';
    }
    return false;
}

// Rounds d to `decimals` places after the point, halves away from zero.
void round_half_up(Decimal &d, int decimals)
{
    const int keep = d.point + decimals;
    if (keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up && !increment_digits(d.digits)) {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
    strip_trailing_zeros(d);
}

// Integer and fraction digit texts of d; the fraction has exactly
// `decimals` digits (d must already be rounded to that many).
std::string integer_digits(const Decimal &d)
{
    std::string s;
    for (int i = 0; i < d.point; ++i)
        s += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
    return s;
}

std::string fraction_digits(const Decimal &d, int decimals)
{
    std::string s;
    for (int i = 0; i < decimals; ++i) {
        const int idx = d.point + i;
        s += idx >= 0 && idx < static_cast<int>(d.digits.size())
                 ? d.digits[static_cast<size_t>(idx)] : '0';
    }
    return s;
}

QString non_finite_text(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool is_trimmed_away(QChar c)
{
    return c.unicode() <= 0x20;
}

// The text without leading and trailing spaces and control characters.
QString trim_blanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && is_trimmed_away(text.at(begin)))
        ++begin;
    while (end > begin && is_trimmed_away(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool is_ascii_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QByteArray pinyin_initials_gbk(const QByteArray &gbk)
{
    QByteArray out;
    out.reserve(gbk.size());
    const qsizetype n = gbk.size();
    qsizetype i = 0;
    while (i < n) {
        const int b1 = static_cast<unsigned char>(gbk.at(i));
        const int b2 = i + 1 < n ? static_cast<unsigned char>(gbk.at(i + 1)) : 0;
        if (b1 >= 160 && b2 >= 160) {
            const qint32 code = (b1 - 160) * 100 + (b2 - 160);
            for (const LetterRange &row : kLetterTable) {
                if (row.low <= code && code <= row.high) {
                    out.append(row.letter);
                    break;
                }
            }
            i += 2;
        } else {
            out.append(static_cast<char>(b1));
            ++i;
        }
    }
    return out;
}

QString pinyin_initials(const QString &text)
{
    // The result holds ASCII and untouched GBK bytes; decode it with the
    // same character set it was encoded with.
    return decode_with("GBK", pinyin_initials_gbk(to_gbk(text)));
}

int count_substr(const QString &needle, const QString &text)
{
    if (needle.isEmpty())
        return 0;
    int count = 0;
    qsizetype pos = text.indexOf(needle, 0);
    while (pos >= 0) {
        ++count;
        pos = text.indexOf(needle, pos + 1);
    }
    return count;
}

QString ascii_number_text(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        const char16_t u = c.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            c = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0E || u == 0x3002) // full-width point, ideographic full stop
            c = u'.';
        else if (u == 0xFF0D)
            c = u'-';
        else if (u == 0xFF0B)
            c = u'+';
        else if (u == 0x3000)
            c = u' ';
    }
    return t;
}

bool is_number(const QString &text)
{
    QString t = trim_blanks(ascii_number_text(text));
    for (QChar &c : t) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    if (t.startsWith(QLatin1Char('-')))
        t.remove(0, 1);
    if (t.isEmpty())
        return false;
    if (count_substr(QStringLiteral("."), t) >= 2)
        return false;
    if (t.contains(QLatin1Char('-')))
        return false;
    for (const QChar c : t) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return false;
    }
    return true;
}

QString date_text(const QDateTime &value)
{
    return value.date().toString(QStringLiteral("yyyy-MM-dd"));
}

QDateTime date_only(const QDateTime &value)
{
    QDateTime result = value; // keeps the time zone or offset
    result.setTime(QTime(0, 0));
    return result;
}

double str_to_float(const QString &text)
{
    const auto fail = [&text]() -> ConvertError {
        return ConvertError((QStringLiteral("“") + text + QStringLiteral("”不是有效的数字")).toStdString());
    };

    const QString t = trim_blanks(ascii_number_text(text));
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    // Accepts digits, digits "." digits, digits "." and "." digits.
    std::string body;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (is_ascii_digit(c)) {
            ++digits;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            throw fail();
        }
        body += static_cast<char>(c.unicode());
    }
    if (digits == 0)
        throw fail();

    double value = 0;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), value,
                                     std::chars_format::fixed);
    if (res.ec != std::errc() || res.ptr != body.data() + body.size())
        throw fail();
    return negative ? -value : value;
}

namespace {

ConvertError field_error(const QString &field, const QString &text)
{
    if (trim_blanks(text).isEmpty())
        return ConvertError((field + QStringLiteral("不能为空,请输入数字...")).toStdString());
    return ConvertError((field + QStringLiteral("“") + text + QStringLiteral("”不是有效的数字,请检查...")).toStdString());
}

} // namespace

double field_float(const QString &field, const QString &text)
{
    try {
        return str_to_float(text);
    } catch (const ConvertError &) {
        throw field_error(field, text);
    }
}

int field_integer(const QString &field, const QString &text)
{
    const double value = field_float(field, text);
    if (value > 2147483647.0 || value < -2147483648.0)
        throw ConvertError((field + QStringLiteral("“") + text + QStringLiteral("”太大了,请检查...")).toStdString());
    return static_cast<int>(value);
}

QString float_text(double value)
{
    if (!std::isfinite(value))
        return non_finite_text(value);
    if (value == 0)
        return QStringLiteral("0");
    const Decimal d = to_decimal15(value);
    std::string s = value < 0 ? "-" : "";
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-6 && magnitude < 1e15) {
        if (d.point <= 0) {
            s += "0." + std::string(static_cast<size_t>(-d.point), '0') + d.digits;
        } else {
            s += integer_digits(d);
            if (static_cast<int>(d.digits.size()) > d.point)
                s += "." + d.digits.substr(static_cast<size_t>(d.point));
        }
    } else {
        s += d.digits.substr(0, 1);
        if (d.digits.size() > 1)
            s += "." + d.digits.substr(1);
        const int exponent = d.point - 1;
        s += exponent < 0 ? "e-" : "e+";
        const int absexp = std::abs(exponent);
        if (absexp < 10)
            s += '0';
        s += std::to_string(absexp);
    }
    return QString::fromLatin1(s);
}

QString format_float(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return non_finite_text(value);

    // Placeholders before the point: digits from the first '0' on are always
    // written. After the point: up to the last '0' always, up to the last
    // placeholder when not a trailing zero. Other characters are ignored.
    // A ',' before the point groups the integer digits by thousands.
    int int_min = 0;
    int dec_min = 0;
    int dec_max = 0;
    bool after_point = false;
    bool int_zero_seen = false;
    bool thousands = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('.') && !after_point) {
            after_point = true;
        } else if (c == QLatin1Char(',') && !after_point) {
            thousands = true;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (after_point) {
                ++dec_max;
                if (c == QLatin1Char('0'))
                    dec_min = dec_max;
            } else {
                if (c == QLatin1Char('0') && !int_zero_seen) {
                    int_zero_seen = true;
                    int_min = 1;
                } else if (int_zero_seen) {
                    ++int_min;
                }
            }
        }
    }

    Decimal d = to_decimal15(value);
    round_half_up(d, dec_max);

    std::string whole = integer_digits(d);
    if (static_cast<int>(whole.size()) < int_min)
        whole.insert(0, static_cast<size_t>(int_min) - whole.size(), '0');
    if (thousands)
        for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3)
            whole.insert(static_cast<size_t>(at), 1, ',');
    std::string frac = fraction_digits(d, dec_max);
    while (static_cast<int>(frac.size()) > dec_min && frac.back() == '0')
        frac.pop_back();

    std::string s = (value < 0 && !d.digits.empty()) ? "-" : "";
    s += whole;
    if (!frac.empty())
        s += "." + frac;

    // Text before the first placeholder and after the last one is written
    // as it stands ("#.0#元", "0种商品种类"); text between them is ignored.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    const QString number = QString::fromLatin1(s);
    if (first < 0)
        return number;
    const bool negative = number.startsWith(QLatin1Char('-'));
    return (negative ? QStringLiteral("-") : QString()) + pattern.left(first)
        + (negative ? number.mid(1) : number) + pattern.mid(last + 1);
}

QByteArray to_gbk(const QString &text)
{
    if (text.isEmpty())
        return {};
    const IconvHandle cd = open_iconv("GBK", "UTF-8");
    return run_iconv(cd, text.toUtf8(), Direction::Encode);
}

QString from_gbk(const QByteArray &bytes)
{
    // GB18030 decodes everything GBK does plus its four-byte forms.
    if (bytes.isEmpty())
        return {};
    return decode_with("GB18030", bytes);
}

bool is_valid_utf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0)
                lo = 0xA0; // no overlong forms
            else if (b == 0xED)
                hi = 0x9F; // no UTF-16 surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0)
                lo = 0x90; // no overlong forms
            else if (b == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        if (p[i + 1] < lo || p[i + 1] > hi)
            return false;
        for (int k = 2; k < len; ++k) {
            if (p[i + k] < 0x80 || p[i + k] > 0xBF)
                return false;
        }
        i += len;
    }
    return true;
}

int text_columns(const QString &text)
{
    int columns = 0;
    for (char32_t c : text.toUcs4())
        columns += c < 0x80 ? 1 : 2;
    return columns;
}

} // namespace fun_lib
