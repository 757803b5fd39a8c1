#include "mainwindow.h"

#include "checkoutpanel.h"
#include "formkit.h"
#include "historypanel.h"
#include "inventorywindow.h"
#include "printerchoice.h"
#include "printsettingspage.h"
#include "receiptprinting.h"
#include "salespanel.h"
#include "settingswindow.h"
#include "summarypanel.h"

#include <QApplication>
#include <QDialog>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kBarHeight = 129;
constexpr int kButtonWidth = 145;
constexpr int kButtonHeight = 89;
constexpr int kButtonTop = 24;

QPushButton *navButton(QWidget *bar, const char *name, const QString &caption, int left)
{
    auto *button = new QPushButton(caption, bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

MainWindow::MainWindow(Shell &shell, QWidget *parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_session(shell.db, shell.clock)
{
    setObjectName(QStringLiteral("Form2"));
    // The application title names the program on the task bar; the window
    // caption names the panel in front.
    QApplication::setApplicationDisplayName(m_shell.appTitle());

    // Opens at 889 x 639 with a system menu and a maximize box, no minimize
    // box; it can be made larger or maximised, and the panels' grids take
    // the room.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(889, 639);
    resize(889, 639);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kBarHeight);
    // A plain dark ground under the banner keeps the white captions readable
    // when the picture is missing.
    Panel1->setAutoFillBackground(true);
    QPalette bar = Panel1->palette();
    bar.setColor(QPalette::Window, QColor(0x24, 0x3b, 0x55));
    Panel1->setPalette(bar);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setScaledContents(true);
    auto *banner = new QVBoxLayout(Panel1);
    banner->setContentsMargins(0, 0, 0, 0);
    banner->addWidget(Image1);

    mp1 = navButton(Panel1, "mp1", QStringLiteral("商品销售"), 0);
    mp2 = navButton(Panel1, "mp2", QStringLiteral("历史查询"), 144);
    mp3 = navButton(Panel1, "mp3", QStringLiteral("销售汇总"), 288);
    mp4 = navButton(Panel1, "mp4", QStringLiteral("系统设置"), 432);
    mp6 = navButton(Panel1, "mp6", QStringLiteral("库存操作"), 0);
    mp5 = navButton(Panel1, "mp5", QStringLiteral("退出系统"), 0);
    Panel1->setStyleSheet(QStringLiteral(
        "QPushButton { color:white; font-size:18px; font-weight:bold; border:none; background:transparent; }"
        "QPushButton:hover { background:rgba(255,255,255,40); border-radius:6px; }"
        "QPushButton:pressed { background:rgba(0,0,0,40); }"));

    panels = new QStackedWidget(this);
    panels->setObjectName(QStringLiteral("panels"));
    // The bar on top, the panels below it; with the bar hidden (checkout)
    // the panels take the whole window.
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(Panel1);
    frame->addWidget(panels, 1);
    p1 = new SalesPanel(m_shell, m_session);
    p6 = new CheckoutPanel(m_shell, m_session);
    p2 = m_history = new HistoryPanel(m_shell);
    hp2 = m_history->hp2;
    p5 = m_summary = new SummaryPanel(m_shell);
    FlatSpeedButton2 = m_summary->FlatSpeedButton2;
    for (QWidget *panel : {static_cast<QWidget *>(p1), p2, p5, static_cast<QWidget *>(p6)})
        panels->addWidget(panel);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);

    connect(mp1, &QPushButton::clicked, this, &MainWindow::mp1Click);
    connect(mp2, &QPushButton::clicked, this, &MainWindow::mp2Click);
    connect(mp3, &QPushButton::clicked, this, &MainWindow::mp3Click);
    connect(mp4, &QPushButton::clicked, this, &MainWindow::mp4Click);
    connect(mp5, &QPushButton::clicked, this, &MainWindow::mp5Click);
    connect(mp6, &QPushButton::clicked, this, &MainWindow::mp6Click);
    connect(hp2, &QPushButton::clicked, this, &MainWindow::mp1Click);
    connect(FlatSpeedButton2, &QPushButton::clicked, this, &MainWindow::mp1Click);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::Timer1Timer);
    // The panels know nothing of each other; they meet here.
    connect(p1, &SalesPanel::settleRequested, this, &MainWindow::showCheckout);
    connect(p1, &SalesPanel::inputsReset, p6, &CheckoutPanel::resetInputs);
    connect(p6, &CheckoutPanel::settled, this, &MainWindow::afterSettle);
    connect(p6, &CheckoutPanel::closing, this, &MainWindow::leaveCheckout);
    connect(p6, &CheckoutPanel::settleFinished, this, [this] {
        if (m_closeAfterSettle)
            close();
    });
    connect(&m_shell, &Shell::optionsChanged, this, [this] {
        p1->followOptions();
        p6->followOptions();
    });

    // The receipt of a settled bill prints once the bill is committed.
    m_receipts = new ReceiptPrinting(m_shell, this);
    connect(this, &MainWindow::billSettled, m_receipts, &ReceiptPrinting::afterCheckout);
    // The history reprints and previews a bill's receipt, and archives it
    // again after a return changed the bill; it prints and keeps the day's close.
    connect(m_history, &HistoryPanel::reprintRequested, m_receipts, &ReceiptPrinting::reprint);
    connect(m_history, &HistoryPanel::previewRequested, m_receipts, &ReceiptPrinting::preview);
    connect(m_history, &HistoryPanel::billChanged, m_receipts, &ReceiptPrinting::archive);
    connect(m_history, &HistoryPanel::dayClosePrintRequested, m_receipts, &ReceiptPrinting::printDayClose);

    showBanner();
    arrangeNavigation();
}

