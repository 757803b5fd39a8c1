#pragma once
// The read-only data grid of every window: a table over a RecordSet with a
// column table (field, titles, width, alignment, display format, footer),
// row numbers, an optional upper title row spanning neighbouring columns,
// a footer row of sums, sort markers on title clicks and a find dialog.
// Its selected row is the record set's current row, both ways.

#include <QColor>
#include <QIcon>
#include <QList>
#include <functional>
#include <memory>
#include <optional>
#include <QPair>
#include <QRect>
#include <QString>
#include <QWidget>

class Prompter;
class QAction;
class QMenu;
class QTableView;
class RecordSet;

struct GridColumn {
    enum class Footer { None, Sum, Avg, Count, Text };

    QString field{};               // record set field shown in the column
    QString title{};               // title (lower title when upperTitle is set)
    QString upperTitle{};          // shared title above neighbouring columns
    int width = 80;                // pixels
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QString displayFormat{};       // number pattern ("#0.00"); empty: the value's text
    Footer footer = Footer::None;
    QString footerText{};          // for Footer::Text
    QString footerFormat{};        // number pattern of the footer value; empty: plain number text
    Qt::Alignment footerAlignment = {}; // of the footer cell; none given: as the cells
};

// How a cell looks besides its text; a member left empty leaves that part
// as the grid draws it.
struct CellLook {
    QColor foreground;
    QColor background;
    QIcon picture;                 // drawn at the cell's left edge
};
// Asked for each cell shown, with the record set row and the grid column.
using CellLookHook = std::function<void(int row, int column, CellLook &look)>;

class DataGrid;

// Fills `box` with a picker's layout: a search row (its label, the edit
// taking the spare width, the buttons) above `grid`, which takes the spare
// height.
void layOutSearchAboveGrid(QWidget *box, QWidget *label, QWidget *edit, const QList<QWidget *> &buttons,
                           DataGrid *grid);

class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setColumns(const QList<GridColumn> &columns);
    QList<GridColumn> columns() const;
    // Where a column's title sits when not centred. Set after setColumns(),
    // which starts every column afresh.
    void setTitleAlignment(int column, Qt::Alignment alignment);
    // Binds the grid to a record set (not owned). Rows follow its snapshot,
    // the selected row follows its current row and moves it.
    void setRecordSet(RecordSet *set);
    RecordSet *recordSet() const;

    void setRowHeight(int pixels);
    void setTitleHeight(int pixels);
    void setRowNumbersVisible(bool visible);
    void setFooterVisible(bool visible);
    // Colours and pictures of cells by their row's data (greyed rows, state
    // pictures, tinted columns).
    void setCellLook(CellLookHook hook);
    // The look that draws a row's text red when its value of `field` in
    // `set` is below zero.
    static CellLookHook redWhenNegative(const RecordSet *set, const QString &field);
    // Title clicks sort the record set on the clicked column. Each column
    // keeps its own sort marker: a column marked ascending sorts descending,
    // any other ascending; the markers of the other columns stay.
    void setSortingEnabled(bool enabled);
    // The sort marker of a column; none until its title is clicked, and none
    // again after the record set reopens.
    std::optional<Qt::SortOrder> sortMarker(int column) const;

    // Hides or shows a column with its title and footer cell.
    void setColumnHidden(int column, bool hidden);
    bool isColumnHidden(int column) const;

    // The footer text of a column as shown (for tests and printing).
    QString footerText(int column) const;
    // The text shown in a cell (after the display format).
    QString cellText(int row, int column) const;
    // Where the footer cell of a column lies, in the grid's coordinates.
    QRect footerRect(int column) const;
    // First and last visual position of the upper title cell above a
    // column; the column's own position twice when it has no upper title.
    QPair<int, int> upperSpan(int column) const;

    // Makes the next row (after the current one, wrapping round) whose shown
    // text holds `text`, ignoring case, the current row. False when no row does.
    bool findNext(const QString &text);
    // The find dialog of the grid's find key (Ctrl+F).
    void showFind();
    // Boxes of the find dialog go through this prompter (not owned); without
    // one the grid shows Qt dialogs.
    void setPrompter(Prompter *prompter);

    // The rows' context menu (right click, the Menu key, Shift+F10): `menu`
    // (not owned) where the panel has one, else the grid's own; `prepare`
    // runs before it opens (the panel sets its entries there).
    void setContextMenu(QMenu *menu, std::function<void()> prepare = {});
    // Entries that end the context menu each time it opens (the exports).
    void addContextActions(const QList<QAction *> &actions);

    QTableView *view() const;
    // The size of the grid's font in points; a font given in pixels is
    // converted at the screen's resolution.
    qreal fontPointSize() const;

signals:
    void rowDoubleClicked(int row);
    void enterPressed();
    void deletePressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Private;
    std::unique_ptr<Private> d;
};
