/*
 * Shows a record set as a read-only table with a totals footer, per-column sort marks, a find box
 * and keyboard signals. DataGrid keeps its widgets and state in a Private part: GridModel reads
 * the rows from the RecordSet, GridHeader draws titles and sort marks, GridFooter draws one row of
 * totals. The current row is kept in step both ways, with view moves going to the set and set
 * moves selected in the view, and the syncing flag stops each move from echoing back. Footer texts
 * are recomputed on every model reset, layout change and data change.
 */
#include "datagrid.h"

#include "datagrid_footer.h"
#include "datagrid_header.h"
#include "datagrid_menu.h"
#include "datagrid_model.h"
#include "funlib.h"
#include "dialogprompter.h"
#include "recordset.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

// Holds every widget and piece of state of the grid; q points back to the owning DataGrid so
// private methods can reach its palette, signals and window.
class DataGrid::Private {
public:
    void showCurrentRow(int row);
    void rowChangedInView(const QModelIndex &current);
    void sortRequested(int column, Qt::SortOrder order);
    void clearSortMarkers();
    void updateFooter();
    void updateFooterVisibility();
    // The footer text of a column; `total` is its value from the record
    // set's aggregate statement, when the rows were not all read.
    QString footerValue(int index, const QVariant *total) const;
    // The totals of the footer columns over every row of a set whose rows
    // are not all read, from one aggregate statement; empty otherwise.
    QHash<int, QVariant> unreadTotals();
    void reportFetchFailure(const QString &message);
    // The current row in the full selection colour while the grid has the
    // keyboard, in a pale one otherwise, so Tab shows where it went.
    void showFocus(bool focused);

    DataGrid *q = nullptr;
    QFrame *frame = nullptr;
    QTableView *view = nullptr;
    GridModel *model = nullptr;
    GridHeader *header = nullptr;
    GridFooter *footer = nullptr;
    GridContextMenu *contextMenu = nullptr;
    // A QPointer, so a record set deleted elsewhere reads as null here instead of dangling.
    QPointer<RecordSet> set;
    // The connections to the current set, cut when another set is attached so the old set's
    // signals no longer reach this grid.
    QList<QMetaObject::Connection> setConnections;
    Prompter *prompter = nullptr;
    QStringList footerTexts;
    // When empty, the footer shows whenever any column has a footer kind other than None.
    std::optional<bool> footerShown; // set by setFooterVisible
    // Off until setSortingEnabled turns it on; header clicks are ignored meanwhile.
    bool sorting = false;
    // Each column keeps its own last order, so the marks of several columns can stand at once.
    QHash<int, Qt::SortOrder> sortMarkers; // by logical column
    // True while the grid itself moves the current row, so the move does not
    // come back to it.
    bool syncing = false;
    // The last searched text, offered again when the find box next opens.
    QString lastFind;
};