void MainWindow::showBanner()
{
    const QString path = m_shell.programFolder + QStringLiteral("skin/b3.jpg");
    QImageReader banner(path);
    const QImage image = banner.read();
    if (!image.isNull()) {
        Image1->setPixmap(QPixmap::fromImage(image));
        return;
    }
    const QString shown = QDir::toNativeSeparators(path);
    m_shell.prompter.error(QFileInfo::exists(path)
                               ? QStringLiteral("横幅图片 %1 无法读取(文件已损坏或不是图片),导航栏改用深色底。").arg(shown)
                               : QStringLiteral("找不到横幅图片 %1,导航栏改用深色底。").arg(shown));
}

MainWindow::~MainWindow() = default;

void MainWindow::arrangeNavigation()
{
    const int step = mp4->width();
    if (m_shell.options().admin) {
        mp6->show();
        mp6->move(mp4->x() + step, kButtonTop);
        mp5->move(mp4->x() + 2 * step, kButtonTop);
    } else {
        mp6->hide();
        mp5->move(mp4->x() + step, kButtonTop);
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::FormShow()
{
    formkit::guard(m_shell.prompter, [this] { enableDueCards(m_shell.db, m_shell.clock.now().date()); });
    if (m_shell.options().print_null)
        m_receipts->dryRun();
    // Bills left open by a crash come back before the first bill is shown.
    formkit::guard(m_shell.prompter, [this] { m_session.recover(); });
    mp1Click();
    Timer1Timer();
    Timer1->start();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The settle's transaction is open: the close waits until it is written.
    if (p6->isSettling()) {
        m_closeAfterSettle = true;
        event->ignore();
        return;
    }
    // A window still on screen refused to close (its transaction is open):
    // the program closes once that window has.
    if (m_openWindow && m_openWindow->isVisible()) {
        m_closeAfterWindow = true;
        event->ignore();
        return;
    }
    formkit::guard(m_shell.prompter, [this] { deleteOpenLines(m_shell.db); });
    event->accept();
}

void MainWindow::Timer1Timer()
{
    p1->tick(dateTimeText(m_shell.clock.now()));
}

QWidget *MainWindow::frontPanel() const
{
    return panels->currentWidget();
}

void MainWindow::mp1Click()
{
    setWindowTitle(QStringLiteral("商品销售"));
    panels->setCurrentWidget(p1);
    p1->enterPanel();
}

void MainWindow::mp2Click()
{
    setWindowTitle(QStringLiteral("历史销售查询"));
    panels->setCurrentWidget(p2);
    m_history->enterPanel();
}

void MainWindow::mp3Click()
{
    setWindowTitle(QStringLiteral("历史销售汇总"));
    panels->setCurrentWidget(p5);
    m_summary->enterPanel();
}

QWidget *MainWindow::openWindow() const
{
    return m_openWindow.data();
}

void MainWindow::mp4Click()
{
    // Modal, made anew on every opening and freed when it closes.
    auto *settings = new SettingsWindow(m_shell, this);
    // The printer choice belongs to the receipt room; the print settings
    // page keeps a place for it below its own fields.
    settings->TabSheet5->printerArea()->addWidget(new PrinterChoiceBox(m_shell, settings->TabSheet5));
    settings->setActivePage(SettingsWindow::BrandsColoursSizes);
    settings->show();
    trackOpenWindow(settings);
}

void MainWindow::mp6Click()
{
    auto *window = new InventoryWindow(m_shell, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    window->setWindowTitle(QStringLiteral("库存操作"));
    window->PageControl1->setCurrentIndex(0);
    window->showMaximized();
    trackOpenWindow(window);
}

void MainWindow::trackOpenWindow(QWidget *window)
{
    m_openWindow = window;
    connect(window, &QObject::destroyed, this, [this] {
        if (m_closeAfterWindow) {
            m_closeAfterWindow = false;
            close();
        }
    });
}

void MainWindow::quit()
{
    closeModalWindows();
    close();
}

bool closeModalWindows()
{
    QWidget *previous = nullptr;
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (modal == previous)
            return false;
        previous = modal;
        if (modal->close())
            continue;
        // A box that will not close is put away; a window that will not is
        // busy with its work and stays on screen.
        if (!qobject_cast<QDialog *>(modal))
            return false;
        modal->hide();
    }
    return true;
}

void MainWindow::mp5Click()
{
    close();
}

void MainWindow::showCheckout()
{
    // The checkout covers the whole window, the navigation bar's place included.
    Panel1->hide();
    panels->setCurrentWidget(p6);
    p6->open();
}

void MainWindow::leaveCheckout()
{
    Panel1->show();
    panels->setCurrentWidget(p1);
    p1->focusCode();
}

void MainWindow::afterSettle(const QString &billNumber)
{
    // The receipt goes first, while the settled bill is still the current one.
    emit billSettled(billNumber);
    p1->afterCheckout();
}
