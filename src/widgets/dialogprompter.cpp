#include "dialogprompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The program's texts break lines with "\r\n"; the boxes want plain "\n".
QString shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

DialogPrompter::DialogPrompter(QWidget *parent, QString title)
    : m_parent(parent)
    , m_title(std::move(title))
{
}

QWidget *DialogPrompter::owner() const
{
    // A box belongs to the window the user is working in (a settings or
    // stock window over the sales window), so it opens over that window
    // and never brings another one to the front.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *focused = QApplication::focusWidget())
        return focused->window();
    return m_parent;
}

namespace {

// A box with the shop's own Chinese button captions.
void showBox(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, shown(text), QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole));
    box.exec();
}

} // namespace

void DialogPrompter::message(const QString &text)
{
    showBox(owner(), QMessageBox::Information, m_title, text);
}

void DialogPrompter::error(const QString &text)
{
    showBox(owner(), QMessageBox::Critical, m_title, text);
}

bool DialogPrompter::askYesNo(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, shown(text), QMessageBox::NoButton, owner());
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool DialogPrompter::inputText(const QString &caption, const QString &label, QString &value)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(label);
    dialog.setTextValue(value);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}