// Builds the frame, view, header, footer and context menu, then wires header and scroll changes to
// footer repaints, model changes to footer recomputation and the view's current-row changes to the
// record set.
DataGrid::DataGrid(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // One frame round the rows and the footer, so the footer reads as part
    // of the grid.
    d->frame = new QFrame(this);
    d->frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    outer->addWidget(d->frame);
    auto *inner = new QVBoxLayout(d->frame);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    d->view = new QTableView(d->frame);
    d->view->setObjectName(QStringLiteral("gridView"));
    d->view->setFrameShape(QFrame::NoFrame);
    d->header = new GridHeader(d->view);
    d->header->setSectionsMovable(true);
    d->header->setSectionsClickable(true);
    d->header->setHighlightSections(false);
    // No column stretches to fill the view; spare width stays empty right of the last column.
    d->header->setStretchLastSection(false);
    d->header->setSectionResizeMode(QHeaderView::Interactive);
    // The widths of the column table hold, narrow ones included.
    d->header->setMinimumSectionSize(8);
    d->view->setHorizontalHeader(d->header);
    d->model = new GridModel(this);
    d->view->setModel(d->model);
    // Read-only, with one whole row selected at a time, matching the record set's single current
    // row.
    d->view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->view->setSelectionBehavior(QAbstractItemView::SelectRows);
    d->view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid instead of stepping between cells.
    d->view->setTabKeyNavigation(false);
    d->view->setWordWrap(false);
    d->view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView *rows = d->view->verticalHeader();
    // Rows keep the height given by setRowHeight; the user cannot drag them taller or shorter.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultAlignment(Qt::AlignCenter);
    inner->addWidget(d->view);
    // Focus given to the grid goes to the view, whose FocusIn and FocusOut the event filter
    // watches to recolour the current row.
    setFocusProxy(d->view);

    d->footer = new GridFooter(d->view, d->frame);
    d->footer->setObjectName(QStringLiteral("gridFooter"));
    // The footer is one row tall; setRowHeight keeps the two equal.
    d->footer->setFixedHeight(rows->defaultSectionSize());
    inner->addWidget(d->footer);
    // Hidden until updateFooterVisibility decides from the columns or from setFooterVisible.
    d->footer->hide();
    d->contextMenu = new GridContextMenu(d->view, this);

    connect(d->view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { d->rowChangedInView(current); });
    // A double-click on empty space gives an invalid index and emits nothing.
    connect(d->view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
    connect(d->header, &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) { d->sortRequested(column, order); });

    // The footer follows the columns: sizes, order, horizontal scrolling
    // and the width of the row numbers (which moves the viewport).
    const auto repaintFooter = [this] { d->footer->update(); };
    connect(d->header, &QHeaderView::sectionResized, this, repaintFooter);
    connect(d->header, &QHeaderView::sectionMoved, this, repaintFooter);
    connect(d->header, &QHeaderView::geometriesChanged, this, repaintFooter);
    connect(d->view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaintFooter);
    // Resizing or moving the viewport shifts where the cells sit, so the footer repaints on those
    // events; the view itself is filtered for focus and keys.
    d->view->viewport()->installEventFilter(this);
    d->view->installEventFilter(this);
    // The grid starts unfocused, so its current row begins in the pale colour.
    d->showFocus(false);

    // Any change to the rows or their values recomputes every footer text, which can run an
    // aggregate statement when rows remain unread.
    connect(d->model, &QAbstractItemModel::modelReset, this, [this] { d->updateFooter(); });
    connect(d->model, &QAbstractItemModel::layoutChanged, this, [this] { d->updateFooter(); });
    connect(d->model, &QAbstractItemModel::dataChanged, this, [this] { d->updateFooter(); });
}

DataGrid::~DataGrid()
{
    // The child widgets are deleted after the private part; cut their links
    // to it first so that no signal of a dying child reaches it.
    d->view->removeEventFilter(this);
    d->view->viewport()->removeEventFilter(this);
    // The selection model and scroll bar are reached through the view, which still exists at this
    // point.
    for (QObject *sender : std::initializer_list<QObject *>{d->header, d->view, d->view->selectionModel(),
                                                           d->view->horizontalScrollBar(), d->model})
        if (sender)
            sender->disconnect(this);
}

// Puts the header back in logical order, drops the sort marks, hands the columns to the model with
// their widths, and selects the set's current row again in the new columns. The reorder moves
// logical column n to visual position n from left to right: visual order 2,0,1 becomes 0,2,1, then
// 0,1,2.
void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    // A new column table starts from its own order and widths.
    for (int visual = 0; visual < d->header->count(); ++visual)
        d->header->moveSection(d->header->visualIndex(visual), visual);
    d->clearSortMarkers();
    d->model->setColumns(columns);
    // Section i takes column i's width; the 8-pixel header minimum lets narrow columns keep their
    // given width.
    for (int i = 0; i < columns.size(); ++i)
        d->header->resizeSection(i, columns.at(i).width);
    d->header->refreshGeometry();
    d->updateFooterVisibility();
    if (d->set)
        d->showCurrentRow(d->set->currentRow());
}

void DataGrid::setCellLook(CellLookHook hook)
{
    d->model->setCellLook(std::move(hook));
}

QList<GridColumn> DataGrid::columns() const
{
    return d->model->columns();
}

void DataGrid::setTitleAlignment(int column, Qt::Alignment alignment)
{
    d->model->setTitleAlignment(column, alignment);
    d->header->viewport()->update();
}

