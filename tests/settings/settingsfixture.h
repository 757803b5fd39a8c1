#pragma once
// The settings window on a fresh shop: a program folder with a new
// database, a fixed clock, a scripted prompter and the real window, shown
// offscreen and active so that focus moves can be checked.

#include "brandspage.h"
#include "goodspage.h"
#include "settingswindow.h"
#include "shell.h"
#include "testsupport.h"
#include "variantspanel.h"

#include <QPointer>
#include <memory>

class SettingsRoom {
public:
    explicit SettingsRoom(const Options &options = {});
    ~SettingsRoom();

    // Creates and shows a new settings window (its creation and show steps).
    SettingsWindow &open();
    // Picks a page by clicking its tab, as the user does.
    void pickPage(int index);

    BrandsPage &brands() { return *window->TabSheet6; }
    GoodsPage &goods() { return *window->TabSheet1; }
    VariantsPanel &variants() { return *window->TabSheet1->variants; }

    // Keyboard helpers acting on the focused widget. Chinese characters go
    // in as key events carrying just their text, as an input method sends them.
    static void type(const QString &text);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static QWidget *focused();

    Database &db() { return shop.db(); }
    // The rows of goods_info as "brand/article/colour/size/barcode/price", in key order.
    QStringList variantRows();

    TestShop shop;
    FixedClock clock;
    ScriptedPrompter prompter;
    std::unique_ptr<Shell> shell;
    QPointer<SettingsWindow> window;
};
