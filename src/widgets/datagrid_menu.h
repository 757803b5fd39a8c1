#pragma once
// The context menu of a grid's rows, opened by a right click, the Menu key
// or Shift+F10 (at the current row). It shows the panel's own menu when the
// panel gave one, else a menu of the grid's own; the entries added for every
// grid (the exports) come at its end while it is open and leave it again when
// it closes, so the panel's menu keeps only its own entries.

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMenu;
class QTableView;

class GridContextMenu : public QObject {
    Q_OBJECT
public:
    GridContextMenu(QTableView *view, QObject *parent);

    void setMenu(QMenu *menu, std::function<void()> prepare);
    void addActions(const QList<QAction *> &actions);
    // Opens the menu at `at`, in the rows' (viewport) coordinates.
    void popup(const QPoint &at);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMenu *shownMenu();
    void removeExtras(QMenu *menu);

    QTableView *m_view;
    QPointer<QMenu> m_panelMenu;
    QMenu *m_ownMenu = nullptr;
    std::function<void()> m_prepare;
    QList<QAction *> m_extras;
    QAction *m_separator = nullptr;
};
