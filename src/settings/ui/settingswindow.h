#pragma once
// The settings window TForm3: one page control of six pages, maximised and
// modal, created anew on every opening and freed when it closes. The pages
// are separate classes; the window creates them all at once and wires them.

#include "shell.h"

#include <QWidget>

class BrandsPage;
class CardsPage;
class GoodsPage;
class PrintSettingsPage;
class RatesPage;
class SalespeoplePage;
class QTabWidget;

class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    // Page indexes, in the order of the tabs.
    enum Page {
        BrandsColoursSizes = 0,
        Goods = 1,
        RatesAndOptions = 2,
        Salespeople = 3,
        MemberCards = 4,
        PrintSettings = 5,
        PageCount = 6
    };

    // FormCreate: builds the pages and the tab of each; the member-card tab
    // shows only while member functions are on, and follows the options.
    explicit SettingsWindow(Shell &shell, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    QWidget *page(int index) const;
    // Makes a page the active one from code; no page-change preparation runs.
    void setActivePage(int index);

    // PageControl1Change: a page picked by the user.
    void PageControl1Change(int index);

signals:
    // The user picked a page (a click on its tab or a key), never when code
    // sets the active page. The member-card page prepares itself on it.
    void pageChosen(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The one place that makes the page of each index.
    QWidget *createPage(int index);
    void wirePages();
    void FormShow();
    void followOptions();

    Shell &m_shell;
    bool m_shown = false;
    bool m_settingPage = false;

public:
    QTabWidget *PageControl1 = nullptr;
    BrandsPage *TabSheet6 = nullptr;  // brands, colours and sizes
    GoodsPage *TabSheet1 = nullptr;   // goods names and variants
    RatesPage *TabSheet2 = nullptr;          // discount rates and options
    SalespeoplePage *TabSheet3 = nullptr;    // salespeople
    CardsPage *TabSheet4 = nullptr;          // member cards
    PrintSettingsPage *TabSheet5 = nullptr;  // print settings
};
