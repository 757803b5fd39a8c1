#include "ean13.h"

namespace ean13 {

namespace {

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

int checkDigit(const QString &twelveDigits)
{
    // Digits in odd places (from the left, counted from 1) weigh 1, in even places 3.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

QString complete(const QString &twelveDigits)
{
    return twelveDigits + QString::number(checkDigit(twelveDigits));
}

bool isValid(const QString &code)
{
    return code.size() == 13 && allDigits(code) && checkDigit(code) == code.at(12).digitValue();
}

} // namespace ean13
