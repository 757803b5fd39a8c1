/*
 * An application-modal top-level window holds the six settings pages as tabs. Each page is built
 * by createPage in index order and gets a painted picture from tabInfo. After the pages exist,
 * wirePages links them, and followOptions shows the member-card tab only while vipscore is on,
 * following later option changes. On the first show FormShow opens the pages' lists in a fixed
 * order. Tab changes by the user emit pageChosen, while changes made by setActivePage are held
 * back through m_settingPage.
 */
#include "settingswindow.h"

#include "brandspage.h"
#include "cardspage.h"
#include "formkit.h"
#include "goodspage.h"
#include "pagekit.h"
#include "printsettingspage.h"
#include "ratespage.h"
#include "salespeoplepage.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

struct TabInfo {
    const char *name;    // objectName of the page
    QString caption;
    QString glyph;       // the character on the tab's picture
    QColor colour;       // the picture's ground
};

// The index runs from 0 to PageCount - 1, and the rows must follow the order of the page enum used
// by createPage.
const TabInfo &tabInfo(int index)
{
    static const TabInfo tabs[SettingsWindow::PageCount] = {
        {"TabSheet6", QStringLiteral("品牌与颜色和常规尺码设置"), QStringLiteral("品"), QColor(0x2e, 0x86, 0x8c)},
        {"TabSheet1", QStringLiteral("商品及货号等信息设置"), QStringLiteral("货"), QColor(0x3a, 0x6e, 0xc8)},
        {"TabSheet2", QStringLiteral("默认折扣及其它设置"), QStringLiteral("折"), QColor(0xd0, 0x7a, 0x1e)},
        {"TabSheet3", QStringLiteral("营业员设置"), QStringLiteral("员"), QColor(0x5a, 0x9a, 0x3c)},
        {"TabSheet4", QStringLiteral("会员卡号设置"), QStringLiteral("卡"), QColor(0xb0, 0x3a, 0x5a)},
        {"TabSheet5", QStringLiteral("打印设置"), QStringLiteral("印"), QColor(0x6a, 0x5a, 0xb0)},
    };
    return tabs[index];
}

// The picture of a tab: its character on a rounded square of its colour.
QIcon tabPicture(const TabInfo &tab)
{
    // The square is inset 2 pixels in a 48-pixel picture. The text box is 46 high, so the glyph
    // centres at 23, one pixel above the middle.
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tab.colour);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 44, 44), 9, 9);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, 48, 46), Qt::AlignCenter, tab.glyph);
    return QIcon(picture);
}

} // namespace

SettingsWindow::SettingsWindow(Shell &shell, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_shell(shell)
{
    setObjectName(QStringLiteral("Form3"));
    // Closing deletes the window together with all its pages.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(QStringLiteral("系统设置"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->setIconSize(QSize(24, 24));
    PageControl1->tabBar()->setExpanding(false);
    // Flat-button tabs, 35 pixels high.
    PageControl1->setStyleSheet(QStringLiteral(
        "QTabBar::tab { height: 35px; padding: 0 14px; margin: 3px 2px; border: 1px solid #b8c4d0;"
        " border-radius: 4px; background: #f4f6f8; }"
        "QTabBar::tab:selected { background: #d6e6f7; border-color: #6a8fb8; font-weight: bold; }"
        "QTabBar::tab:hover:!selected { background: #e8eef5; }"));
    (new QVBoxLayout(this))->addWidget(PageControl1);
    layout()->setContentsMargins(4, 4, 4, 4);

    // Tabs are added in index order, so a tab's index equals its page enum value; followOptions
    // and the pageChosen handler rely on that.
    for (int index = 0; index < PageCount; ++index) {
        const TabInfo &tab = tabInfo(index);
        QWidget *created = createPage(index);
        // This replaces the object name each page gave itself, for example ratesPage becomes
        // TabSheet2.
        created->setObjectName(QString::fromLatin1(tab.name));
        PageControl1->addTab(created, tabPicture(tab), tab.caption);
    }
    wirePages();
    followOptions();
    connect(&m_shell, &Shell::optionsChanged, this, &SettingsWindow::followOptions);
    // Changes made by setActivePage set m_settingPage and so emit no pageChosen.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_settingPage)
            PageControl1Change(index);
    });

    // Maximised over the screen's free area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The geometry is set first, so the window also covers the free area where maximising is not
    // honoured.
    setWindowState(windowState() | Qt::WindowMaximized);
}

SettingsWindow::~SettingsWindow() = default;

QWidget *SettingsWindow::createPage(int index)
{
    switch (index) {
    case BrandsColoursSizes:
        return TabSheet6 = new BrandsPage(m_shell, PageControl1);
    case Goods:
        return TabSheet1 = new GoodsPage(m_shell, PageControl1);
    case RatesAndOptions:
        return TabSheet2 = new RatesPage(m_shell, PageControl1);
    case Salespeople:
        return TabSheet3 = new SalespeoplePage(m_shell, PageControl1);
    case MemberCards:
        return TabSheet4 = new CardsPage(m_shell, PageControl1);
    // Every index past MemberCards builds the print page.
    default:
        return TabSheet5 = new PrintSettingsPage(m_shell, PageControl1);
    }
}

void SettingsWindow::wirePages()
{
    // The goods page offers the brands and colours of the lists of page 0.
    pagekit::connectHandler(TabSheet6, &BrandsPage::pickListsChanged, TabSheet1, &GoodsPage::Button1Click,
                            m_shell.prompter);
    // The member-card page readies itself when the user picks its tab.
    connect(this, &SettingsWindow::pageChosen, TabSheet4, [this](int index) {
        // The member-card page prepares only on a user's tab choice, never on setActivePage.
        if (index == MemberCards)
            TabSheet4->prepare();
    });
}

QWidget *SettingsWindow::page(int index) const
{
    return PageControl1->widget(index);
}

void SettingsWindow::setActivePage(int index)
{
    // The flag surrounds the change so the currentChanged handler skips pageChosen.
    m_settingPage = true;
    PageControl1->setCurrentIndex(index);
    m_settingPage = false;
}

void SettingsWindow::PageControl1Change(int index)
{
    emit pageChosen(index);
}

void SettingsWindow::followOptions()
{
    // The member-card tab is hidden by index while vipscore is off.
    PageControl1->setTabVisible(MemberCards, m_shell.options().vipscore);
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_shown makes FormShow run only on the first show, not on every later show.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void SettingsWindow::FormShow()
{
    // Each step has its own guard, so a failing step is reported and the next one still runs.
    Prompter &prompter = m_shell.prompter;
    // Opening the goods names loads the first name's variants; opening the
    // brands and colours refreshes the goods page's pick lists.
    formkit::guard(prompter, [this] { TabSheet1->openLists(); });
    formkit::guard(prompter, [this] { TabSheet6->openLists(); });
    formkit::guard(prompter, [this] { TabSheet6->Button2Click(); });
    // Page 0 is made current without emitting pageChosen.
    setActivePage(BrandsColoursSizes);
    formkit::guard(prompter, [this] { TabSheet1->Button1Click(); });
    formkit::guard(prompter, [this] { TabSheet6->fcb5Click(); });
    formkit::guard(prompter, [this] { TabSheet1->fp2Click(); });
    formkit::guard(prompter, [this] { TabSheet1->ft2Click(); });
}
