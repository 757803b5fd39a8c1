/*
 * Shows the Prompter calls as Qt's standard modal boxes, each owned by the stored parent window.
 * Every text first has its "\r\n" breaks turned into "\n". Message and error boxes use the stored
 * title as caption; the question and input boxes take a caption per call.
 */
#include "prompter.h"

#include <QInputDialog>
#include <QMessageBox>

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

void DialogPrompter::message(const QString &text)
{
    QMessageBox::information(m_parent, m_title, shown(text));
}

void DialogPrompter::error(const QString &text)
{
    QMessageBox::critical(m_parent, m_title, shown(text));
}

bool DialogPrompter::askYesNo(const QString &caption, const QString &text)
{
    // Yes is also the default button, so Enter answers Yes; any result other than Yes gives false.
    return QMessageBox::question(m_parent, caption, shown(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes;
}

bool DialogPrompter::inputText(const QString &caption, const QString &label, QString &value)
{
    bool ok = false;
    const QString typed = QInputDialog::getText(m_parent, caption, label, QLineEdit::Normal, value, &ok);
    // On cancel `value` keeps what the caller passed in, which was also the prefilled text.
    if (ok)
        value = typed;
    return ok;
}
