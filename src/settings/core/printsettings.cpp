/*
 * Moves the print page's values between the running options and main.ini. fromShell turns the
 * stored numbers into text. defaults and fillEmpty supply starting values. check tests each
 * numeric field in turn against its range. save runs check first, writes nothing on a refusal, and
 * otherwise calls writeOption once per key.
 */
#include "printsettings.h"

#include "funlib.h"
#include "options.h"
#include "shell.h"
#include "typednumber.h"

PrintSettings PrintSettings::fromShell(const Shell &shell)
{
    const Options &options = shell.options();
    PrintSettings p;
    p.copies = fun_lib::float_text(options.page_copies);
    p.top = fun_lib::float_text(options.page_top);
    p.bottom = fun_lib::float_text(options.page_bottom);
    p.left = fun_lib::float_text(options.page_left);
    p.right = fun_lib::float_text(options.page_right);
    // Any non-zero report_type loads as the layout with specs; save writes back only 1 or 0.
    p.withSpecs = options.report_type != 0;
    p.printTicket = options.print_ticket;
    p.shopTitle = options.shop_title;
    p.shopAddress = options.shop_address;
    p.shopPhone = options.shop_phone;
    return p;
}

// The shop title, address and phone stay empty in the restored page.
PrintSettings PrintSettings::defaults()
{
    PrintSettings p;
    p.copies = QStringLiteral("1");
    p.top = QStringLiteral("2.5");
    p.bottom = QStringLiteral("6.35");
    p.left = QStringLiteral("1.3");
    p.right = QStringLiteral("2");
    p.withSpecs = false;
    p.printTicket = false;
    return p;
}

void PrintSettings::fillEmpty()
{
    // Only blank or whitespace-only fields are replaced; any other text stays, even text that is
    // not a number.
    const auto fill = [](QString &field, const char *value) {
        if (field.trimmed().isEmpty())
            field = QString::fromLatin1(value);
    };
    fill(copies, "1");
    fill(top, "2.5");
    fill(bottom, "6.35");
    fill(left, "1.2");
    fill(right, "2");
}

Verdict<PrintSettings::Field> PrintSettings::check() const
{
    // Each entry holds a reference to a member's text, its label and an inclusive range. Entries
    // follow the order of Field, so the first failing field in that order is the one reported.
    const struct {
        Field field;
        const QString &text;
        const char *label;
        double low;
        double high;
    } fields[] = {
        {Field::Copies, copies, "打印份数", 1, kMaxCopies},
        {Field::Top, top, "上边距", 0, kMaxMargin},
        {Field::Bottom, bottom, "下边距", 0, kMaxMargin},
        {Field::Left, left, "左边距", 0, kMaxMargin},
        {Field::Right, right, "右边距", 0, kMaxMargin},
    };
    for (const auto &f : fields) {
        const QString label = QString::fromUtf8(f.label);
        // The text is trimmed before reading, so " 3 " reads as 3; "abc" and "." read as no
        // number.
        const auto number = typedNumber(f.text.trimmed());
        if (!number)
            return Refusal<Field>{f.field, label + QStringLiteral("必须是数字,请检查...")};
        // Both bounds are accepted. Copies of 0 are refused and 9 pass; a margin of 30 passes and
        // 30.5 is refused. Only the margin messages add the millimetre unit.
        if (*number < f.low || *number > f.high)
            return Refusal<Field>{f.field, QStringLiteral("%1必须在 %2 到 %3 之间%4,请检查...")
                                               .arg(label, fun_lib::float_text(f.low), fun_lib::float_text(f.high),
                                                    f.field == Field::Copies ? QString() : QStringLiteral(" 毫米"))};
    }
    return std::nullopt;
}

Verdict<PrintSettings::Field> PrintSettings::save(Shell &shell) const
{
    // The check runs before any write, so a refused page leaves main.ini unchanged.
    if (auto refusal = check())
        return refusal;
    // Stored in ASCII, however they were typed.
    shell.writeOption(&Options::page_copies, fun_lib::ascii_number_text(copies.trimmed()));
    shell.writeOption(&Options::report_type, withSpecs ? 1 : 0);
    shell.writeOption(&Options::page_top, fun_lib::ascii_number_text(top.trimmed()));
    shell.writeOption(&Options::page_bottom, fun_lib::ascii_number_text(bottom.trimmed()));
    shell.writeOption(&Options::page_left, fun_lib::ascii_number_text(left.trimmed()));
    shell.writeOption(&Options::page_right, fun_lib::ascii_number_text(right.trimmed()));
    shell.writeOption(&Options::print_ticket, printTicket);
    // The shop texts are trimmed but not checked, so empty texts are saved as empty.
    shell.writeOption(&Options::shop_title, shopTitle.trimmed());
    shell.writeOption(&Options::shop_address, shopAddress.trimmed());
    shell.writeOption(&Options::shop_phone, shopPhone.trimmed());
    return std::nullopt;
}
