/*
 * Shows the grid's context menu on a right click, the Menu key or Shift+F10. popup picks the
 * panel's menu or a grid menu made on first use, runs the prepare callback, then appends the extra
 * entries, after a separator when the menu has a visible entry. After the menu closes, a queued
 * one-shot connection takes the separator and extras out again, so a panel menu does not keep them
 * between openings. The key handling goes through an event filter on the view and opens the menu
 * at the current cell.
 */
#include "datagrid_menu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>

GridContextMenu::GridContextMenu(QTableView *view, QObject *parent)
    : QObject(parent)
    , m_view(view)
{
    m_separator = new QAction(this);
    m_separator->setSeparator(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the point in its rows' (viewport) coordinates.
    connect(view, &QWidget::customContextMenuRequested, this, &GridContextMenu::popup);
    view->installEventFilter(this);
}

void GridContextMenu::setMenu(QMenu *menu, std::function<void()> prepare)
{
    m_panelMenu = menu;
    m_prepare = std::move(prepare);
}

void GridContextMenu::addActions(const QList<QAction *> &actions)
{
    m_extras.append(actions);
}

QMenu *GridContextMenu::shownMenu()
{
    if (m_panelMenu)
        return m_panelMenu;
    if (!m_ownMenu) {
        m_ownMenu = new QMenu(m_view);
        m_ownMenu->setObjectName(QStringLiteral("gridMenu"));
    }
    return m_ownMenu;
}

void GridContextMenu::removeExtras(QMenu *menu)
{
    menu->removeAction(m_separator);
    for (QAction *action : std::as_const(m_extras))
        menu->removeAction(action);
}

void GridContextMenu::popup(const QPoint &at)
{
    QMenu *menu = shownMenu();
    if (m_prepare)
        m_prepare();
    // Leftover extras are taken out first so the extras end up after whatever prepare put in the
    // menu.
    removeExtras(menu);
    bool panelEntries = false;
    // Hidden entries do not count: a menu with only hidden panel entries gets no separator.
    for (const QAction *action : menu->actions())
        panelEntries = panelEntries || action->isVisible();
    if (panelEntries && !m_extras.isEmpty())
        menu->addAction(m_separator);
    menu->addActions(m_extras);
    // With no entries at all nothing opens and no cleanup is connected.
    if (menu->actions().isEmpty())
        return;
    // The extras leave once the menu is closed and its chosen entry has run.
    connect(
        menu, &QMenu::aboutToHide, this,
        [this, menu] {
            // Queued, this runs after the chosen entry's action; when the menu is visible again by
            // then, the extras are left in place for that opening.
            if (!menu->isVisible())
                removeExtras(menu);
        },
        Qt::ConnectionType(Qt::SingleShotConnection | Qt::QueuedConnection));
    menu->popup(m_view->viewport()->mapToGlobal(at));
}

bool GridContextMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is ignored so the keys match with or without it.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // The keyboard's way to the context menu, opened on the current row.
    const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if (!menuKey && !shiftF10)
        return false;
    // Without a current index the rect is invalid and the menu opens at the viewport's top-left
    // corner.
    const QRect cell = m_view->visualRect(m_view->currentIndex());
    popup(cell.isValid() ? cell.center() : QPoint(0, 0));
    // The key is consumed so the view does not handle it as well.
    return true;
}
