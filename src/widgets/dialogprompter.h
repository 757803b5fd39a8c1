#pragma once
// The real prompter: Qt message boxes and input dialogs with the given captions.

#include "prompter.h"

#include <QString>
#include <QWidget>

class DialogPrompter final : public Prompter {
public:
    // `parent` is the window the boxes belong to when no window of the
    // program is active; `title` the caption of
    // plain messages and error boxes.
    DialogPrompter(QWidget *parent, QString title);
    void setTitle(const QString &title) { m_title = title; }
    void setParent(QWidget *parent) { m_parent = parent; }
    QString title() const { return m_title; }

    void message(const QString &text) override;
    void error(const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &label, QString &value) override;

    // The window a box opens over: the active window (or modal box), else
    // the window given.
    QWidget *owner() const;

private:
    QWidget *m_parent;
    QString m_title;
};
