#pragma once
// The receipt's print settings: copies, layout choice, the four margins,
// whether a receipt prints at checkout and the shop's head texts, as the
// print page holds them (texts as typed) and saves them to main.ini.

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
    bool printTicket = false; // a receipt prints after every checkout
    // The receipt head: [shop] title, address and phone.
    QString shopTitle;
    QString shopAddress;
    QString shopPhone;

    // What the page takes: copies 1-9, margins 0-30 mm. Outside them a
    // receipt is blank or spread over pages.
    static constexpr double kMaxCopies = 9;
    static constexpr double kMaxMargin = 30;

    // The page as loaded from the running options and shop texts, numbers
    // in their shortest decimal form.
    static PrintSettings fromShell(const Shell &shell);
    // What the restore button puts into the page.
    static PrintSettings defaults();

    // Fills emptied fields with their saved defaults (the left margin gets
    // 1.2 here), so the page can show what is saved.
    void fillEmpty();
    // Every field must read as a number within its range (copies 1-9,
    // margins 0-30 mm), or the receipt could not use it; the first that
    // does not is named.
    Verdict<Field> check() const;
    // Writes the keys to main.ini, one key per write, after the check;
    // nothing is written when the check refuses.
    Verdict<Field> save(Shell &shell) const;

    static QString savedMessage() { return QStringLiteral("保存成功,已更新当前参数..."); }
};