void DataGrid::setRecordSet(RecordSet *set)
{
    // The old set's connections go first, so its later signals cannot move this grid; a null set
    // leaves an empty grid with no connections.
    for (const QMetaObject::Connection &connection : std::as_const(d->setConnections))
        disconnect(connection);
    d->setConnections.clear();
    d->set = set;
    d->model->setSource(set);
    d->clearSortMarkers();
    if (!set)
        return;
    d->setConnections = {
        // A move that came from the view is already shown there: selecting
        // and scrolling again in the middle of the view's own mouse handling
        // would move the rows under the pointer and highlight another row.
        connect(set, &RecordSet::currentChanged, this, [this](int row) {
            if (!d->syncing)
                d->showCurrentRow(row);
        }),
        // Reopened rows come in the query's order again.
        connect(set, &RecordSet::opened, this, [this] { d->clearSortMarkers(); }),
        connect(set, &RecordSet::fetchFailed, this, [this](const QString &message) { d->reportFetchFailure(message); }),
        connect(set, &RecordSet::refreshFailed, this, [this](const QString &message) {
            d->reportFetchFailure(QStringLiteral("列表没有刷新,现在显示为空:\r\n") + message);
        }),
    };
    // Selects the new set's current row right away rather than waiting for its next move.
    d->showCurrentRow(set->currentRow());
}

RecordSet *DataGrid::recordSet() const
{
    return d->set;
}

void DataGrid::setRowHeight(int pixels)
{
    QHeaderView *rows = d->view->verticalHeader();
    // Lowers the row minimum when the new height is below it, e.g. from 20 to 16 for a height of
    // 16, so the minimum never exceeds the height; a larger height leaves the minimum alone.
    rows->setMinimumSectionSize(qMin(rows->minimumSectionSize(), pixels));
    rows->setDefaultSectionSize(pixels);
    // Keeps the footer as tall as one row.
    d->footer->setFixedHeight(pixels);
}

void DataGrid::setTitleHeight(int pixels)
{
    d->header->setTitleHeight(pixels);
}

void DataGrid::setRowNumbersVisible(bool visible)
{
    d->view->verticalHeader()->setVisible(visible);
}

void DataGrid::setFooterVisible(bool visible)
{
    // An explicit choice overrides the columns' footer kinds from then on.
    d->footerShown = visible;
    d->updateFooterVisibility();
}

void DataGrid::setSortingEnabled(bool enabled)
{
    // Turning sorting on or off forgets every column's marks; the set's rows are not resorted
    // here.
    d->sorting = enabled;
    d->clearSortMarkers();
    d->header->setSortIndicatorShown(enabled);
}

// No value means the column has not been sorted since the last clear: new columns, a new or
// reopened set, or a sorting toggle.
std::optional<Qt::SortOrder> DataGrid::sortMarker(int column) const
{
    if (!d->sortMarkers.contains(column))
        return std::nullopt;
    return d->sortMarkers.value(column);
}

// The hook keeps the raw set pointer, so the set has to outlive every use of the hook. The column
// argument is ignored: each cell of a row turns red when that row's field is negative.
CellLookHook DataGrid::redWhenNegative(const RecordSet *set, const QString &field)
{
    return [set, field](int row, int, CellLook &look) {
        // A field the set lacks leaves every cell's colour alone, and a value that is not a number
        // reads as 0 and stays uncoloured.
        if (set->fieldIndex(field) >= 0 && set->value(row, field).toDouble() < 0)
            look.foreground = Qt::red;
    };
}

void DataGrid::setColumnHidden(int column, bool hidden)
{
    d->view->setColumnHidden(column, hidden);
    // The footer draws per column, so it repaints to add or drop the cell of that column.
    d->footer->update();
}

bool DataGrid::isColumnHidden(int column) const
{
    return d->view->isColumnHidden(column);
}

QString DataGrid::footerText(int column) const
{
    return d->footerTexts.value(column);
}

QString DataGrid::cellText(int row, int column) const
{
    return d->model->text(row, column);
}

QRect DataGrid::footerRect(int column) const
{
    const QRect cell = d->footer->cellRect(column);
    // A null cell rectangle is returned as it is; any other is shifted from footer to grid
    // coordinates.
    return cell.isNull() ? cell : cell.translated(d->footer->mapTo(this, QPoint(0, 0)));
}

QPair<int, int> DataGrid::upperSpan(int column) const
{
    return d->header->upperSpan(column);
}

