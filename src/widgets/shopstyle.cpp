/*
 * Widens the group-box title rectangle from the base style to the title's text advance plus two
 * pixels when it is narrower; every other sub-control rectangle passes through unchanged.
 */
#include "shopstyle.h"

#include <QStyleOptionGroupBox>

QRect ShopStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
    if (control == CC_GroupBox && sub == SC_GroupBoxLabel) {
        if (const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option)) {
            const int needed = box->fontMetrics.horizontalAdvance(box->text) + 2;
            if (rect.width() < needed)
                rect.setWidth(needed);
        }
    }
    return rect;
}
