#pragma once
// A slip: lines of text in fixed character columns (a Chinese character
// takes two), printed on the 58 mm receipt paper. The day's close prints
// this way: as ESC/POS text on a thermal printer, on a system printer, and
// kept as a PDF.

#include "escpos.h"

#include <QDate>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

struct Slip {
    QString documentName;
    QStringList lines;
    int columns = 32;
};

// The slip as ESC/POS text bytes.
QByteArray escPosSlip(const Slip &slip, const EscPosJob &job);

// The paper a slip takes: 58 mm wide, as long as its lines, in mm.
QSizeF slipPageSize(const Slip &slip);
// Draws the slip on a device whose page is slipPageSize(), from its corner,
// each character in its columns.
void paintSlip(const Slip &slip, QPagedPaintDevice &device);
// Writes the slip's PDF at `path`, creating its folder; an earlier file is
// replaced only once the new one is complete. Throws PrintError.
void writeSlipPdf(const Slip &slip, const QString &path);

// Where the day's close of a range is kept: reports/YYYY-MM/day-YYYYMMDD.pdf
// for one day, day-YYYYMMDD-YYYYMMDD.pdf for several, in the month of the
// last day.
QString dayReportArchivePath(const QString &programFolder, const QDate &from, const QDate &to);
