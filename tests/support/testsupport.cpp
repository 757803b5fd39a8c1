#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>

bool ScriptedPrompter::askYesNo(const QString &caption, const QString &text)
{
    shown.push_back({QStringLiteral("question"), caption, text});
    bool yes = false;
    if (!yesNo.empty()) {
        yes = yesNo.front();
        yesNo.pop_front();
    }
    if (whenAnswered)
        whenAnswered();
    return yes;
}

bool ScriptedPrompter::inputText(const QString &caption, const QString &label, QString &value)
{
    shown.push_back({QStringLiteral("input"), caption, label});
    if (inputs.empty())
        return false;
    value = inputs.front();
    inputs.pop_front();
    return true;
}

QStringList ScriptedPrompter::texts(const QString &kind) const
{
    QStringList result;
    for (const Shown &s : shown)
        if (s.kind == kind)
            result.append(s.text);
    return result;
}

TestShop::TestShop()
{
    if (!m_dir.isValid())
        qFatal("cannot create a temporary program folder");
    m_db = std::make_unique<Database>(folder() + QStringLiteral("saldate.db"));
    // The receipt layouts, as the build puts them into the program folder:
    // a settled bill's receipt is drawn from them.
    QDir().mkpath(folder() + QStringLiteral("rtf"));
    for (const char *name : {"sale_report.rtf", "sale_report1.rtf"})
        if (!QFile::copy(QStringLiteral(SHOPPOS_LAYOUTS_DIR "/") + QLatin1String(name),
                         folder() + QStringLiteral("rtf/") + QLatin1String(name)))
            qFatal("cannot copy the receipt layout %s", name);
}

void TestShop::writeIni(const QByteArray &content) const
{
    QFile file(folder() + QStringLiteral("main.ini"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write main.ini");
    file.write(content);
}

qint64 TestShop::addBrand(const QString &name)
{
    return m_db->insert(QStringLiteral("insert into class_info(c_name) values(?)"), {name});
}

qint64 TestShop::addGoods(const QString &name, const QString &key, qint64 brand, const QString &type,
                          const QString &color, const QVariant &size, double price, const QString &barcode)
{
    return m_db->insert(QStringLiteral("insert into goods_info(g_name,g_key,c_id,g_type,g_color,g_style,s_price,barcode) "
                                       "values(?,?,?,?,?,?,?,?)"),
                        {name, key, brand, type, color, size, price, barcode});
}

void TestShop::setStock(qint64 goodsId, double amount)
{
    m_db->execute(QStringLiteral("delete from goods_store where g_id=?"), {goodsId});
    m_db->execute(QStringLiteral("insert into goods_store(g_id,sg_amount) values(?,?)"), {goodsId, amount});
}

QVariant TestShop::stock(qint64 goodsId)
{
    return m_db->scalar(QStringLiteral("select sg_amount from goods_store where g_id=?"), {goodsId});
}

QStringList dumpTables(Database &db)
{
    QStringList out;
    const auto tables = db.rows(QStringLiteral(
        "select name from sqlite_master t where type='table' and sql not like 'create virtual table%' "
        "and not exists (select 1 from sqlite_master v where v.sql like 'create virtual table%' "
        "and t.name like v.name || '\\_%' escape '\\') order by name"));
    for (const QSqlRecord &table : tables) {
        const QString name = table.value(0).toString();
        out << u'[' + name + u']';
        // The name comes from the schema itself, not from anyone's typing.
        for (const QSqlRecord &row : db.rows(QStringLiteral("select * from \"") + name + QStringLiteral("\" order by rowid"))) {
            QStringList cells;
            for (int i = 0; i < row.count(); ++i)
                cells << (row.isNull(i) ? QStringLiteral("<null>") : row.value(i).toString());
            out << cells.join(u'|');
        }
    }
    return out;
}
