#include "shell.h"

#include "funlib.h"

Shell::Shell(Database &database, Clock &clk, Prompter &prompt, Options opts, QString folder)
    : db(database)
    , clock(clk)
    , prompter(prompt)
    , options(std::move(opts))
    , programFolder(std::move(folder))
    , priceAutoFill(options.auto_input_price)
{
    loadShopTexts();
}

void Shell::loadShopTexts()
{
    const IniFile ini(iniPath());
    const QString shop = QStringLiteral("shop");
    shopTitle = ini.readString(shop, QStringLiteral("title"), QStringLiteral("禾川技术"));
    shopAddress = ini.readString(shop, QStringLiteral("address"), QStringLiteral("城关镇人民路88号"));
    shopPhone = ini.readString(shop, QStringLiteral("phone"), QString());
}

void Shell::writeOption(const QString &section, const QString &key, const QVariant &value)
{
    IniFile ini(iniPath());
    switch (value.typeId()) {
    case QMetaType::Bool:
        ini.writeBool(section, key, value.toBool());
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        ini.writeInteger(section, key, value.toInt());
        break;
    case QMetaType::Double:
        ini.writeFloat(section, key, value.toDouble());
        break;
    default:
        ini.writeString(section, key, value.toString());
        break;
    }
    reloadOptions();
}

void Shell::reloadOptions()
{
    options = Options::load(IniFile(iniPath()));
    loadShopTexts();
    emit optionsChanged();
}

QString Shell::appTitle() const
{
    return QStringLiteral("禾川") + options.type + QStringLiteral("商铺POS系统");
}

QString Shell::newBillNumber() const
{
    return clock.now().toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString Shell::nowText() const
{
    return clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool runHandler(Prompter &prompter, const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &e) {
        prompter.error(QString::fromUtf8(e.what()));
    }
    return false;
}

int enableDueCards(Database &db, const QDate &today)
{
    const auto cards = db.rows(QStringLiteral(
        "select vip_id,score_start_date from vip_info where is_ok=0 and v_static not in('注销','遗失会员卡')"));
    int enabled = 0;
    for (const QSqlRecord &card : cards) {
        // A card without a start date is due at once.
        const QDate start = QDate::fromString(card.value(1).toString().left(10), Qt::ISODate);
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
