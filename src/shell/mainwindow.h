#pragma once
// The main window TForm2: the banner with the navigation bar and the work
// panels below it (sales, bill history, sales summary, checkout).

#include "billsession.h"
#include "shell.h"

#include <QPointer>
#include <QWidget>

class CheckoutPanel;
class HistoryPanel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class ReceiptPrinting;
class SalesPanel;
class SummaryPanel;

// Closes the boxes and modal windows on screen, topmost first, as their close
// buttons would (a question box answers No); a box that refuses is hidden. A
// window that refuses (it is busy) is left on screen, never hidden; false
// then.
bool closeModalWindows();

class MainWindow : public QWidget {
    Q_OBJECT
public:
    // FormCreate: takes the run's shell (options already read) and lays out
    // the window; the banner comes from the program folder.
    explicit MainWindow(Shell &shell, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Navigation handlers.
    void mp1Click();
    void mp2Click();
    void mp3Click();
    void mp4Click();
    void mp5Click();
    void mp6Click();

    // The clock tick: clock text and the held-bills box.
    void Timer1Timer();

    // The panel in front.
    QWidget *frontPanel() const;
    SalesPanel *salesPanel() const { return p1; }
    CheckoutPanel *checkoutPanel() const { return p6; }
    HistoryPanel *historyPanel() const { return m_history; }
    SummaryPanel *summaryPanel() const { return m_summary; }
    // The counter's bill session, shared by the sales and checkout panels.
    BillSession &session() { return m_session; }
    // The modal window opened last by mp4 or mp6, while it is open.
    QWidget *openWindow() const;
    // A quit signal: the boxes and windows on screen close as their close
    // buttons would, then the program closes as the exit button does. A
    // window busy with its work (a stock-in commit) stays on screen and
    // closes when the work is done; the program closes after it.
    void quit();
    // The receipt: after a checkout, reprint, preview and archive.
    ReceiptPrinting *receiptPrinting() const { return m_receipts; }

signals:
    // A bill was settled and committed, before the next bill starts: the
    // receipt is printed on it.
    void billSettled(const QString &billNumber);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void arrangeNavigation();
    void showCheckout();
    void leaveCheckout();
    void afterSettle(const QString &billNumber);
    void showBanner();
    // Keeps the modal window opened last; the program closes after it when
    // a close waited for it.
    void trackOpenWindow(QWidget *window);

    Shell &m_shell;
    ReceiptPrinting *m_receipts = nullptr;
    BillSession m_session;
    bool m_shown = false;
    // A close asked for while a bill was being settled; done once it is written.
    bool m_closeAfterSettle = false;
    // A close asked for while the open window refused to close.
    bool m_closeAfterWindow = false;
    QPointer<QWidget> m_openWindow;
    HistoryPanel *m_history = nullptr; // p2
    SummaryPanel *m_summary = nullptr; // p5

public:
    QWidget *Panel1 = nullptr;        // navigation bar
    QLabel *Image1 = nullptr;         // banner
    QPushButton *mp1 = nullptr;       // goods sales
    QPushButton *mp2 = nullptr;       // history query
    QPushButton *mp3 = nullptr;       // sales summary
    QPushButton *mp4 = nullptr;       // system settings
    QPushButton *mp6 = nullptr;       // stock operations
    QPushButton *mp5 = nullptr;       // exit
    QStackedWidget *panels = nullptr; // the work panels on top of each other
    SalesPanel *p1 = nullptr;
    QWidget *p2 = nullptr;            // bill history
    QWidget *p5 = nullptr;            // sales summary
    CheckoutPanel *p6 = nullptr;
    QPushButton *hp2 = nullptr;       // back to sales from the history
    QPushButton *FlatSpeedButton2 = nullptr; // back to sales from the summary
    QTimer *Timer1 = nullptr;
};
