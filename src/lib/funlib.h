#pragma once
// The shop's shared routines: pinyin short codes, the loose number check,
// substring counting, dates, and every number-to-text rule of the counter.
// Pure functions; nothing here knows about the database or widgets.

#include <QDateTime>
#include <QString>
#include <stdexcept>

namespace fun_lib {

// Replaces every first-level GB2312 Chinese character by the capital initial
// of its pinyin; ASCII passes unchanged; other double-byte characters vanish.
// Works on the GBK byte form of the text, as the shop's Windows program did.
// Characters GBK cannot hold go in as '?' and so come out as '?'.
QString pinyin_initials(const QString &text);
// The same on GBK bytes: a byte pair with both bytes >= 160 becomes the
// letter of its area-position code (or nothing), any other byte is copied.
QByteArray pinyin_initials_gbk(const QByteArray &gbk);

// A typed number with the full-width forms a Chinese input method gives
// ("１２．５", "－３", "。" as the point) turned into their ASCII forms
// ("12.5", "-3"); every other character is left as it is.
QString ascii_number_text(const QString &text);

// Loose check that a typed text is a number: rejects what is plainly not one
// ("", "1-2", "1.2.3", "abc"), lets others through ("." and "12元" pass).
bool is_number(const QString &text);

// How many times needle occurs in text, overlapping occurrences included.
int count_substr(const QString &needle, const QString &text);

// The date of a date-time as "yyyy-MM-dd".
QString date_text(const QDateTime &value);

// The same day at 00:00:00.
QDateTime date_only(const QDateTime &value);

// Thrown when a text that should hold a number does not convert.
class ConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Strict conversion of a typed number ("." decimal separator, surrounding
// blanks allowed, full-width digits and points as their ASCII forms).
// Throws ConvertError with the message "“<text>”不是有效的数字" otherwise.
double str_to_float(const QString &text);

// The same for the number typed into one field: the message of the
// ConvertError names the field and the text ("单价“.”不是有效的数字,请检查...",
// "数量不能为空,请输入数字...").
double field_float(const QString &field, const QString &text);
// A whole number typed into one field (a decimal part is dropped), with
// the same messages.
int field_integer(const QString &field, const QString &text);

// A number as plain text, the way the shop shows stored quantities and prices:
// up to 15 significant digits, no exponent for ordinary values, no trailing
// zeros ("12", "12.5", "0.1", "-3").
QString float_text(double value);

// Formats value with a pattern made of '#', '0' and at most one '.', as a
// Delphi-style FormatFloat does: "0" digits are always written, "#" digits
// only when significant; halves round away from zero on the decimal text of
// the value (15 significant digits), so 1.005 with "0.00" gives "1.01".
// A ',' before the point groups the integer digits by thousands. Text before
// the first and after the last placeholder is written as it stands: "#.0#元"
// gives "12.5元", "0种商品种类" gives "12种商品种类".
// Used patterns: "#0.0#", "#0", "#0.0###", "#.0###", "#,###.##", "#.##", "#.0#元".
QString format_float(const QString &pattern, double value);

// GBK/GB2312 byte conversion used by the INI reader and the pinyin routine.
// to_gbk writes '?' for a character GBK cannot hold. from_gbk also reads
// GB18030 four-byte forms and 0x80 as the euro sign (code page 936); a byte
// that starts no character becomes U+FFFD.
QByteArray to_gbk(const QString &text);
QString from_gbk(const QByteArray &bytes);
// True when bytes are valid UTF-8.
bool is_valid_utf8(const QByteArray &bytes);

// Character columns a text takes on a receipt printer or in a fixed-width
// font: two for a Chinese (double-byte) character, one for ASCII.
int text_columns(const QString &text);

} // namespace fun_lib
