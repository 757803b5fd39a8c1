#include "barcodes.h"

namespace barcodes {

namespace {

const QString kInStorePrefix = QStringLiteral("20");
constexpr qint64 kLastSerial = 9999999999LL;

bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

int ean13CheckDigit(const QString &twelveDigits)
{
    // Digits in odd places (from the left, counted from 1) weigh 1, in even places 3.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += twelveDigits.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    return (10 - sum % 10) % 10;
}

bool isEan13(const QString &code)
{
    return code.size() == 13 && allDigits(code) && ean13CheckDigit(code) == code.at(12).digitValue();
}

QString inStoreCode(qint64 serial)
{
    if (serial < 1 || serial > kLastSerial)
        return QString();
    const QString twelve = kInStorePrefix + QStringLiteral("%1").arg(serial, 10, 10, QLatin1Char('0'));
    return twelve + QString::number(ean13CheckDigit(twelve));
}

qint64 inStoreSerial(const QString &code)
{
    if (!isEan13(code) || !code.startsWith(kInStorePrefix))
        return 0;
    return code.mid(2, 10).toLongLong();
}

} // namespace barcodes
