#pragma once
// A list as CSV: UTF-8 with a byte-order mark (so Excel and WPS read the
// Chinese right), comma-separated, CRLF line ends, fields quoted as RFC 4180
// asks (a comma, a quote or a line break inside; quotes doubled). The title
// rows come first as on the sheet (an upper title once, over its run), the
// footer is the last row; the cells hold the texts the grid shows.

#include "tableexport.h"

#include <QFile>

class CsvExporter : public TableExporter {
public:
    void begin(const QString &path, const ExportTable &table) override;
    void addRow(const ExportRow &row) override;
    void finish() override;

    // One field as written: quoted when it holds a comma, a quote or a line break.
    static QString field(const QString &text);

private:
    void writeLine(const QStringList &fields);

    QFile m_file;
    ExportTable m_table;
};
