/*
 * Adds Excel, CSV and, when the list asks for it, PDF entries to a data grid's context menu, and
 * runs the chosen export. GridExport, parented to the grid, opens a save dialog seeded by
 * proposedPath. The chosen file reaches exportTo, which builds an ExportTable with exportTableOf
 * and an ExportRows with exportRowsOf, then hands both to exportTable with a progress callback.
 * GridRows reads the grid's model when the record set has nothing left to fetch; otherwise it
 * walks the query again with forEachRow and matches columns to fields by name.
 */
#include "gridexport.h"

#include "datagrid.h"
#include "datagrid_model.h"
#include "formkit.h"
#include "objectname.h"
#include "recordset.h"
#include "shell.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTableView>
#include <algorithm>
#include <climits>

namespace {

// The logical indexes of the grid's shown columns in their on-screen order.
QList<int> shownColumns(const DataGrid &grid)
{
    QList<int> shown;
    const QHeaderView *header = grid.view()->horizontalHeader();
    const int columns = int(grid.columns().size());
    // Walking the visual positions and mapping each one to its logical index gives on-screen
    // order; hidden sections and sections the grid has no column for are dropped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && logical < columns && !header->isSectionHidden(logical))
            shown.append(logical);
    }
    return shown;
}

// The rows of a grid: those of its snapshot, in the grid's order, when it
// holds them all; else every row of the query, read once more forward.
class GridRows : public ExportRows {
public:
    // The view's model is taken to be a GridModel; m_columns copies the shown GridColumns in
    // m_shown's order, so index c names the same column in both.
    explicit GridRows(const DataGrid &grid)
        : m_model(static_cast<const GridModel *>(grid.view()->model()))
        , m_set(grid.recordSet())
        , m_shown(shownColumns(grid))
    {
        const QList<GridColumn> all = grid.columns();
        for (const int logical : std::as_const(m_shown))
            m_columns.append(all.at(logical));
    }

    // Follows the same two paths as forEach: a missing or closed set counts 0, and a fully fetched
    // set counts the model's rows. Otherwise the set is asked for a Count total, and a missing
    // first value reads as 0.
    qint64 count() override
    {
        if (!m_set || !m_set->isOpen())
            return 0;
        if (!m_set->canFetchMore())
            return m_model->rowCount();
        return m_set->totals({{QString(), RecordSet::Total::Count}}).value(0).toLongLong();
    }

    void forEach(const std::function<bool(const ExportRow &)> &row) override
    {
        if (!m_set || !m_set->isOpen())
            return;
        // One buffer, sized to the shown columns, is refilled for each row; a callback returning
        // false ends the model walk at once.
        ExportRow cells(m_shown.size());
        if (!m_set->canFetchMore()) {
            for (int r = 0; r < m_model->rowCount(); ++r) {
                for (int c = 0; c < m_shown.size(); ++c)
                    cells[c] = {m_model->value(r, m_shown.at(c)), m_model->text(r, m_shown.at(c))};
                if (!row(cells))
                    return;
            }
            return;
        }
        QList<int> fieldOf;
        m_set->forEachRow([&](const QStringList &fields, const QVector<QVariant> &values) {
            // Field names arrive with the rows, so the column-to-field map is built on the first
            // row; a column whose field is absent maps to -1 and exports a null value through
            // shownText.
            if (fieldOf.isEmpty()) {
                for (const GridColumn &column : std::as_const(m_columns))
                    fieldOf.append(fields.indexOf(column.field));
            }
            for (int c = 0; c < m_columns.size(); ++c) {
                const QVariant raw = fieldOf.at(c) >= 0 ? values.at(fieldOf.at(c)) : QVariant();
                cells[c] = {raw, GridModel::shownText(m_columns.at(c), raw)};
            }
            return row(cells);
        });
    }

private:
    const GridModel *m_model;
    RecordSet *m_set;
    QList<int> m_shown;
    QList<GridColumn> m_columns;
};

struct FormatText {
    QString entry;   // of the context menu
    QString caption; // of the save dialog
    QString filter;  // of the save dialog
};

FormatText formatText(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Excel:
        return {QStringLiteral("导出到Excel..."), QStringLiteral("导出到Excel"), QStringLiteral("Excel 工作簿 (*.xlsx)")};
    case ExportFormat::Csv:
        return {QStringLiteral("导出为CSV..."), QStringLiteral("导出为CSV"), QStringLiteral("CSV 文件 (*.csv)")};
    case ExportFormat::Pdf:
        return {QStringLiteral("导出为PDF..."), QStringLiteral("导出为PDF"), QStringLiteral("PDF 文件 (*.pdf)")};
    }
    return {};
}

} // namespace

