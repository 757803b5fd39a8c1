#pragma once
// EAN-13 numbers for goods that come without a maker's barcode. The shop
// numbers them in the GS1 range kept for in-store use (prefix 20), so a
// printed label scans like any other barcode and never clashes with a
// maker's number. The EAN-13 check itself is ean13.h's.

#include <QString>

namespace barcodes {

// The in-store number with this serial: "20", the serial in ten digits and
// the check digit. Serials run from 1 to 9999999999.
QString inStoreCode(qint64 serial);
// The serial of an in-store number; 0 when the code is not one.
qint64 inStoreSerial(const QString &code);

} // namespace barcodes
