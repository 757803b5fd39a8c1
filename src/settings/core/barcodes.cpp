/*
 * Builds and reads in-store EAN-13 numbers. A serial goes after the prefix, padded to ten digits,
 * and ean13 adds the check digit; reading goes back only for valid codes with the prefix.
 */
#include "barcodes.h"

#include "ean13.h"

namespace barcodes {

namespace {

const QString kInStorePrefix = QStringLiteral("20");
constexpr qint64 kLastSerial = 9999999999LL;

} // namespace

QString inStoreCode(qint64 serial)
{
    if (serial < 1 || serial > kLastSerial)
        return QString();
    // Serial 42 gives the twelve digits "200000000042" before the check digit is added.
    const QString twelve = kInStorePrefix + QStringLiteral("%1").arg(serial, 10, 10, QLatin1Char('0'));
    return ean13::complete(twelve);
}

qint64 inStoreSerial(const QString &code)
{
    if (!ean13::isValid(code) || !code.startsWith(kInStorePrefix))
        return 0;
    return code.mid(2, 10).toLongLong();
}

} // namespace barcodes
