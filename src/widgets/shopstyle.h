#pragma once
// The program's widget style: the platform style with group-box titles that
// always fit their text. Some styles size a title by its ink, which leaves a
// title starting with a full-width bracket ("【名称】…") short of its last
// character.

#include <QProxyStyle>

class ShopStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
};
