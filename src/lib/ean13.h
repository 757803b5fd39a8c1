#pragma once
// EAN-13 numbers: thirteen digits, the last the check digit of the others.

#include <QString>

namespace ean13 {

// The check digit of the first twelve digits of an EAN-13 number.
int checkDigit(const QString &twelveDigits);
// Twelve digits followed by their check digit.
QString complete(const QString &twelveDigits);
// Thirteen digits whose last is the check digit of the others.
bool isValid(const QString &code);

} // namespace ean13
