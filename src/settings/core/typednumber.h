#pragma once
// Reading the numbers an owner types into the settings pages.

#include <QString>
#include <optional>

// The value of a typed number (blanks around it allowed, "." as the decimal
// separator); nothing when the text does not read as a number at all, which
// includes texts the loose number check lets through: a lone ".", "12元".
std::optional<double> typedNumber(const QString &text);
