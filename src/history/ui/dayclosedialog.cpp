/*
 * Shows the day-close report for a day range and lets the opening float of its first day be typed,
 * kept and printed. The constructor loads the stored float into df1. It then calls refresh, which
 * builds the report through DayClose and puts its slip lines into the read-only text box. m_report
 * and m_lines hold what is shown, so a print request emits exactly those lines. Every database
 * step goes through run, which hands it to formkit::guard with the shell's prompter.
 */
#include "dayclosedialog.h"

#include "formkit.h"
#include "funlib.h"
#include "historycontrols.h"
#include "numberinput.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using history_ui::named;

namespace {

const QString kBadFloat = QStringLiteral("备用金金额有误,请重新输入!");

// The typed float in cents: nothing typed is 0; a text that is no number
// or below 0 gives nothing.
std::optional<money::Cents> typedFloat(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0;
    if (!fun_lib::is_number(typed))
        return std::nullopt;
    // str_to_float may throw ConvertError even after is_number accepts the text; the catch turns
    // that into a refusal.
    try {
        const double value = fun_lib::str_to_float(typed);
        // Zero is a valid float; only values below 0 are refused.
        if (value < 0)
            return std::nullopt;
        return money::fromDouble(value);
    } catch (const fun_lib::ConvertError &) {
        return std::nullopt;
    }
}

} // namespace

DayCloseDialog::DayCloseDialog(Shell &shell, const QDate &from, const QDate &to, QWidget *parent)
    : QDialog(parent)
    , m_shell(shell)
    , m_from(from)
    , m_to(to)
{
    setObjectName(QStringLiteral("dayClose"));
    setWindowTitle(QStringLiteral("日结报表"));
    dfLabel = named(new QLabel(QStringLiteral("备用金(") + from.toString(QStringLiteral("yyyy-MM-dd"))
                                   + QStringLiteral("):"),
                               this),
                    "dfLabel");
    df1 = named(new QLineEdit(this), "df1");
    formkit::setPixelSize(df1, formkit::kEntryPixels);
    selectAllOnFocus(df1);
    dfLabel->setBuddy(df1);
    dfText = named(new QPlainTextEdit(this), "dfText");
    dfText->setReadOnly(true);
    // A monospaced font keeps the slip's columns lined up as they print. NoWrap keeps each slip
    // line on a single row.
    QFont mono(QStringLiteral("Noto Sans Mono CJK SC"));
    mono.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("Monospace")});
    mono.setStyleHint(QFont::Monospace);
    mono.setPixelSize(18);
    dfText->setFont(mono);
    dfText->setLineWrapMode(QPlainTextEdit::NoWrap);
    dfPrint = named(new QPushButton(QStringLiteral("打印(&P)"), this), "dfPrint");
    dfClose = named(new QPushButton(QStringLiteral("关闭"), this), "dfClose");
    // With autoDefault off, neither button becomes a default that Enter in df1 would press, so
    // Enter only reaches df1Enter.
    dfPrint->setAutoDefault(false);
    dfClose->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(dfLabel);
    top->addWidget(df1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(dfPrint);
    buttons->addWidget(dfClose);
    auto *page = new QVBoxLayout(this);
    page->addLayout(top);
    page->addWidget(dfText, 1);
    page->addLayout(buttons);
    resize(520, 720);

    connect(df1, &QLineEdit::returnPressed, this, &DayCloseDialog::df1Enter);
    connect(dfPrint, &QPushButton::clicked, this, &DayCloseDialog::dfPrintClick);
    connect(dfClose, &QPushButton::clicked, this, &QDialog::reject);

    // The stored float is shown first; refresh then works the report out from the database.
    run([this] { df1->setText(money::plainText(DayClose(m_shell.db).openingFloat(m_from))); });
    refresh();
    df1->setFocus();
}

bool DayCloseDialog::run(const std::function<void()> &handler)
{
    return formkit::guard(m_shell.prompter, handler);
}

void DayCloseDialog::refresh()
{
    run([this] {
        m_report = DayClose(m_shell.db).report(m_from, m_to);
        // The slip is stamped with the shell's current time text, so each refresh can give
        // different header lines.
        m_lines = m_report.slipLines(m_shell.nowText());
        dfText->setPlainText(m_lines.join(QLatin1Char('\n')));
    });
}

void DayCloseDialog::df1Enter()
{
    const std::optional<money::Cents> typed = typedFloat(df1->text());
    // Bad text saves nothing; the focus returns with the text selected so it can be retyped.
    if (!typed) {
        m_shell.prompter.message(kBadFloat);
        df1->setFocus();
        df1->selectAll();
        return;
    }
    run([this, typed] { DayClose(m_shell.db).setOpeningFloat(m_from, *typed); });
    // refresh runs even if the save failed, so the box always shows the stored figures.
    refresh();
    df1->selectAll();
}

void DayCloseDialog::dfPrintClick()
{
    // A float typed but not yet confirmed with Enter counts too.
    const std::optional<money::Cents> typed = typedFloat(df1->text());
    // Example: the report holds a float of 0 and "100" is typed without Enter. The cents differ,
    // so df1Enter saves the float and rebuilds m_lines before they are emitted. Text that is no
    // valid float shows the message and stops the print.
    if (!typed || *typed != m_report.openingFloat) {
        df1Enter();
        if (!typed)
            return;
    }
    emit printRequested(m_lines, m_from, m_to);
}
