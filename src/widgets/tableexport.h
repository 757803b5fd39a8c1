#pragma once
// Writing a list to a file: the list's columns, titles and footer, its rows
// from a row source, and one exporter per file format (Excel, CSV, PDF)
// behind one interface. exportTable() writes into a temporary file beside
// the chosen one and puts it in place only when it is complete, so a failed
// or cancelled export never leaves a half-written file under that name.

#include "datagrid.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>

struct ExportColumn {
    using Footer = GridColumn::Footer;

    QString title;
    QString upperTitle;          // shared title above neighbouring columns
    int width = 80;              // on screen, pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString numberFormat;        // the grid's number pattern ("#0.00"); empty: as the value comes
    Footer footer = Footer::None;
    QString footerFormat;        // number pattern of the footer value
};

struct ExportTable {
    QString name;                // the list's name (the sheet's name)
    QStringList headerLines;     // above the list on paper: shop, list, date range
    QList<ExportColumn> columns;
    bool hasFooter = false;
    QStringList footer;          // the footer texts as the grid shows them, by column
};

// One cell: the stored value (numbers, dates as ISO text) and the text the
// grid shows for it.
struct ExportCell {
    QVariant value;
    QString text;
};
using ExportRow = QList<ExportCell>;

// Where the rows come from, in order.
class ExportRows {
public:
    virtual ~ExportRows() = default;
    // How many rows there are; -1 when unknown.
    virtual qint64 count() = 0;
    // Calls `row` with each row in turn; stops when it returns false.
    virtual void forEach(const std::function<bool(const ExportRow &)> &row) = 0;
};

// A write that failed, with its Chinese message for the user.
class ExportError : public std::runtime_error {
public:
    explicit ExportError(const QString &message);
    QString message() const;
};

class TableExporter {
public:
    virtual ~TableExporter() = default;
    // Starts the file at `path`. Throws ExportError.
    virtual void begin(const QString &path, const ExportTable &table) = 0;
    virtual void addRow(const ExportRow &row) = 0;
    // Writes the footer and completes the file. Throws ExportError.
    virtual void finish() = 0;
};

enum class ExportFormat { Excel, Csv, Pdf };

// The file name ending of a format ("xlsx", "csv", "pdf").
QString exportSuffix(ExportFormat format);
std::unique_ptr<TableExporter> makeExporter(ExportFormat format);

// Whether an export ran to its end.
enum class ExportResult { Written, Cancelled };

// Writes `table` with every row of `rows` to `path` through `exporter`.
// `progress` is told the rows written so far now and then and cancels the
// export by returning false; the file at `path` is then left as it was.
// Throws ExportError (a DbError of the row source passes through); no file
// is left behind either way.
ExportResult exportTable(TableExporter &exporter, const QString &path, const ExportTable &table, ExportRows &rows,
                         const std::function<bool(qint64 written)> &progress = {});
