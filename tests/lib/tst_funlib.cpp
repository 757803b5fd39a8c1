// Tests of the shared routines: pinyin initials, the number check, number
// conversion and formats, amount rounding modes, dates and GBK conversion.

#include "funlib.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>

#include <cmath>
#include <limits>

using namespace fun_lib;

// Tests fun_lib's text routines case by case, each as a _data slot of rows and a slot that fetches
// them and compares one call: pinyin initials over text and over GBK bytes, the number check and
// substring count, date trimming, number parsing with its messages, number text and pattern
// formatting, locale independence, and GBK and UTF-8 handling. The rows fix edge behaviour as it
// is, including inputs the number check lets through that parsing then rejects, so is_number and
// str_to_float must be read together. The only shared state touched is the default QLocale, which
// numbersIgnoreLocale sets and restores.
class TestFunLib : public QObject {
    Q_OBJECT

private slots:
    void pinyinInitials_data();
    void pinyinInitials();
    void pinyinInitialsGbk_data();
    void pinyinInitialsGbk();

    void isNumber_data();
    void isNumber();
    void countSubstr_data();
    void countSubstr();

    void dateText();
    void dateOnly_data();
    void dateOnly();

    void strToFloat_data();
    void strToFloat();
    void strToFloatRejects_data();
    void strToFloatRejects();
    void fieldNumberMessages_data();
    void fieldNumberMessages();

    void floatText_data();
    void floatText();
    void formatFloat_data();
    void formatFloat();
    void numbersIgnoreLocale();

    void gbkRoundTrip_data();
    void gbkRoundTrip();
    void gbkUnencodable();
    void fromGbkLenient_data();
    void fromGbkLenient();
    void isValidUtf8_data();
    void isValidUtf8();
};

void TestFunLib::pinyinInitials_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("shirt") << QStringLiteral("男士衬衫") << QStringLiteral("NSCS");
    // ASCII is copied as typed, case included, while each Chinese character gives its upper-case
    // initial.
    QTest::newRow("ascii kept with case") << QStringLiteral("西服a1") << QStringLiteral("XFa1");
    QTest::newRow("china") << QStringLiteral("中国") << QStringLiteral("ZG");
    // Characters whose GBK code falls outside the initials table give nothing, e.g. 鑫 of the
    // second level and the full-width Ａ.
    QTest::newRow("second level vanishes") << QStringLiteral("鑫") << QString();
    QTest::newRow("full-width letter vanishes") << QStringLiteral("Ａ") << QString();
    // Chinese punctuation also falls outside the table, so 裤， keeps only K.
    QTest::newRow("chinese punctuation vanishes") << QStringLiteral("裤，") << QStringLiteral("K");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("plain ascii") << QStringLiteral("ABC-12") << QStringLiteral("ABC-12");
    // GBK extension characters have a lead byte below 160: copied byte by byte.
    QTest::newRow("gbk extension copied") << QStringLiteral("丂") << QStringLiteral("丂");
    // 仭 is 81 A1: the trailing A1 pairs with the lead of 啊 (B0 A1), code
    // 116 matches nothing, and the last A1 is a lone byte that is copied.
    QTest::newRow("pairs follow bytes, not characters")
        << QStringLiteral("仭啊") << QStringLiteral("仭");
    // Characters GBK cannot encode become one '?' each before the scan, and '?' is then copied as
    // ASCII: T恤😀 gives T, X and ?.
    QTest::newRow("not in GBK") << QStringLiteral("T恤😀") << QStringLiteral("TX?");
}

void TestFunLib::pinyinInitials()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The text is scanned as GBK bytes, as the byte-pair rows of pinyinInitialsGbk show.
    QCOMPARE(pinyin_initials(text), expected);
}

