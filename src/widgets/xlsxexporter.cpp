/*
 * Writes the list through libxlsxwriter in constant-memory mode, where cells must be written row
 * by row in order. begin creates the workbook, its one sheet and the formats: shared title and
 * date formats, plus a cell and a footer format per column. It then sets the column widths and
 * writes the title rows. addRow writes each data row below them and adds to per-column totals.
 * finish writes the footer from those totals and closes the workbook, which writes the file; the
 * destructor frees a workbook that was never closed.
 */
#include "xlsxexporter.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <xlsxwriter.h>

namespace {

// Integers beyond this lose digits as Excel numbers; they stay text.
constexpr double kLargestExactNumber = 1e15;

QString bookFailure(lxw_error error)
{
    return QStringLiteral("写入 Excel 文件失败,导出未完成: %1").arg(QString::fromUtf8(lxw_strerror(error)));
}

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// An ISO date ("2026-12-13") or date-time ("2026-12-13 10:30:00") text as
// Excel's date-time; false for any other text.
bool isoDateTime(const QVariant &value, lxw_datetime &out, bool &withTime)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    // The time part is optional, as are its seconds and fraction; a fraction is matched but
    // dropped, and either a blank or a 'T' may separate date and time.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2})(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch match = pattern.match(value.toString());
    if (!match.hasMatch())
        return false;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    // Missing time captures convert to 0, so a date alone gives midnight; withTime picks the date
    // or the date-time format.
    withTime = match.hasCaptured(4);
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // Days past a month's end, hours past 23 and years before 1900, which the workbook's date
    // system cannot hold, are rejected; the caller then writes the grid's text.
    if (!date.isValid() || !time.isValid() || date.year() < 1900)
        return false;
    out = {date.year(), date.month(), date.day(), time.hour(), time.minute(), double(time.second())};
    return true;
}

QString columnName(int column)
{
    // Without the dollar sign (LXW_FALSE) column 0 gives "A", column 25 "Z", and column 27 "AB".
    char name[LXW_MAX_COL_NAME_LENGTH] = {};
    lxw_col_to_name(name, lxw_col_t(column), LXW_FALSE);
    return QString::fromLatin1(name);
}

uint8_t horizontal(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    if (alignment & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    return LXW_ALIGN_LEFT;
}

} // namespace

XlsxExporter::~XlsxExporter()
{
    // A book never finished is dropped without writing its file.
    if (m_book)
        lxw_workbook_free(m_book);
}

QString XlsxExporter::numberFormat(const QString &pattern)
{
    // Placeholders, the point and the thousands comma mean the same to
    // Excel; any other text is quoted.
    QString format;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty())
            format += QLatin1Char('"') + literal + QLatin1Char('"');
        literal.clear();
    };
    // Double quotes in the pattern are dropped. "#0.0#" passes unchanged; "#.0#元" gives #.0#
    // followed by the quoted suffix "元".
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            flush();
            format += c;
        } else if (c != QLatin1Char('"')) {
            literal += c;
        }
    }
    flush();
    return format;
}

QString XlsxExporter::sheetName(const QString &name)
{
    QString cleaned = name;
    // Refused characters are removed before trimming: "A/B: list" becomes "AB list". A name made
    // only of refused characters or blanks becomes "Sheet1".
    static const QRegularExpression refused(QStringLiteral("[\\[\\]:*?/\\\\]"));
    cleaned.remove(refused);
    cleaned = cleaned.trimmed().left(31);
    return cleaned.isEmpty() ? QStringLiteral("Sheet1") : cleaned;
}

