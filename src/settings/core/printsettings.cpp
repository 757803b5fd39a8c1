#include "printsettings.h"

#include "funlib.h"
#include "options.h"
#include "shell.h"
#include "typednumber.h"

PrintSettings PrintSettings::fromOptions(const Options &options)
{
    PrintSettings p;
    p.copies = fun_lib::float_text(options.page_copies);
    p.top = fun_lib::float_text(options.page_top);
    p.bottom = fun_lib::float_text(options.page_bottom);
    p.left = fun_lib::float_text(options.page_left);
    p.right = fun_lib::float_text(options.page_right);
    p.withSpecs = options.report_type != 0;
    return p;
}

PrintSettings PrintSettings::defaults()
{
    PrintSettings p;
    p.copies = QStringLiteral("1");
    p.top = QStringLiteral("2.5");
    p.bottom = QStringLiteral("6.35");
    p.left = QStringLiteral("1.3");
    p.right = QStringLiteral("2");
    p.withSpecs = false;
    return p;
}

void PrintSettings::fillEmpty()
{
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
    const struct {
        Field field;
        const QString &text;
        const char *label;
    } fields[] = {
        {Field::Copies, copies, "打印份数"},
        {Field::Top, top, "上边距"},
        {Field::Bottom, bottom, "下边距"},
        {Field::Left, left, "左边距"},
        {Field::Right, right, "右边距"},
    };
    for (const auto &f : fields) {
        if (!typedNumber(f.text.trimmed()))
            return Refusal<Field>{f.field, QString::fromUtf8(f.label) + QStringLiteral("必须是数字,请检查...")};
    }
    return std::nullopt;
}

Verdict<PrintSettings::Field> PrintSettings::save(Shell &shell) const
{
    if (auto refusal = check())
        return refusal;
    const QString config = QStringLiteral("config");
    shell.writeOption(config, QStringLiteral("page_copies"), copies.trimmed());
    shell.writeOption(config, QStringLiteral("report_type"), withSpecs ? 1 : 0);
    shell.writeOption(config, QStringLiteral("page_top"), top.trimmed());
    shell.writeOption(config, QStringLiteral("page_bottom"), bottom.trimmed());
    shell.writeOption(config, QStringLiteral("page_left"), left.trimmed());
    shell.writeOption(config, QStringLiteral("page_right"), right.trimmed());
    return std::nullopt;
}
