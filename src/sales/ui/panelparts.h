#pragma once
// Small pieces both counter panels use.

#include "funlib.h"
#include "objectname.h"

#include <QString>
#include <optional>


// The number a control's text holds, when it converts; nothing otherwise.
inline std::optional<double> numberIn(const QString &text)
{
    try {
        return fun_lib::str_to_float(text);
    } catch (const fun_lib::ConvertError &) {
        return std::nullopt;
    }
}
