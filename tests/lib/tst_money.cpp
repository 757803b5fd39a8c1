// Money in cents: exact line amounts, discounts, the rounding modes by their
// captions, and the texts shown and stored.

#include "money.h"

#include <QtTest>

using namespace money;

// Each _data slot fills a table that QtTest runs its partner slot on, once per row, fetching
// columns by name; QTEST_APPLESS_MAIN runs them without an application object.
class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void fromDouble_data();
    void fromDouble();
    void products_data();
    void products();
    void rounding_data();
    void rounding();
    void unknownOptionReadsAsTwoDecimals();
    void storedValueHasNoResidue();
};

void TestMoney::fromDouble_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("45.05") << 45.05 << qint64(4505);
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << qint64(30);
    // 4.35 * 100 lands just below 435 in binary, and the amount must still read as 435.00, not one
    // cent short.
    QTest::newRow("binary 434.99999999999994") << 4.35 * 100 << qint64(43500);
    // 1.005 is stored slightly under 1.005, yet half a cent is expected to round away from zero,
    // and so is the negative row.
    QTest::newRow("half cent up") << 1.005 << qint64(101);
    QTest::newRow("negative half cent") << -1.005 << qint64(-101);
    // A tiny negative leftover from adding doubles must read as exactly zero cents.
    QTest::newRow("residue of returns") << -8.5265128291212e-14 << qint64(0);
    QTest::newRow("large") << 99999.99 << qint64(9999999);
}

void TestMoney::fromDouble()
{
    QFETCH(double, amount);
    QFETCH(qint64, cents);
    QCOMPARE(money::fromDouble(amount), cents);
}

void TestMoney::products_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("3 x 45.05") << 3.0 << 1.0 << 45.05 << qint64(13515);
    QTest::newRow("2 x 9.99 at 0.9") << 2.0 << 0.9 << 9.99 << qint64(1798); // 17.982
    QTest::newRow("2.5 x 12.34") << 2.5 << 1.0 << 12.34 << qint64(3085);
    // Traced: -1 x 0.85 x 45.05 = -38.2925, so the quarter cent is dropped and the result is
    // -3829.
    QTest::newRow("return of 1 at 0.85") << -1.0 << 0.85 << 45.05 << qint64(-3829); // -38.2925
    QTest::newRow("rate with four decimals") << 1.0 << 0.3333 << 100.0 << qint64(3333);
}

void TestMoney::products()
{
    QFETCH(double, quantity);
    QFETCH(double, rate);
    QFETCH(double, price);
    QFETCH(qint64, cents);
    QCOMPARE(lineAmount(quantity, rate, price), cents);
    // The two-argument form takes no rate, so it is checked only at full price; the check after
    // this applies 0.9 to 1998 cents, giving 1798.2 and so 1798.
    if (rate == 1.0)
        QCOMPARE(lineAmount(quantity, price), cents);
    // The same discount on an amount already in cents.
    QCOMPARE(times(lineAmount(quantity, price), rate), cents);
}

void TestMoney::rounding_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("shown");
    // Each mode does what its caption says: 1 drops jiao and fen, 2 adds one
    // from five jiao up, 3 adds one for any jiao or fen; negatives mirror.
    const struct {
        qint64 cents;
        // The four texts are what options 0 to 3 show for these cents, in that order.
        const char *texts[4];
    } cases[] = {
        {2250, {"22.5", "22", "23", "23"}},
        {21950, {"219.5", "219", "220", "220"}},
        {21901, {"219.01", "219", "219", "220"}},
        {21949, {"219.49", "219", "219", "220"}},
        {2500, {"25.0", "25", "25", "25"}},
        {2246, {"22.46", "22", "22", "23"}},
        {0, {"0.0", "0", "0", "0"}},
        {40, {"0.4", "0", "0", "1"}},
        {-1250, {"-12.5", "-12", "-13", "-13"}},
        {-40, {"-0.4", "0", "0", "-1"}},
        {99950, {"999.5", "999", "1000", "1000"}},
    };
    // Every case yields four rows named by cents and mode, so 11 cases give 44 rows.
    for (const auto &c : cases)
        for (int mode = 0; mode < 4; ++mode)
            QTest::addRow("%lld mode %d", static_cast<long long>(c.cents), mode)
                << c.cents << mode << QString::fromLatin1(c.texts[mode]);
}

void TestMoney::rounding()
{
    QFETCH(qint64, cents);
    QFETCH(int, mode);
    QFETCH(QString, shown);
    // 21949 shows as 219 under option 2 because 49 fen is under five jiao, but as 220 under option
    // 3.
    const Rounding rounding = roundingFromOption(mode);
    // The check after this compares numbers, not strings, since two-decimal text can end in .0, as
    // 129.0 does below.
    QCOMPARE(text(cents, rounding), shown);
    // What is shown is what is stored: the rounded amount gives the same text.
    QCOMPARE(text(round(cents, rounding), Rounding::TwoDecimals).toDouble(), shown.toDouble());
}

void TestMoney::unknownOptionReadsAsTwoDecimals()
{
    // Options outside 0 to 3, negative or far too large, fall back to two decimals.
    for (const int stored : {-1, 4, 7, 1000})
        QCOMPARE(roundingFromOption(stored), Rounding::TwoDecimals);
    QCOMPARE(text(12900, roundingFromOption(7)), QStringLiteral("129.0"));
}

void TestMoney::storedValueHasNoResidue()
{
    // Three partial returns of a 45.05 line, added up in cents.
    Cents bill = lineAmount(3, 45.05);
    // Taking 4505 three times from 13515 leaves exactly 0, unlike the double residue row above.
    for (int i = 0; i < 3; ++i)
        bill -= lineAmount(1, 45.05);
    QCOMPARE(bill, Cents(0));
    // plainText drops a zero fraction and trailing zeros: 0 gives 0, 13510 gives 135.1, -50 gives
    // -0.5.
    QCOMPARE(plainText(bill), QStringLiteral("0"));
    QCOMPARE(toDouble(13515), 135.15);
    QCOMPARE(plainText(-50), QStringLiteral("-0.5"));
    QCOMPARE(plainText(13510), QStringLiteral("135.1"));
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