// Searches forward from the row after the current one, wrapping round, in every column's shown
// text without regard to case; the first match becomes the set's current row. An empty text or no
// set finds nothing.
bool DataGrid::findNext(const QString &text)
{
    if (text.isEmpty() || !d->set)
        return false;
    // The search covers every row, also those not read yet.
    try {
        // A database error while reading the rest is reported and ends the search with false.
        d->set->fetchAll();
    } catch (const DbError &error) {
        d->reportFetchFailure(QString::fromStdString(error.what()));
        return false;
    }
    const int rows = d->model->rowCount();
    if (rows == 0)
        return false;
    const int start = d->set->currentRow();
    // The current row comes last, so a lone match on it is still found.
    for (int step = 1; step <= rows; ++step) {
        // E.g. 5 rows with current row 3 are tried as 4, 0, 1, 2, 3; with no current row (-1) the
        // order is 0 to 4.
        const int row = ((start < 0 ? -1 : start) + step) % rows;
        for (int column = 0; column < d->model->columnCount(); ++column) {
            // Columns are checked by logical index, not by their order on screen.
            if (d->model->text(row, column).contains(text, Qt::CaseInsensitive)) {
                d->set->setCurrentRow(row);
                return true;
            }
        }
    }
    return false;
}

// Asks for the text with the last search filled in; a cancel or an empty answer does nothing,
// otherwise the text is kept and a miss is reported.
void DataGrid::showFind()
{
    DialogPrompter dialogs(this, QGuiApplication::applicationDisplayName());
    // An injected prompter is used when one is set; otherwise a dialog box over this grid titled
    // with the application's display name.
    Prompter &prompter = d->prompter ? *d->prompter : dialogs;
    QString text = d->lastFind;
    if (!prompter.inputText(QStringLiteral("查找"), QStringLiteral("查找内容:"), text) || text.isEmpty())
        return;
    d->lastFind = text;
    if (!findNext(text))
        prompter.message(QStringLiteral("未找到: ") + text);
}

void DataGrid::setPrompter(Prompter *prompter)
{
    d->prompter = prompter;
}

// Puts the label, edit and buttons on one line above the grid; the edit takes the spare width and
// the grid the spare height. The box receives this layout, so it must not have one already.
void layOutSearchAboveGrid(QWidget *box, QWidget *label, QWidget *edit, const QList<QWidget *> &buttons,
                           DataGrid *grid)
{
    auto *search = new QHBoxLayout;
    search->addWidget(label);
    search->addWidget(edit, 1);
    for (QWidget *button : buttons)
        search->addWidget(button);
    auto *column = new QVBoxLayout(box);
    column->addLayout(search);
    column->addWidget(grid, 1);
}

void DataGrid::setContextMenu(QMenu *menu, std::function<void()> prepare)
{
    d->contextMenu->setMenu(menu, std::move(prepare));
}

void DataGrid::addContextActions(const QList<QAction *> &actions)
{
    d->contextMenu->addActions(actions);
}

QTableView *DataGrid::view() const
{
    return d->view;
}

// A font set in pixels has no point size (pointSizeF is -1), so it is converted by the vertical
// DPI: 16 px at 96 dpi gives 16*72/96 = 12 points.
qreal DataGrid::fontPointSize() const
{
    const QFont shown = font();
    if (shown.pointSizeF() > 0)
        return shown.pointSizeF();
    constexpr qreal kPointsPerInch = 72;
    return shown.pixelSize() * kPointsPerInch / logicalDpiY();
}

// The viewport's events always pass on. On the view, focus changes recolour the current row, and
// plain Enter, plain Delete and the platform Find key are taken here; every other event passes on.
bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d->view->viewport()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            d->footer->update();
        return false;
    }
    if (watched != d->view)
        return false;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        d->showFocus(event->type() == QEvent::FocusIn);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad modifier is ignored, so the keypad's Enter works like Return.
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = plain && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    const bool del = plain && key->key() == Qt::Key_Delete;
    const bool find = key->matches(QKeySequence::Find);
    if (!enter && !del && !find)
        return false;
    // Accepting the ShortcutOverride makes Qt deliver the key press to the view instead of firing
    // a window shortcut on the same key; the signal is emitted on the key press that follows.
    if (event->type() == QEvent::ShortcutOverride) {
        // The grid takes these keys before any shortcut of the window.
        event->accept();
        return true;
    }
    if (enter)
        emit enterPressed();
    else if (del)
        emit deletePressed();
    else
        showFind();
    return true;
}