void TestFunLib::pinyinInitialsGbk_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("expected");

    // Area-position code c is the byte pair (c / 100 + 160, c % 100 + 160).
    QTest::newRow("1601 first A") << QByteArray("\xB0\xA1") << QByteArray("A");
    // Worked: 1636 is area 16, position 36, giving 16 + 160 = 176 (0xB0) and 36 + 160 = 196
    // (0xC4).
    QTest::newRow("1636 last A") << QByteArray("\xB0\xC4") << QByteArray("A");
    QTest::newRow("1637 first B") << QByteArray("\xB0\xC5") << QByteArray("B");
    QTest::newRow("2786 last H") << QByteArray("\xBB\xF6") << QByteArray("H");
    // Rows sit at each letter boundary; the table has no I, U or V, so the code after the last H
    // gives J.
    QTest::newRow("2787 first J, no I") << QByteArray("\xBB\xF7") << QByteArray("J");
    QTest::newRow("4557 last T") << QByteArray("\xCD\xD9") << QByteArray("T");
    QTest::newRow("4558 first W, no U V") << QByteArray("\xCD\xDA") << QByteArray("W");
    QTest::newRow("5589 last Z") << QByteArray("\xD7\xF9") << QByteArray("Z");
    // Codes past 5589 or below 1601 give nothing, and both bytes of the pair are used up.
    QTest::newRow("5590 beyond table") << QByteArray("\xD7\xFA") << QByteArray();
    QTest::newRow("1600 below table") << QByteArray("\xB0\xA0") << QByteArray();
    // A lead byte with no second byte after it is copied as it is.
    QTest::newRow("lone last byte copied") << QByteArray("ab\xB0") << QByteArray("ab\xB0");
    // A pair whose second byte is below 160 is copied as two bytes, and the next pair is then read
    // normally.
    QTest::newRow("second byte below 160")
        << QByteArray("\xB0\x41\xB0\xA1") << QByteArray("\xB0\x41" "A");
}

void TestFunLib::pinyinInitialsGbk()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, expected);
    QCOMPARE(pinyin_initials_gbk(bytes), expected);
}

// is_number rejects only what it checks: minus signs in the wrong count or place, more than one
// point, the letters a-z and A-Z, and empty or blank text after trimming; anything else passes.
void TestFunLib::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    QTest::newRow("integer") << QStringLiteral("12") << true;
    QTest::newRow("negative with blanks") << QStringLiteral(" -3.5 ") << true;
    QTest::newRow("tab and newline trimmed") << QStringLiteral("\t7\r\n") << true;
    QTest::newRow("lone minus") << QStringLiteral("-") << false;
    QTest::newRow("two minus signs") << QStringLiteral("--1") << false;
    QTest::newRow("inner minus") << QStringLiteral("1-2") << false;
    QTest::newRow("trailing minus") << QStringLiteral("5-") << false;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << false;
    QTest::newRow("exponent") << QStringLiteral("1e5") << false;
    QTest::newRow("upper-case letter") << QStringLiteral("1E5") << false;
    QTest::newRow("letters") << QStringLiteral("abc") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("only blanks") << QStringLiteral("  ") << false;
    // A lone point or "-." passes here, though str_to_float rejects both.
    QTest::newRow("lone point") << QStringLiteral(".") << true;
    QTest::newRow("minus point") << QStringLiteral("-.") << true;
    QTest::newRow("trailing point") << QStringLiteral("5.") << true;
    // A unit, a plus sign, a comma or an inner space pass the check, and str_to_float turns each
    // of them down.
    QTest::newRow("chinese unit") << QStringLiteral("12元") << true;
    QTest::newRow("plus sign") << QStringLiteral("+3") << true;
    QTest::newRow("comma") << QStringLiteral("1,5") << true;
    QTest::newRow("inner space") << QStringLiteral("1 2") << true;
    QTest::newRow("full-width letter passes") << QStringLiteral("Ａ") << true;
}

void TestFunLib::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(is_number(text), expected);
}

void TestFunLib::countSubstr_data()
{
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // The needle comes first and the text second.
    QTest::newRow("minus") << QStringLiteral("-") << QStringLiteral("-5") << 1;
    QTest::newRow("points") << QStringLiteral(".") << QStringLiteral("1.2.3") << 2;
    // Matches may overlap: "aa" in "aaa" counts 2, starting at each position in turn.
    QTest::newRow("overlapping") << QStringLiteral("aa") << QStringLiteral("aaa") << 2;
    QTest::newRow("overlapping long") << QStringLiteral("aba") << QStringLiteral("ababa") << 2;
    QTest::newRow("absent") << QStringLiteral("x") << QStringLiteral("abc") << 0;
    QTest::newRow("case matters") << QStringLiteral("A") << QStringLiteral("aA") << 1;
    // An empty needle counts 0, not one match per position.
    QTest::newRow("empty needle") << QString() << QStringLiteral("abc") << 0;
    QTest::newRow("empty text") << QStringLiteral("a") << QString() << 0;
    QTest::newRow("chinese") << QStringLiteral("元") << QStringLiteral("元元") << 2;
}