void XlsxExporter::begin(const QString &path, const ExportTable &table)
{
    m_table = table;
    // constant_memory streams each finished row to a temporary file instead of keeping the sheet
    // in memory; use_zip64 lets very large lists go past the plain zip size limits.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    m_book = workbook_new_opt(utf8(path).constData(), &options);
    if (!m_book)
        throw ExportError(QStringLiteral("无法建立 Excel 文件,导出未完成..."));
    m_sheet = workbook_add_worksheet(m_book, utf8(sheetName(table.name)).constData());
    // Both throws leave m_book set, so the destructor frees the half-made workbook without writing
    // a file.
    if (!m_sheet)
        throw ExportError(QStringLiteral("无法建立 Excel 工作表,导出未完成..."));

    m_title = workbook_add_format(m_book);
    format_set_bold(m_title);
    format_set_align(m_title, LXW_ALIGN_CENTER);
    format_set_align(m_title, LXW_ALIGN_VERTICAL_CENTER);
    format_set_border(m_title, LXW_BORDER_THIN);
    format_set_bg_color(m_title, 0xEBEBEB);
    m_date = workbook_add_format(m_book);
    format_set_num_format(m_date, "yyyy-mm-dd");
    m_dateTime = workbook_add_format(m_book);
    format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    m_cells.clear();
    m_footers.clear();
    m_totals = QVector<ColumnTotals>(table.columns.size());
    for (int c = 0; c < table.columns.size(); ++c) {
        const ExportColumn &column = table.columns.at(c);
        lxw_format *cell = workbook_add_format(m_book);
        format_set_align(cell, horizontal(column.alignment));
        if (!column.numberFormat.isEmpty())
            format_set_num_format(cell, utf8(numberFormat(column.numberFormat)).constData());
        m_cells.append(cell);
        lxw_format *footer = workbook_add_format(m_book);
        format_set_bold(footer);
        format_set_align(footer, horizontal(column.alignment));
        format_set_top(footer, LXW_BORDER_THIN);
        // The footer uses its own pattern, else the column's: a "#0.00" column with no footer
        // pattern also gets 0.00 in its footer.
        const QString pattern = column.footerFormat.isEmpty() ? column.numberFormat : column.footerFormat;
        if (!pattern.isEmpty())
            format_set_num_format(footer, utf8(numberFormat(pattern)).constData());
        m_footers.append(footer);
        worksheet_set_column_pixels(m_sheet, lxw_col_t(c), lxw_col_t(c), uint32_t(qMax(8, column.width)), nullptr);
    }
    writeTitles();
}

void XlsxExporter::writeTitles()
{
    const QList<ExportColumn> &columns = m_table.columns;
    bool upper = false;
    for (const ExportColumn &column : columns)
        upper = upper || !column.upperTitle.isEmpty();
    m_titleRows = upper ? 2 : 1;
    // Rows are written in order (constant memory): the first title row,
    // then the second, then the merges down both rows, whose cells are
    // written already.
    QList<int> single;
    for (int c = 0; c < columns.size(); ++c) {
        const ExportColumn &column = columns.at(c);
        // A column without an upper title gets its title in row 0 here; when there are two title
        // rows, it is merged down over row 1 later.
        if (column.upperTitle.isEmpty()) {
            worksheet_write_string(m_sheet, 0, lxw_col_t(c), utf8(column.title).constData(), m_title);
            single.append(c);
            continue;
        }
        // A run of neighbouring columns with the same upper title is handled at its first column.
        // With upper titles "", "Qty", "Qty", "Price", row 0 is merged over columns 1 and 2, and
        // "Price" is written alone in column 3. The same upper title on columns that are not
        // neighbours gives separate headings.
        if (c > 0 && columns.at(c - 1).upperTitle == column.upperTitle)
            continue;
        int last = c;
        while (last + 1 < columns.size() && columns.at(last + 1).upperTitle == column.upperTitle)
            ++last;
        if (last > c)
            worksheet_merge_range(m_sheet, 0, lxw_col_t(c), 0, lxw_col_t(last), utf8(column.upperTitle).constData(),
                                  m_title);
        else
            worksheet_write_string(m_sheet, 0, lxw_col_t(c), utf8(column.upperTitle).constData(), m_title);
    }
    if (upper) {
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns.at(c).upperTitle.isEmpty())
                worksheet_write_string(m_sheet, 1, lxw_col_t(c), utf8(columns.at(c).title).constData(), m_title);
        }
        for (const int c : std::as_const(single))
            worksheet_merge_range(m_sheet, 0, lxw_col_t(c), 1, lxw_col_t(c), utf8(columns.at(c).title).constData(),
                                  m_title);
    }
    worksheet_freeze_panes(m_sheet, lxw_row_t(m_titleRows), 0);
}

