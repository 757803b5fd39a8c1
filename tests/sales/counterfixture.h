#pragma once
// A running counter for the panel tests: a fresh program folder with a small
// catalogue, a fixed clock, a scripted prompter and the real main window,
// shown offscreen and active so that focus moves can be checked.

#include "checkoutpanel.h"
#include "mainwindow.h"
#include "recordset.h"
#include "salespanel.h"
#include "shell.h"
#include "shopfixture.h"
#include "testsupport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <memory>

class Counter {
public:
    explicit Counter(const Options &options = {});
    ~Counter();

    // Builds and shows the main window (FormCreate and FormShow).
    void start();

    Database &db() { return shop.db(); }
    SalesPanel &sales() { return *window->salesPanel(); }
    CheckoutPanel &checkout() { return *window->checkoutPanel(); }
    BillSession &session() { return window->session(); }
    // The current bill number.
    QString bill() { return session().current(); }

    // Keyboard helpers: type into the focused widget, press keys.
    static void type(const QString &text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    QWidget *focused() const;

    // Sells one line by keyboard: code + Enter, quantity + Enter, price + Enter.
    void sell(const QString &code, const QString &quantity, const QString &price);
    // Open lines of the current bill: (g_id, s_amount, s_price, s_total) per row in key order.
    QList<QVariantList> openLines(const QString &bill = {});

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    Catalogue goods;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<MainWindow> window;
};
