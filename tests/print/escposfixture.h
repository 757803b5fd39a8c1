#pragma once
// Reads ESC/POS bytes back the way a printer would: text lines (GB18030),
// with their size and bold pieces, raster images, and the commands in the
// order they came, so a test reads like the receipt it checks.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

struct PrintedLine {
    QString text;
    bool doubleSize = false;
    QStringList bold; // the pieces printed in bold
    // The column where a piece of the line ends (two for a Chinese
    // character), or -1 when the piece is not on the line.
    int endColumn(const QString &piece) const;
    int columns() const;
};

struct PrintedStream {
    QVector<PrintedLine> lines;
    QVector<QImage> images;  // one per raster command
    QStringList events;      // "init", "chinese", "line", "feed", "cut", "drawer", "image", in order
    QStringList unknown;     // commands the decoder does not know, as hex

    int count(const QString &event) const { return int(events.count(event)); }
    QStringList texts() const;
    // The first line holding the text, or nullptr.
    const PrintedLine *line(const QString &containing) const;
    // The raster images one under the other.
    QImage image() const;
};

PrintedStream decodeEscPos(const QByteArray &bytes);
