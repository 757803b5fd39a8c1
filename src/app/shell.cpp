/*
 * Holds what the run's panels share and keeps the options in step with main.ini: writeOption
 * writes one key, then reloads the whole file, so options() always shows what the file holds
 * rather than the value passed in. Two plain helpers work on the database directly, one for member
 * cards and one for open bill lines.
 */
#include "shell.h"

#include "funlib.h"

Shell::Shell(Database &database, Clock &clk, Prompter &prompt, Options opts, QString folder)
    : db(database)
    , clock(clk)
    , prompter(prompt)
    , programFolder(std::move(folder))
    , m_options(std::move(opts))
{
}

void Shell::writeOption(const OptionMember &option, const QVariant &value)
{
    const OptionEntry &entry = optionEntry(option);
    IniFile ini(iniPath());
    // The QVariant's type picks the writer. A bool goes to writeBool; Int and LongLong both go to
    // writeInteger through toInt; Double goes to writeFloat; any other type, such as a QString, is
    // written as its text.
    switch (value.typeId()) {
    case QMetaType::Bool:
        ini.writeBool(entry.section, entry.key, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        ini.writeInteger(entry.section, entry.key, value.toInt());
        break;
    case QMetaType::Double:
        ini.writeFloat(entry.section, entry.key, value.toDouble());
        break;
    default:
        ini.writeString(entry.section, entry.key, value.toString());
        break;
    }
    // Reloading the file, rather than setting the one member, means options() matches main.ini,
    // and optionsChanged tells the panels to re-read.
    reloadOptions();
}

void Shell::reloadOptions()
{
    m_options = Options::load(IniFile(iniPath()));
    emit optionsChanged();
}

QString Shell::appTitle(const Options &options)
{
    return QStringLiteral("禾川") + options.type + QStringLiteral("商铺POS系统");
}

QString Shell::nowText() const
{
    return dateTimeText(clock.now());
}

int enableDueCards(Database &db, const QDate &today)
{
    const auto cards = db.rows(QStringLiteral(
        "select vip_id,score_start_date from vip_info where is_ok=0 and v_static not in('注销','遗失会员卡')"));
    int enabled = 0;
    for (const QSqlRecord &card : cards) {
        // A card without a start date is due at once.
        const QDate start = QDate::fromString(card.value(1).toString().left(10), Qt::ISODate);
        // The comparison is >=, so a card whose start date is today counts as due.
        if (!start.isValid() || today >= start) {
            db.execute(QStringLiteral("update vip_info set is_ok=1 where vip_id=?"), {card.value(0)});
            ++enabled;
        }
    }
    return enabled;
}

void deleteOpenLines(Database &db)
{
    // Only this till's: another till's open bills stay on its counter.
    db.execute(QStringLiteral("delete from saled_info where is_ok=0 and till_id=?"), {db.till()});
}
