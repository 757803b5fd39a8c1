#pragma once
// The one way the program talks to the user in boxes: plain messages, error
// boxes, Yes/No questions and a text input. The real prompter shows Qt
// dialogs; tests use a scripted one that records and answers.

#include <QString>
#include <QWidget>

class Prompter {
public:
    virtual ~Prompter() = default;
    // A plain message box: the text, an OK button, the application title.
    virtual void message(const QString &text) = 0;
    // The standard error box for an error a handler did not expect.
    virtual void error(const QString &text) = 0;
    // A Yes/No box with its own caption; true for Yes.
    virtual bool askYesNo(const QString &caption, const QString &text) = 0;
    // An input box; returns false when cancelled.
    virtual bool inputText(const QString &caption, const QString &label, QString &value) = 0;
};

class DialogPrompter final : public Prompter {
public:
    // `parent` is the window the boxes belong to; `title` the caption of
    // plain messages and error boxes.
    DialogPrompter(QWidget *parent, QString title);
    void setTitle(const QString &title) { m_title = title; }
    void setParent(QWidget *parent) { m_parent = parent; }
    QString title() const { return m_title; }

    void message(const QString &text) override;
    void error(const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text) override;
    bool inputText(const QString &caption, const QString &label, QString &value) override;

private:
    QWidget *m_parent;
    QString m_title;
};
