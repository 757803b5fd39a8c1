#include "prompter.h"

#include <QInputDialog>
#include <QMessageBox>

DialogPrompter::DialogPrompter(QWidget *parent, QString title)
    : m_parent(parent)
    , m_title(std::move(title))
{
}

void DialogPrompter::message(const QString &text)
{
    QMessageBox::information(m_parent, m_title, text);
}

void DialogPrompter::error(const QString &text)
{
    QMessageBox::critical(m_parent, m_title, text);
}

bool DialogPrompter::askYesNo(const QString &caption, const QString &text)
{
    return QMessageBox::question(m_parent, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool DialogPrompter::inputText(const QString &caption, const QString &label, QString &value)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, value, &ok);
    if (ok)
        value = typed;
    return ok;
}
