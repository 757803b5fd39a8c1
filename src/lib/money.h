#pragma once
// Money in whole cents (fen). Every amount the counter works out, shows,
// prints or stores goes through here, so no binary-float residue ever
// reaches a label, a receipt or a money column, and each rounding mode does
// what its caption in the options says.

#include <QString>
#include <QtGlobal>

namespace money {

// An amount of money in cents: 135.15 yuan is 13515.
using Cents = qint64;

// The amount rounding modes (option checkup_type), named by their captions.
enum class Rounding {
    TwoDecimals = 0,   // 不作处理: keep jiao and fen
    DropFraction = 1,  // 自动忽略角分: drop jiao and fen
    HalfUp = 2,        // >=五角自动加一: add one yuan from five jiao up
    RaiseFraction = 3, // 有角分自动加一: add one yuan for any jiao or fen
};

// The stored option value as a mode; a value outside 0-3 reads as two decimals.
Rounding roundingFromOption(int stored);

// The nearest cent of an amount, halves away from zero, worked out on the
// amount's 15-digit decimal text (45.05 is 4505 cents, not 4504.9999...).
Cents fromDouble(double amount);
// The amount as the number written to a money column (13515 -> 135.15).
double toDouble(Cents cents);

// quantity x price to the cent, on exact decimals of both.
Cents lineAmount(double quantity, double price);
// quantity x rate x price to the cent, on exact decimals of all three.
Cents lineAmount(double quantity, double rate, double price);
// An amount times a rate to the cent (a discount on a bill).
Cents times(Cents amount, double rate);

// An amount rounded by a mode: whole yuan in modes 1-3, unchanged in mode 0.
// A negative amount mirrors the positive rule (-12.5 drops to -12, raises to -13).
Cents round(Cents amount, Rounding mode);

// An amount as the counter shows it in a mode: "25.0", "22.46" with two
// decimals ("#0.0#"), "23" in the whole-yuan modes. The amount is rounded
// by the mode first.
QString text(Cents amount, Rounding mode);
// An amount as plain text, no trailing zeros: "135.15", "135.1", "135", "-0.5".
QString plainText(Cents amount);

} // namespace money