// Selects the whole row and scrolls to it; an out-of-range row, an empty model or a model with no
// columns clears the selection. syncing is set meanwhile so rowChangedInView does not send the
// move back to the set.
void DataGrid::Private::showCurrentRow(int row)
{
    QItemSelectionModel *selection = view->selectionModel();
    syncing = true;
    if (row < 0 || row >= model->rowCount() || model->columnCount() == 0) {
        selection->clear();
    } else {
        const QModelIndex current = view->currentIndex();
        // Keeps the current cell's column so the horizontal scroll stays put; with no current
        // cell, the leftmost shown column is used.
        const int column = current.isValid() ? current.column() : header->logicalIndex(0);
        const QModelIndex index = model->index(row, column);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
    }
    syncing = false;
}

// Passes a user's move in the view on to the set; moves made by showCurrentRow, moves to the row
// already current, and rows at or past the set's count are dropped.
void DataGrid::Private::rowChangedInView(const QModelIndex &current)
{
    if (syncing || !set || !current.isValid())
        return;
    const int row = current.row();
    if (row == set->currentRow() || row >= set->count())
        return;
    // syncing stops the set's currentChanged from selecting and scrolling again while the view is
    // still handling the click.
    syncing = true;
    set->setCurrentRow(row);
    syncing = false;
}

// Each click on a column flips that column's own order, starting ascending; the header's own
// indicator is corrected when it disagrees, and the set is sorted on the column's field.
void DataGrid::Private::sortRequested(int column, Qt::SortOrder order)
{
    if (!sorting || !set || column < 0 || column >= model->columnCount())
        return;
    // The column's own marker decides, not the header's last click.
    const auto marker = sortMarkers.constFind(column);
    // E.g. a column marked Ascending gets Descending; an unmarked column or one marked Descending
    // gets Ascending.
    const Qt::SortOrder wanted = marker != sortMarkers.cend() && *marker == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    // The blocker keeps the correction from calling sortRequested again.
    if (wanted != order) {
        const QSignalBlocker quiet(header);
        header->setSortIndicator(column, wanted);
    }
    sortMarkers.insert(column, wanted);
    // Marks of columns sorted earlier stay in the map and are drawn with this one.
    header->setSortMarkers(sortMarkers);
    set->sort(model->columns().at(column).field, wanted);
}

void DataGrid::Private::clearSortMarkers()
{
    sortMarkers.clear();
    header->setSortMarkers(sortMarkers);
    const QSignalBlocker quiet(header);
    // Index -1 takes the indicator off every column; the blocker keeps this from counting as a
    // click.
    header->setSortIndicator(-1, Qt::AscendingOrder);
}

QHash<int, QVariant> DataGrid::Private::unreadTotals()
{
    QHash<int, QVariant> totals;
    // Only a set with rows still unread needs this: totals over the read rows alone would cover
    // part of the data.
    if (!set || !set->canFetchMore())
        return totals;
    QList<int> columns;
    QList<QPair<QString, RecordSet::Total>> wanted;
    // Sum, Avg and Count columns are asked in one call, Count even when its field is not in the
    // query; the values come back in request order and are matched to columns by position.
    for (int i = 0; i < model->columns().size(); ++i) {
        const GridColumn &column = model->columns().at(i);
        // A field the query lacks sums to nothing: no statement is asked.
        if (column.footer != GridColumn::Footer::Count && set->fieldIndex(column.field) < 0)
            continue;
        switch (column.footer) {
        case GridColumn::Footer::Sum:
            wanted.append({column.field, RecordSet::Total::Sum});
            break;
        case GridColumn::Footer::Avg:
            wanted.append({column.field, RecordSet::Total::Avg});
            break;
        case GridColumn::Footer::Count:
            wanted.append({column.field, RecordSet::Total::Count});
            break;
        case GridColumn::Footer::None:
        case GridColumn::Footer::Text:
            continue;
        }
        columns.append(i);
    }
    try {
        // A value missing from the result reads as an invalid QVariant, which footerValue shows as
        // 0 for Sum and Count and as nothing for Avg.
        const QVariantList values = set->totals(wanted);
        for (int i = 0; i < columns.size(); ++i)
            totals.insert(columns.at(i), values.value(i));
    } catch (const DbError &error) {
        // On a database error the map stays empty, so every footer falls back to the read rows.
        reportFetchFailure(QString::fromStdString(error.what()));
    }
    return totals;
}