void TestFunLib::countSubstr()
{
    QFETCH(QString, needle);
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(count_substr(needle, text), expected);
}

void TestFunLib::dateText()
{
    // Only the date part, zero padded, is kept; the time is dropped even one second before
    // midnight.
    QCOMPARE(date_text(QDateTime(QDate(2024, 1, 5), QTime(14, 30))), QStringLiteral("2024-01-05"));
    QCOMPARE(date_text(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("2023-12-31"));
}

void TestFunLib::dateOnly_data()
{
    QTest::addColumn<QDateTime>("value");

    const QDate day(2024, 1, 5);
    const QTime time(14, 30, 15, 250);
    // Local time, UTC and a fixed offset are all covered so the check can see the time spec and
    // offset kept.
    QTest::newRow("local") << QDateTime(day, time);
    QTest::newRow("utc") << QDateTime(day, time, Qt::UTC);
    QTest::newRow("offset") << QDateTime(day, time, Qt::OffsetFromUTC, 8 * 3600);
    QTest::newRow("already midnight") << QDateTime(day, QTime(0, 0));
}

void TestFunLib::dateOnly()
{
    QFETCH(QDateTime, value);
    // The time is set to midnight of the same day in the value's own spec, with no conversion to
    // another zone.
    const QDateTime result = date_only(value);
    QCOMPARE(result.date(), QDate(2024, 1, 5));
    QCOMPARE(result.time(), QTime(0, 0));
    QCOMPARE(result.timeSpec(), value.timeSpec());
    QCOMPARE(result.offsetFromUtc(), value.offsetFromUtc());
}

void TestFunLib::strToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << QStringLiteral("12") << 12.0;
    QTest::newRow("decimal") << QStringLiteral("19.98") << 19.98;
    QTest::newRow("negative with blanks") << QStringLiteral(" -3.5 ") << -3.5;
    QTest::newRow("plus sign") << QStringLiteral("+3") << 3.0;
    QTest::newRow("no integer digits") << QStringLiteral(".5") << 0.5;
    QTest::newRow("negative no integer digits") << QStringLiteral("-.25") << -0.25;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("leading zeros") << QStringLiteral("007.50") << 7.5;
    QTest::newRow("tab trimmed") << QStringLiteral("\t2\n") << 2.0;
    // What a Chinese input method types.
    QTest::newRow("full-width digits and point") << QStringLiteral("１２．５") << 12.5;
    QTest::newRow("full-width minus") << QStringLiteral("－３") << -3.0;
    // The ideographic full stop is read as a decimal point, so ８。５ gives 8.5.
    QTest::newRow("ideographic full stop") << QStringLiteral("８。５") << 8.5;
    QTest::newRow("full-width digit") << QStringLiteral("１") << 1.0;
}

void TestFunLib::strToFloat()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(str_to_float(text), expected);
}

// Stricter than is_number: blanks inside, commas, units, exponents, hex and infinity names all
// fail, as does a lone point or minus.
void TestFunLib::strToFloatRejects_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("lone point") << QStringLiteral(".");
    QTest::newRow("minus point") << QStringLiteral("-.");
    QTest::newRow("lone minus") << QStringLiteral("-");
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks") << QStringLiteral("   ");
    QTest::newRow("inner space") << QStringLiteral("1 2");
    QTest::newRow("comma") << QStringLiteral("1,5");
    QTest::newRow("chinese unit") << QStringLiteral("12元");
    QTest::newRow("two points") << QStringLiteral("1.2.3");
    QTest::newRow("two signs") << QStringLiteral("--1");
    QTest::newRow("exponent") << QStringLiteral("1e5");
    QTest::newRow("hex") << QStringLiteral("0x10");
    QTest::newRow("infinity") << QStringLiteral("inf");
    QTest::newRow("full-width letters") << QStringLiteral("１ａ");
}

