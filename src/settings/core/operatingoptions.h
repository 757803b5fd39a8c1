#pragma once
// The operating switches of the counter and the rounding mode of amounts,
// as the options page shows and saves them.

#include <QString>

class Shell;

struct OperatingOptions {
    bool autoInputPrice = false;  // the unit price fills in by itself
    bool canModify = true;        // the unit price may be typed over
    bool memberFunctions = false; // member cards at the checkout
    bool stockModule = false;     // stock display, checks and moves
    bool negativeStock = false;   // sales below zero stock (only with the stock module)
    bool saleToOne = true;        // equal goods add up on one bill line
    int roundingMode = 0;         // checkup_type, 0 to 3

    // What the running program uses now.
    static OperatingOptions current(const Shell &shell);
    // Writes every switch to main.ini, one key per write in the shop's
    // order, so the running program follows each at once. Negative stock is
    // saved as off while the stock module is off. Throws when main.ini
    // cannot be written; the keys written before the failure stay.
    void save(Shell &shell) const;

    static QString savedMessage() { return QStringLiteral("当前参数已保存,同时更新内置参数..."); }
};
