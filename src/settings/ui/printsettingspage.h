#pragma once
// The print settings page: receipt copies, layout with or without colour and
// size columns, the four margins, the receipt at checkout and the shop's
// head texts, saved to main.ini and used by the next
// receipt. Below the fields lies room for the printer choice.

#include "printsettings.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class Shell;

class PrintSettingsPage : public QWidget {
    Q_OBJECT
public:
    PrintSettingsPage(Shell &shell, QWidget *parent = nullptr);

    // The fields from the running options (at creation).
    void load();
    // Where a printer choice can be placed, below the fields.
    QVBoxLayout *printerArea() const { return m_printerArea; }

    // Handlers, named after their controls.
    void p2Click(); // restore defaults into the page
    void p1Click(); // save

private:
    void buildControls();
    void showSettings(const PrintSettings &settings);
    PrintSettings settingsShown() const;
    QLineEdit *fieldEdit(PrintSettings::Field field) const;

    Shell &m_shell;
    QVBoxLayout *m_printerArea = nullptr;

public:
    QLineEdit *Edit1 = nullptr;   // copies
    QRadioButton *rb1 = nullptr;  // bill without specs
    QRadioButton *rb2 = nullptr;  // bill with specs
    QLineEdit *Edit2 = nullptr;   // top margin
    QLineEdit *Edit3 = nullptr;   // bottom margin
    QLineEdit *Edit4 = nullptr;   // left margin
    QLineEdit *Edit5 = nullptr;   // right margin
    QCheckBox *cbTicket = nullptr; // 结帐后打印小票: print_ticket
    QLineEdit *shopTitle = nullptr;   // [shop] title, the receipt head
    QLineEdit *shopAddress = nullptr; // [shop] address
    QLineEdit *shopPhone = nullptr;   // [shop] phone
    QPushButton *p1 = nullptr;    // save
    QPushButton *p2 = nullptr;    // restore defaults
};
