#include "options.h"

#include "money.h"

#include "funlib.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool isSection(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

// Splits "key=value"; false for blank lines, comments and sections.
bool splitKey(const QString &line, QString &key, QString &value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || isSection(t))
        return false;
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"'))
                              || (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return true;
}

bool parseInteger(const QString &text, int &out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 10);
    if (ok)
        out = v;
    return ok;
}

} // namespace

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_exists = true;
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    if (fun_lib::is_valid_utf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        m_gbk = true;
        text = fun_lib::from_gbk(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_lines = text.split(u'\n');
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
}

QString IniFile::value(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (const QString &line : m_lines) {
        if (isSection(line)) {
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && splitKey(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v.isNull() ? QStringLiteral("") : v;
    }
    return {};
}

QString IniFile::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const QString v = value(section, key);
    return v.isNull() ? fallback : v;
}

int IniFile::readInteger(const QString &section, const QString &key, int fallback) const
{
    int v = fallback;
    const QString text = value(section, key);
    if (!text.isNull() && parseInteger(text, v))
        return v;
    return fallback;
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double fallback) const
{
    const QString text = value(section, key);
    if (text.isNull())
        return fallback;
    try {
        return fun_lib::str_to_float(text);
    } catch (const fun_lib::ConvertError &) {
        return fallback;
    }
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString entry = key + u'=' + value;
    qsizetype sectionLine = -1;
    qsizetype lastInSection = -1;
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < m_lines.size() && !written; ++i) {
        const QString &line = m_lines.at(i);
        if (isSection(line)) {
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            if (inSection) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        QString k, v;
        if (splitKey(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i] = entry;
            written = true;
        } else if (!line.trimmed().isEmpty()) {
            lastInSection = i;
        }
    }
    if (!written) {
        if (sectionLine < 0) {
            if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
                m_lines.append(QString());
            m_lines.append(u'[' + section + u']');
            m_lines.append(entry);
        } else {
            m_lines.insert(lastInSection + 1, entry);
        }
    }

    const QString text = m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    file.write(m_gbk ? fun_lib::to_gbk(text) : text.toUtf8());
    if (!file.commit())
        throw std::runtime_error(file.errorString().toStdString());
    m_exists = true;
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeFloat(const QString &section, const QString &key, double value)
{
    writeString(section, key, fun_lib::float_text(value));
}

Options Options::load(const IniFile &ini)
{
    const QString sys = QStringLiteral("system");
    const QString cfg = QStringLiteral("config");
    Options o;
    o.type = ini.readString(sys, QStringLiteral("type"), o.type);
    o.vipscore = ini.readBool(cfg, QStringLiteral("vipscore"), o.vipscore);
    o.admin = ini.readBool(cfg, QStringLiteral("admin"), o.admin);
    // Saved by the options page and read back like the other switches, so
    // the owner's choice holds across a restart.
    o.auto_input_price = ini.readBool(cfg, QStringLiteral("auto_input_price"), o.auto_input_price);
    o.can_modidy = ini.readBool(cfg, QStringLiteral("can_modidy"), o.can_modidy);
    o.sale_to_one = ini.readBool(cfg, QStringLiteral("sale_to_one"), o.sale_to_one);
    o.print_null = ini.readBool(cfg, QStringLiteral("print_null"), o.print_null);
    o.print_ticket = ini.readBool(cfg, QStringLiteral("print_ticket"), o.print_ticket);
    o.overflow_store = ini.readBool(cfg, QStringLiteral("overflow_store"), o.overflow_store);
    o.page_copies = ini.readFloat(cfg, QStringLiteral("page_copies"), o.page_copies);
    o.page_left = ini.readFloat(cfg, QStringLiteral("page_left"), o.page_left);
    o.page_right = ini.readFloat(cfg, QStringLiteral("page_right"), o.page_right);
    o.page_top = ini.readFloat(cfg, QStringLiteral("page_top"), o.page_top);
    o.page_bottom = ini.readFloat(cfg, QStringLiteral("page_bottom"), o.page_bottom);
    o.report_type = ini.readFloat(cfg, QStringLiteral("report_type"), o.report_type);
    o.checkup_type = ini.readInteger(cfg, QStringLiteral("checkup_type"), o.checkup_type);
    // A mode the program does not know reads as the default (two decimals),
    // so no bill is worked out as 0 and the options page shows what applies.
    o.checkup_type = static_cast<int>(money::roundingFromOption(o.checkup_type));
    o.title_width = ini.readInteger(cfg, QStringLiteral("title_width"), o.title_width);
    return o;
}