void XlsxExporter::addRow(const ExportRow &row)
{
    // Data rows start right under the titles; with two title rows the first data row is sheet row
    // 2, counted from 0.
    const lxw_row_t at = lxw_row_t(m_titleRows + m_rows);
    // Cells beyond the table's columns are ignored, and a short row leaves its missing cells
    // empty.
    for (int c = 0; c < row.size() && c < m_table.columns.size(); ++c) {
        const ExportCell &cell = row.at(c);
        const QVariant &value = cell.value;
        const lxw_col_t column = lxw_col_t(c);
        ColumnTotals &totals = m_totals[c];
        // Null or invalid values leave the cell empty without clearing onlyNumbers, so a number
        // column with gaps still gets its formula.
        if (value.isNull() || !value.isValid())
            continue;
        lxw_datetime when;
        bool withTime = false;
        // Only Int, UInt, LongLong, ULongLong and Double values below 1e15 in magnitude are
        // written as numbers and counted. Anything else clears onlyNumbers, including larger
        // numbers, dates and text.
        if (isNumber(value) && std::abs(value.toDouble()) < kLargestExactNumber) {
            const double number = value.toDouble();
            worksheet_write_number(m_sheet, at, column, number, m_cells.at(c));
            totals.sum += number;
            ++totals.numbers;
            continue;
        }
        totals.onlyNumbers = false;
        if (isoDateTime(value, when, withTime)) {
            // The date formats replace the column's format, so the column's alignment does not
            // reach date cells.
            worksheet_write_datetime(m_sheet, at, column, &when, withTime ? m_dateTime : m_date);
        } else if (!cell.text.isEmpty()) {
            worksheet_write_string(m_sheet, at, column, utf8(cell.text).constData(), m_cells.at(c));
        }
    }
    ++m_rows;
}

void XlsxExporter::writeFooter()
{
    // The footer goes in the row after the last data row, and the range covers exactly the data
    // rows. With one title row and 3 rows, column 0 gives A2:A4 and the footer lands in sheet row
    // 4, counted from 0.
    const lxw_row_t at = lxw_row_t(m_titleRows + m_rows);
    const QString firstRow = QString::number(m_titleRows + 1);
    const QString lastRow = QString::number(m_titleRows + m_rows);
    for (int c = 0; c < m_table.columns.size(); ++c) {
        const ExportColumn &column = m_table.columns.at(c);
        const ColumnTotals &totals = m_totals.at(c);
        const QString range = columnName(c) + firstRow + QLatin1Char(':') + columnName(c) + lastRow;
        // A formula where the column's cells are all numbers, so that it
        // gives what the grid shows; its value goes with it for readers
        // that do not calculate.
        const bool numbers = m_rows > 0 && totals.onlyNumbers;
        QString formula;
        double value = 0;
        switch (column.footer) {
        case GridColumn::Footer::Sum:
            if (numbers) {
                formula = QStringLiteral("=SUM(%1)").arg(range);
                // The cached sum is rounded to four decimals: 0.1 + 0.2 is stored as 0.3.
                value = std::round(totals.sum * 1e4) / 1e4;
            }
            break;
        case GridColumn::Footer::Avg:
            // A column whose rows were all empty keeps onlyNumbers true but has no numbers; it
            // gets the grid's footer text instead of an AVERAGE with nothing to average.
            if (numbers && totals.numbers > 0) {
                formula = QStringLiteral("=AVERAGE(%1)").arg(range);
                value = totals.sum / double(totals.numbers);
            }
            break;
        case GridColumn::Footer::Count:
            if (m_rows > 0) {
                // ROWS counts the data rows whatever they hold, which matches m_rows as the cached
                // value.
                formula = QStringLiteral("=ROWS(%1)").arg(range);
                value = double(m_rows);
            }
            break;
        case GridColumn::Footer::None:
        case GridColumn::Footer::Text:
            break;
        }
        // Text, None, and any formula case whose condition failed take the grid's footer text; a
        // column beyond table.footer gets an empty string and a blank bordered cell.
        if (!formula.isEmpty()) {
            worksheet_write_formula_num(m_sheet, at, lxw_col_t(c), utf8(formula).constData(), m_footers.at(c), value);
            continue;
        }
        const QString text = m_table.footer.value(c);
        if (text.isEmpty())
            worksheet_write_blank(m_sheet, at, lxw_col_t(c), m_footers.at(c));
        else
            worksheet_write_string(m_sheet, at, lxw_col_t(c), utf8(text).constData(), m_footers.at(c));
    }
}

void XlsxExporter::finish()
{
    if (m_table.hasFooter)
        writeFooter();
    lxw_workbook *book = m_book;
    m_book = nullptr; // closing frees it, whatever the result
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        throw ExportError(bookFailure(error));
}
