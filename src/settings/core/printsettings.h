#pragma once
// The receipt's print settings: copies, layout choice and the four margins,
// as the print page holds them (texts as typed) and saves them to main.ini.

#include "verdict.h"

#include <QString>

class Shell;
struct Options;

struct PrintSettings {
    // The fields of the page, in the order they are checked.
    enum class Field { Copies, Top, Bottom, Left, Right };

    QString copies;
    QString top;
    QString bottom;
    QString left;
    QString right;
    bool withSpecs = false; // the layout with the colour and size columns

    // The page as loaded from the running options, numbers in their
    // shortest decimal form.
    static PrintSettings fromOptions(const Options &options);
    // What the restore button puts into the page.
    static PrintSettings defaults();

    // Fills emptied fields with their saved defaults (the left margin gets
    // 1.2 here), so the page can show what is saved.
    void fillEmpty();
    // Every field must read as a number, or the receipt could not use it;
    // the first that does not is named.
    Verdict<Field> check() const;
    // Writes the six keys to main.ini, one key per write, after the check;
    // nothing is written when the check refuses.
    Verdict<Field> save(Shell &shell) const;

    static QString savedMessage() { return QStringLiteral("保存成功,已更新当前参数..."); }
};
