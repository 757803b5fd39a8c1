#pragma once
// The receipt printer choice for the print settings page: the thermal
// printer's device, its mode, the paper cut, the cash drawer, and a test
// print. Every change is written to main.ini [printer] at once.

#include "shell.h"

#include <QGroupBox>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class ReceiptPrinting;

class PrinterChoiceBox : public QGroupBox {
    Q_OBJECT
public:
    explicit PrinterChoiceBox(Shell &shell, QWidget *parent = nullptr);

    // Shows the values of main.ini again.
    void load();
    // The printing object the test print uses (its own unless given).
    ReceiptPrinting *printing() const { return m_printing; }

    QLineEdit *device = nullptr;      // empty: the system printer
    QComboBox *mode = nullptr;        // text / image
    QCheckBox *cut = nullptr;
    QCheckBox *drawer = nullptr;
    QPushButton *testButton = nullptr; // "测试打印"

private:
    void write(const OptionMember &option, const QVariant &value);
    void deviceChanged();
    void updateEnabled();

    Shell &m_shell;
    ReceiptPrinting *m_printing = nullptr;
    bool m_loading = false;
};