void TestFunLib::strToFloatRejects()
{
    QFETCH(QString, text);
    try {
        const double value = str_to_float(text);
        QFAIL(qPrintable(QStringLiteral("accepted, gave %1").arg(value)));
    } catch (const ConvertError &e) {
        // The message quotes the raw input, blanks included.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("“%1”不是有效的数字").arg(text));
    }
}

// Empty or blank input gets its own message asking for a number; other bad input has its text
// quoted after the field name.
void TestFunLib::fieldNumberMessages_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    QTest::newRow("lone point") << QStringLiteral(".") << QStringLiteral("单价“.”不是有效的数字,请检查...");
    QTest::newRow("empty") << QString() << QStringLiteral("单价不能为空,请输入数字...");
    QTest::newRow("blanks") << QStringLiteral("  ") << QStringLiteral("单价不能为空,请输入数字...");
    QTest::newRow("unit") << QStringLiteral("12元") << QStringLiteral("单价“12元”不是有效的数字,请检查...");
}

void TestFunLib::fieldNumberMessages()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Each row runs through both conversions, so field_float and field_integer must give the same
    // message.
    for (const bool integer : {false, true}) {
        try {
            if (integer)
                field_integer(QStringLiteral("单价"), text);
            else
                field_float(QStringLiteral("单价"), text);
            QFAIL("accepted");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }
    QCOMPARE(field_float(QStringLiteral("单价"), QStringLiteral("１２．５")), 12.5);
    // field_integer drops the fraction: ３.９ gives 3, not 4.
    QCOMPARE(field_integer(QStringLiteral("份数"), QStringLiteral("３.９")), 3);
}

void TestFunLib::floatText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // Up to 15 significant digits are shown, so binary noise vanishes: 0.1 + 0.2 reads 0.3, and
    // 1/3 reads fifteen 3s.
    QTest::newRow("integer") << 12.0 << QStringLiteral("12");
    QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
    QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
    QTest::newRow("sum noise hidden") << 0.1 + 0.2 << QStringLiteral("0.3");
    QTest::newRow("price") << 19.98 << QStringLiteral("19.98");
    QTest::newRow("doubled price") << 2.0 * 9.99 << QStringLiteral("19.98");
    QTest::newRow("discounted") << 19.98 * 0.9 << QStringLiteral("17.982");
    QTest::newRow("negative") << -3.0 << QStringLiteral("-3");
    // Negative zero loses its sign.
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("small fixed") << 0.000001 << QStringLiteral("0.000001");
    // Below 1e-6 and from 1e15 up the text switches to exponent form, as printf %g with 15 digits
    // does.
    QTest::newRow("below fixed range") << 0.0000001 << QStringLiteral("1e-07");
    QTest::newRow("large fixed") << 123456789012345.0 << QStringLiteral("123456789012345");
    QTest::newRow("above fixed range") << 1.5e15 << QStringLiteral("1.5e+15");
    QTest::newRow("fifteen digits") << 1.0 / 3.0 << QStringLiteral("0.333333333333333");
    QTest::newRow("rounds at fifteenth digit") << 2.0 / 3.0 << QStringLiteral("0.666666666666667");
    // NaN and infinity come out upper-case.
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("NAN");
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << QStringLiteral("-INF");
}

void TestFunLib::floatText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(float_text(value), expected);
}

