#pragma once
// Small pieces both counter panels use.

#include "funlib.h"

#include <QString>
#include <optional>

// Gives a control the name the cashier's screens are known by, as its objectName.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The number a control's text holds, when it converts; nothing otherwise.
inline std::optional<double> numberIn(const QString &text)
{
    try {
        return fun_lib::str_to_float(text);
    } catch (const fun_lib::ConvertError &) {
        return std::nullopt;
    }
}
