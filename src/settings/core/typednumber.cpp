/*
 * Reads a number in two steps: the loose is_number test, then str_to_float, where a ConvertError
 * gives no value.
 */
#include "typednumber.h"

#include "funlib.h"

std::optional<double> typedNumber(const QString &text)
{
    if (!fun_lib::is_number(text))
        return std::nullopt;
    try {
        return fun_lib::str_to_float(text);
    } catch (const fun_lib::ConvertError &) {
        return std::nullopt;
    }
}