// The width is the header section's current pixel size; footer gets one entry per shown column,
// empty ones included, so it lines up with columns.
ExportTable exportTableOf(const DataGrid &grid, const QString &name)
{
    ExportTable table;
    table.name = name;
    const QList<GridColumn> columns = grid.columns();
    for (const int logical : shownColumns(grid)) {
        const GridColumn &column = columns.at(logical);
        ExportColumn out;
        out.title = column.title;
        out.upperTitle = column.upperTitle;
        out.width = grid.view()->horizontalHeader()->sectionSize(logical);
        out.alignment = column.alignment;
        out.numberFormat = column.displayFormat;
        out.footer = column.footer;
        out.footerFormat = column.footerFormat;
        table.columns.append(out);
        table.hasFooter = table.hasFooter || column.footer != GridColumn::Footer::None;
        table.footer.append(grid.footerText(logical));
    }
    return table;
}

std::unique_ptr<ExportRows> exportRowsOf(const DataGrid &grid)
{
    return std::make_unique<GridRows>(grid);
}

QString exportRangeLine(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("日期: %1 至 %2").arg(from.toString(format), to.toString(format));
}

void enableGridExport(DataGrid *grid, Shell &shell, ExportList list)
{
    new GridExport(grid, shell, std::move(list)); // owned by the grid
}

GridExport::GridExport(DataGrid *grid, Shell &shell, ExportList list)
    : QObject(grid)
    , m_grid(grid)
    , m_shell(shell)
    , m_list(std::move(list))
{
    setObjectName(QStringLiteral("gridExport"));
    // format is captured by value so each action exports its own format; the actions are children
    // of this exporter, and m_pdf stays null unless m_list.pdf is set.
    const auto entry = [this](ExportFormat format, const char *name) {
        auto *action = named(new QAction(formatText(format).entry, this), name);
        connect(action, &QAction::triggered, this, [this, format] { choosePath(format); });
        return action;
    };
    m_excel = entry(ExportFormat::Excel, "exportExcel");
    m_csv = entry(ExportFormat::Csv, "exportCsv");
    QList<QAction *> actions{m_excel, m_csv};
    if (m_list.pdf) {
        m_pdf = entry(ExportFormat::Pdf, "exportPdf");
        actions.append(m_pdf);
    }
    grid->addContextActions(actions);
}

// Falls back from the last export folder to Documents and then to home whenever a candidate is
// empty or not an existing directory. The name is the list name, a dash, the shell clock's date as
// yyyyMMdd and exportSuffix's suffix.
QString GridExport::proposedPath(ExportFormat format) const
{
    QString folder = m_shell.exportFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString date = m_shell.clock.now().date().toString(QStringLiteral("yyyyMMdd"));
    return QDir(folder).filePath(m_list.name + QLatin1Char('-') + date + QLatin1Char('.') + exportSuffix(format));
}

void GridExport::choosePath(ExportFormat format)
{
    const FormatText text = formatText(format);
    // The dialog belongs to the grid's window and deletes itself on close; open() returns at once,
    // so the export starts only from fileSelected, which a cancelled dialog does not emit.
    auto *dialog = new QFileDialog(m_grid->window(), text.caption, proposedPath(format), text.filter);
    dialog->setObjectName(QStringLiteral("exportDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setDefaultSuffix(exportSuffix(format));
    // Qt's own dialog, the same on every desktop (and under test).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->selectFile(QFileInfo(proposedPath(format)).fileName());
    connect(dialog, &QFileDialog::fileSelected, this, [this, format](const QString &path) { exportTo(format, path); });
    dialog->open();
}

bool GridExport::exportTo(ExportFormat format, const QString &path)
{
    // The folder is remembered before exporting, so the next proposal uses it even if this export
    // fails or is cancelled.
    m_shell.setExportFolder(QFileInfo(path).absolutePath());
    // A 0..0 range shows a busy bar until the row count is known; with auto reset and auto close
    // off, reaching the maximum keeps the dialog up, and it is closed by hand below.
    QProgressDialog progress(QStringLiteral("正在导出 [ %1 ] ...").arg(m_list.name), QStringLiteral("取消"), 0, 0,
                             m_grid->window());
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(formatText(format).caption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Starts as Cancelled, so a guarded block that stops before exportTable assigns a result is
    // never taken for a written file.
    ExportResult result = ExportResult::Cancelled;
    const bool ran = formkit::guard(m_shell.prompter, [&] {
        ExportTable table = exportTableOf(*m_grid, m_list.name);
        table.headerLines = {m_shell.options().shop_title + QStringLiteral("  ") + m_list.name};
        if (m_list.range) {
            const QString range = m_list.range();
            if (!range.isEmpty())
                table.headerLines.append(range);
        }
        const std::unique_ptr<ExportRows> rows = exportRowsOf(*m_grid);
        const qint64 total = rows->count();
        // The count is clamped into int's range because QProgressDialog's range is int.
        progress.setMaximum(int(std::clamp<qint64>(total, 0, INT_MAX)));
        const std::unique_ptr<TableExporter> exporter = makeExporter(format);
        result = exportTable(*exporter, path, table, *rows, [&progress](qint64 written) {
            // written is capped at the maximum in case more rows arrive than were counted; the
            // return value tells exportTable whether Cancel was pressed.
            progress.setValue(int(qMin<qint64>(written, progress.maximum())));
            return !progress.wasCanceled();
        });
    });
    progress.close();
    return ran && result == ExportResult::Written;
}
