#pragma once
// The day's close on screen: the report of the history panel's day range as
// it prints, the opening float of its first day to type, and the button that
// prints and keeps it. Printing itself is the main window's wiring.

#include "dayclose.h"
#include "shell.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class DayCloseDialog : public QDialog {
    Q_OBJECT
public:
    DayCloseDialog(Shell &shell, const QDate &from, const QDate &to, QWidget *parent = nullptr);

    const DayCloseReport &report() const { return m_report; }
    QStringList lines() const { return m_lines; }

    // Handlers, named after their controls.
    void df1Enter();     // keeps the typed opening float and works the report out again
    void dfPrintClick(); // asks for the report to be printed and kept

signals:
    void printRequested(const QStringList &lines, const QDate &from, const QDate &to);

private:
    void refresh();
    bool run(const std::function<void()> &handler);

    Shell &m_shell;
    QDate m_from;
    QDate m_to;
    DayCloseReport m_report;
    QStringList m_lines;

public:
    QLabel *dfLabel = nullptr;        // "备用金:" with its day
    QLineEdit *df1 = nullptr;         // opening float of the first day
    QPlainTextEdit *dfText = nullptr; // the report as it prints
    QPushButton *dfPrint = nullptr;   // print and keep
    QPushButton *dfClose = nullptr;
};