void TestFunLib::formatFloat_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // In a pattern, 0 forces a digit, # shows one only when needed, a comma asks for groups of
    // three, and text around the digits is copied.
    const QString money = QStringLiteral("#0.0#");
    QTest::newRow("money whole") << money << 3.0 << QStringLiteral("3.0");
    QTest::newRow("money one decimal") << money << 22.5 << QStringLiteral("22.5");
    QTest::newRow("money round up") << money << 22.456 << QStringLiteral("22.46");
    // Halves round away from zero; 1.005 and 2.675, stored as doubles just below the half, still
    // round up because rounding goes by the shortest decimal text.
    QTest::newRow("money half away 12.125") << money << 12.125 << QStringLiteral("12.13");
    QTest::newRow("money half on text 1.005") << money << 1.005 << QStringLiteral("1.01");
    QTest::newRow("money half on text 2.675") << money << 2.675 << QStringLiteral("2.68");
    QTest::newRow("money carry") << money << 9.999 << QStringLiteral("10.0");
    QTest::newRow("money below one") << money << 0.25 << QStringLiteral("0.25");
    QTest::newRow("money zero") << money << 0.0 << QStringLiteral("0.0");
    QTest::newRow("money negative") << money << -12.125 << QStringLiteral("-12.13");
    // A negative that rounds to zero loses its sign: -0.004 gives 0.0, while -0.005 gives -0.01.
    QTest::newRow("money tiny negative") << money << -0.004 << QStringLiteral("0.0");
    QTest::newRow("money negative half cent") << money << -0.005 << QStringLiteral("-0.01");

    const QString whole = QStringLiteral("#0");
    QTest::newRow("whole half up") << whole << 22.5 << QStringLiteral("23");
    QTest::newRow("whole half up odd") << whole << 23.5 << QStringLiteral("24");
    QTest::newRow("whole negative half") << whole << -12.5 << QStringLiteral("-13");
    QTest::newRow("whole below half") << whole << 2.49 << QStringLiteral("2");
    QTest::newRow("whole half to one") << whole << 0.5 << QStringLiteral("1");
    QTest::newRow("whole negative to zero") << whole << -0.4 << QStringLiteral("0");
    QTest::newRow("whole large") << whole << 123456789.0 << QStringLiteral("123456789");

    const QString ratio = QStringLiteral("#0.0###");
    QTest::newRow("ratio quarter") << ratio << 0.25 << QStringLiteral("0.25");
    QTest::newRow("ratio third") << ratio << 1.0 / 3.0 << QStringLiteral("0.3333");
    QTest::newRow("ratio two thirds") << ratio << 2.0 / 3.0 << QStringLiteral("0.6667");
    QTest::newRow("ratio one") << ratio << 1.0 << QStringLiteral("1.0");

    // Without a 0 before the point no integer digit is shown for values below one, so 0.25 gives
    // .25.
    const QString points = QStringLiteral("#.0###");
    QTest::newRow("points") << points << 2.5 << QStringLiteral("2.5");
    QTest::newRow("points below one") << points << 0.25 << QStringLiteral(".25");
    QTest::newRow("points zero") << points << 0.0 << QStringLiteral(".0");
    QTest::newRow("points rounds to zero") << points << 0.00004 << QStringLiteral(".0");
    // 0.99996 rounds up to one, so the integer digit appears and the text reads 1.0.
    QTest::newRow("points rounds to one") << points << 0.99996 << QStringLiteral("1.0");
    QTest::newRow("points negative") << points << -0.25 << QStringLiteral("-.25");

    QTest::newRow("two decimals forced") << QStringLiteral("0.00") << 1.005 << QStringLiteral("1.01");
    QTest::newRow("integer digits forced") << QStringLiteral("000") << 7.0 << QStringLiteral("007");
    QTest::newRow("no point without decimals") << QStringLiteral("#0.##") << 12.0 << QStringLiteral("12");
    // With every digit optional, zero prints as the empty text.
    QTest::newRow("all optional zero") << QStringLiteral("#.##") << 0.0 << QString();
    QTest::newRow("unit after the number") << QStringLiteral("#.0#元") << 1234.5 << QStringLiteral("1234.5元");
    QTest::newRow("unit after nothing") << QStringLiteral("#.0#元") << 0.0 << QStringLiteral(".0元");
    QTest::newRow("unit after a negative") << QStringLiteral("#.0#元") << -3.456 << QStringLiteral("-3.46元");
    QTest::newRow("count with words") << QStringLiteral("0种商品种类") << 12.0 << QStringLiteral("12种商品种类");
    QTest::newRow("text before and after") << QStringLiteral("约#0.0件") << 2.25 << QStringLiteral("约2.3件");

    const QString grouped = QStringLiteral("#,###.##");
    QTest::newRow("grouped zero is empty") << grouped << 0.0 << QString();
    QTest::newRow("grouped below a thousand") << grouped << 999.0 << QStringLiteral("999");
    QTest::newRow("grouped thousands") << grouped << 1234567.891 << QStringLiteral("1,234,567.89");
    QTest::newRow("grouped exact thousand") << grouped << 1000.0 << QStringLiteral("1,000");
    QTest::newRow("grouped negative") << grouped << -12345.5 << QStringLiteral("-12,345.5");
    QTest::newRow("grouped fraction only") << grouped << 0.5 << QStringLiteral(".5");
}