void DataGrid::Private::showFocus(bool focused)
{
    QPalette palette = view->palette();
    // Colours come from the grid's own palette, so regaining focus restores the standard colours
    // rather than the view's altered ones.
    const QPalette standard = q->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        if (focused) {
            palette.setColor(group, QPalette::Highlight, standard.color(group, QPalette::Highlight));
            palette.setColor(group, QPalette::HighlightedText, standard.color(group, QPalette::HighlightedText));
        } else {
            // E.g. highlight (48,140,198) over white (255,255,255) gives (203,226,240).
            const QColor highlight = standard.color(group, QPalette::Highlight);
            const QColor base = standard.color(group, QPalette::Base);
            // A quarter of the highlight over the grid's background.
            palette.setColor(group, QPalette::Highlight,
                             QColor((highlight.red() + 3 * base.red()) / 4, (highlight.green() + 3 * base.green()) / 4,
                                    (highlight.blue() + 3 * base.blue()) / 4));
            // Text on the pale row takes the normal text colour, which stays readable on the
            // near-background highlight.
            palette.setColor(group, QPalette::HighlightedText, standard.color(group, QPalette::Text));
        }
    }
    view->setPalette(palette);
}

void DataGrid::Private::reportFetchFailure(const QString &message)
{
    DialogPrompter dialogs(q, QGuiApplication::applicationDisplayName());
    (prompter ? *prompter : static_cast<Prompter &>(dialogs)).error(message);
}

// Turns a column's footer kind into text: None is empty, Text is fixed, and Count, Sum and Avg use
// the aggregate total when one is given, else the loaded rows; numbers go through the column's
// format or float_text.
QString DataGrid::Private::footerValue(int index, const QVariant *total) const
{
    const GridColumn &column = model->columns().at(index);
    const int rows = model->rowCount();
    double number = 0;
    switch (column.footer) {
    case GridColumn::Footer::None:
        return {};
    case GridColumn::Footer::Text:
        return column.footerText;
    case GridColumn::Footer::Count:
        // Without a total, Count is the number of loaded rows, null values included.
        number = total ? total->toDouble() : rows;
        break;
    case GridColumn::Footer::Sum:
        // NULL and text that is not a number count as 0.
        if (total) {
            number = total->toDouble();
        } else {
            for (int row = 0; row < rows; ++row)
                number += model->value(row, index).toDouble();
        }
        // Adding thousands of amounts in binary fractions leaves an error
        // in the last digits (784331.179999998 for 784331.18); no amount or
        // quantity the shop enters is finer than 4 decimals.
        number = std::round(number * 1e4) / 1e4;
        break;
    case GridColumn::Footer::Avg: {
        // The average of the rows that hold a value; none: nothing shown.
        if (total) {
            // An aggregate average over no values comes back null and shows nothing.
            if (total->isNull())
                return {};
            number = total->toDouble();
            break;
        }
        int values = 0;
        for (int row = 0; row < rows; ++row) {
            const QVariant value = model->value(row, index);
            if (value.isNull())
                continue;
            number += value.toDouble();
            ++values;
        }
        if (values == 0)
            return {};
        // E.g. values 2, null, 4 give values 2 and number 6, so the average is 3.
        number /= values;
        break;
    }
    }
    // With no format of its own the number is shown by float_text.
    return column.footerFormat.isEmpty() ? fun_lib::float_text(number)
                                         : fun_lib::format_float(column.footerFormat, number);
}

void DataGrid::Private::updateFooter()
{
    footerTexts.clear();
    QList<Qt::Alignment> alignments;
    // Computed once for all columns, so one aggregate statement serves the whole footer.
    const QHash<int, QVariant> totals = unreadTotals();
    for (int i = 0; i < model->columns().size(); ++i) {
        const auto total = totals.constFind(i);
        footerTexts.append(footerValue(i, total == totals.cend() ? nullptr : &*total));
        const GridColumn &column = model->columns().at(i);
        alignments.append(column.footerAlignment ? column.footerAlignment | Qt::AlignVCenter
                                                 : GridModel::cellAlignment(column));
    }
    footer->setCells(footerTexts, alignments);
}

void DataGrid::Private::updateFooterVisibility()
{
    bool visible = false;
    // With no explicit choice, the footer shows when at least one column has a footer kind; no
    // columns means hidden.
    if (footerShown) {
        visible = *footerShown;
    } else {
        for (const GridColumn &column : model->columns())
            visible = visible || column.footer != GridColumn::Footer::None;
    }
    footer->setVisible(visible);
}
