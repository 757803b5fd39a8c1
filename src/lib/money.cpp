#include "money.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace money {

namespace {

using Wide = __int128;

// Callers pass at most 20 for scaling up and at most 29 for dividing; 10^29 still fits in
// __int128.
Wide power10(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// value / divisor, halves away from zero.
Wide divideRounded(Wide value, Wide divisor)
{
    // Truncating division leaves a remainder with the sign of value, so its doubled magnitude
    // decides the half case: 25/10 gives q 2, r 5, twice 10 >= 10, result 3; -25/10 gives -3. The
    // divisor is always a positive power of ten.
    const Wide q = value / divisor;
    const Wide r = value % divisor;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= divisor)
        return value < 0 ? q - 1 : q + 1;
    return q;
}

// The value times 10^decimals as a whole number, rounded halves away from
// zero, taken from its 15 significant decimal digits: the digits the shop
// typed, not the binary approximation (0.1 + 0.2 gives 3 tenths).
Wide scaled(double value, int decimals)
{
    // Infinity and NaN count as zero, like a true zero.
    if (!std::isfinite(value) || value == 0)
        return 0;
    std::array<char, 64> buf{};
    // Fourteen digits after the point in scientific form make 15 significant digits, and the sign
    // is left out by fabs.
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::scientific, 14);
    const std::string text(buf.data(), res.ptr); // "d.ddddddddddddddde+XX"
    const auto e = text.find('e');
    // The leading digit and the 14 after the point, with the point dropped: always 15 characters.
    const std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    const int exponent = std::atoi(text.c_str() + e + 1);
    Wide mantissa = 0;
    for (const char c : digits)
        mantissa = mantissa * 10 + (c - '0');
    // value = mantissa x 10^(exponent - 14)
    const int shift = exponent - 14 + decimals;
    Wide result = 0;
    if (shift >= 0)
        result = shift > 20 ? mantissa * power10(20) : mantissa * power10(shift);
    else if (shift > -30)
        result = divideRounded(mantissa, power10(-shift));
    return value < 0 ? -result : result;
}

// Six decimals hold every rate, quantity and price the shop types.
constexpr int kFactorDecimals = 6;

Cents clampToCents(Wide value)
{
    // A bound of 2^62 keeps results away from the qint64 minimum, so llabs and negation in round
    // and text stay in range.
    constexpr Wide limit = Wide(1) << 62;
    if (value > limit)
        return static_cast<Cents>(limit);
    if (value < -limit)
        return -static_cast<Cents>(limit);
    return static_cast<Cents>(value);
}

std::string wholeDigits(Cents amount)
{
    // Only the magnitude; callers write the sign themselves.
    return std::to_string(std::llabs(amount) / 100);
}

} // namespace

Rounding roundingFromOption(int stored)
{
    switch (stored) {
    case 1:
        return Rounding::DropFraction;
    case 2:
        return Rounding::HalfUp;
    case 3:
        return Rounding::RaiseFraction;
    default:
        return Rounding::TwoDecimals;
    }
}

Cents fromDouble(double amount)
{
    return clampToCents(scaled(amount, 2));
}

double toDouble(Cents cents)
{
    // Through the decimal text, so the stored number is the double nearest
    // to the amount (135.15), never 13515 * 0.01.
    return plainText(cents).toDouble();
}

Cents lineAmount(double quantity, double price)
{
    // Both factors carry 10^6, so the product carries 10^12; dividing by 10^10 leaves cents. For
    // example, 3 x 1.25 gives 3000000 x 1250000 = 3.75e12, then 375 cents.
    const Wide product = scaled(quantity, kFactorDecimals) * scaled(price, kFactorDecimals);
    return clampToCents(divideRounded(product, power10(2 * kFactorDecimals - 2)));
}

Cents lineAmount(double quantity, double rate, double price)
{
    const Wide product =
        scaled(quantity, kFactorDecimals) * scaled(rate, kFactorDecimals) * scaled(price, kFactorDecimals);
    // Three factors carry 10^18; dividing by 10^16 leaves cents.
    return clampToCents(divideRounded(product, power10(3 * kFactorDecimals - 2)));
}

Cents times(Cents amount, double rate)
{
    // For example, 1000 cents x 0.85 gives 1000 x 850000 / 10^6 = 850 cents.
    return clampToCents(divideRounded(Wide(amount) * scaled(rate, kFactorDecimals), power10(kFactorDecimals)));
}

Cents round(Cents amount, Rounding mode)
{
    // Works on the magnitude, so negatives mirror: -1250 in HalfUp has whole 1200 and fraction 50,
    // rounds to 1300, and returns -1300.
    const Cents magnitude = std::llabs(amount);
    const Cents whole = magnitude / 100 * 100;
    const Cents fraction = magnitude % 100;
    Cents rounded = magnitude;
    switch (mode) {
    case Rounding::TwoDecimals:
        return amount;
    case Rounding::DropFraction:
        rounded = whole;
        break;
    case Rounding::HalfUp:
        rounded = fraction >= 50 ? whole + 100 : whole;
        break;
    case Rounding::RaiseFraction:
        rounded = fraction > 0 ? whole + 100 : whole;
        break;
    }
    return amount < 0 ? -rounded : rounded;
}

QString text(Cents amount, Rounding mode)
{
    const Cents rounded = round(amount, mode);
    // The sign comes from the rounded amount, so -40 dropped to 0 prints "0", not "-0".
    const char *sign = rounded < 0 ? "-" : "";
    if (mode != Rounding::TwoDecimals)
        return QString::fromLatin1(sign + wholeDigits(rounded));
    // "#0.0#": at least one decimal, the second only when it is not 0.
    const Cents fraction = std::llabs(rounded) % 100;
    // 2246 gives fraction 46, so "22.46"; 2500 gives fraction 0, so "25.0".
    std::string decimals = std::to_string(fraction / 10);
    if (fraction % 10 != 0)
        decimals += std::to_string(fraction % 10);
    return QString::fromLatin1(sign + wholeDigits(rounded) + "." + decimals);
}

QString plainText(Cents amount)
{
    const char *sign = amount < 0 ? "-" : "";
    const Cents fraction = std::llabs(amount) % 100;
    // -50 gives "-0.5"; 13500 gives "135" with no point.
    std::string s = sign + wholeDigits(amount);
    if (fraction != 0) {
        s += "." + std::to_string(fraction / 10);
        if (fraction % 10 != 0)
            s += std::to_string(fraction % 10);
    }
    return QString::fromLatin1(s);
}

} // namespace money