void TestFunLib::formatFloat()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(format_float(pattern, value), expected);
}

void TestFunLib::numbersIgnoreLocale()
{
    // A German default locale (decimal comma) must not change any text.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const double parsed = str_to_float(QStringLiteral("1.5"));
    const QString plain = float_text(1.5);
    const QString formatted = format_float(QStringLiteral("#0.0#"), 1234.5);
    // The default is restored before the checks, because a failing QCOMPARE returns at once and
    // would leave the German default for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(parsed, 1.5);
    QCOMPARE(plain, QStringLiteral("1.5"));
    QCOMPARE(formatted, QStringLiteral("1234.5"));
}

// Each row must convert both ways, covering ASCII, first and second level Chinese, full-width
// characters and the extension area.
void TestFunLib::gbkRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("gbk");

    QTest::newRow("ascii") << QStringLiteral("ABC-12") << QByteArray("ABC-12");
    QTest::newRow("first level") << QStringLiteral("男啊") << QByteArray("\xC4\xD0\xB0\xA1");
    QTest::newRow("second level") << QStringLiteral("鑫") << QByteArray("\xF6\xCE");
    QTest::newRow("full-width") << QStringLiteral("Ａ") << QByteArray("\xA3\xC1");
    QTest::newRow("gbk extension") << QStringLiteral("丂") << QByteArray("\x81\x40");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestFunLib::gbkRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, gbk);
    QCOMPARE(to_gbk(text), gbk);
    QCOMPARE(from_gbk(gbk), text);
}

void TestFunLib::gbkUnencodable()
{
    // One '?' per character GBK lacks, whatever its UTF-8 length.
    QCOMPARE(to_gbk(QStringLiteral("a😀b")), QByteArray("a?b"));
    QCOMPARE(to_gbk(QStringLiteral("男😀😀")), QByteArray("\xC4\xD0??"));
}

// from_gbk also reads GB18030 four-byte sequences and the CP936 single byte for the euro sign, and
// gives U+FFFD for a bad lead byte or a pair cut off at the end.
void TestFunLib::fromGbkLenient_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("gb18030 four-byte") << QByteArray("x\x94\x39\xFC\x36") << QStringLiteral("x😀");
    QTest::newRow("cp936 euro") << QByteArray("\x80" "5") << QStringLiteral("€5");
    QTest::newRow("invalid lead byte") << QByteArray("a\xFF" "b") << QStringLiteral("a\uFFFDb");
    QTest::newRow("cut at the end") << QByteArray("\xC4\xD0\xC4") << QStringLiteral("男\uFFFD");
}

void TestFunLib::fromGbkLenient()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QCOMPARE(from_gbk(bytes), expected);
}

// Overlong forms, surrogates, code points above U+10FFFF and stray, missing or wrong continuation
// bytes are rejected; a BOM and empty input count as valid.
void TestFunLib::isValidUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("expected");

    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("ascii") << QByteArray("[config]") << true;
    QTest::newRow("chinese") << QStringLiteral("男士衬衫").toUtf8() << true;
    QTest::newRow("four-byte") << QStringLiteral("😀").toUtf8() << true;
    QTest::newRow("bom") << QByteArray("\xEF\xBB\xBF" "a") << true;
    QTest::newRow("gbk text") << QByteArray("\xC4\xD0\xCA\xBF") << false;
    QTest::newRow("lone continuation") << QByteArray("\x80") << false;
    QTest::newRow("truncated") << QByteArray("\xE7\x94") << false;
    QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false;
    QTest::newRow("overlong three-byte") << QByteArray("\xE0\x80\xAF") << false;
    QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("bad continuation") << QByteArray("\xE7\x94\x41") << false;
}

void TestFunLib::isValidUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, expected);
    QCOMPARE(is_valid_utf8(bytes), expected);
}

// Runs the tests without a GUI application object; the .moc include supplies the Q_OBJECT code for
// a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestFunLib)
#include "tst_funlib.moc"
