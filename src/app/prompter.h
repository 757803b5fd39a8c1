#pragma once
// The one way the program talks to the user in boxes: plain messages, error
// boxes, Yes/No questions and a text input. The real prompter (widgets room)
// shows Qt dialogs; tests use a scripted one that records and answers. This
// interface needs Qt Core only, so the rules of every room can report through it.

#include <QString>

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
