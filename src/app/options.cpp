/*
 * Reads and writes main.ini as a list of lines and maps it onto Options through one table. IniFile
 * loads the file once, strips a UTF-8 byte order mark, falls back to GBK for bytes that are not
 * UTF-8, and finds keys by scanning the lines. Each write edits the line list and rewrites the
 * whole file in the encoding it was read in. optionTable pairs each Options member with its
 * section, key and default; the Options constructor sets those defaults, and load reads each key
 * over them, choosing the reader by the member's type.
 */
#include "options.h"

#include "money.h"

#include "funlib.h"

#include <QFile>
#include <QSaveFile>
#include <stdexcept>

namespace {

// Returns the trimmed name between the brackets, so "[ shop ]" gives "shop"; any other line gives
// a null QString.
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
    // eq is -1 with no '=' and 0 for a line like "=1"; neither is an entry.
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0)
        return false;
    key = t.left(eq).trimmed();
    value = t.mid(eq + 1).trimmed();
    // One matching pair of quotes is removed: name="abc" and name='abc' both give abc, while a
    // lone " stays.
    if (value.size() >= 2 && ((value.startsWith(u'"') && value.endsWith(u'"'))
                              || (value.startsWith(u'\'') && value.endsWith(u'\''))))
        value = value.mid(1, value.size() - 2);
    return true;
}

bool parseInteger(const QString &text, int &out)
{
    bool ok = false;
    // Base 10 only, so "0x10" fails and leaves out unchanged; surrounding spaces are allowed.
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
    // The byte order mark is dropped before the encoding test, so it never reaches the first
    // line's text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QString text;
    if (fun_lib::is_valid_utf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        m_gbk = true;
        text = fun_lib::from_gbk(bytes);
    }
    // CRLF becomes LF, so splitting gives lines without their endings; the empty piece after a
    // final newline is dropped next, so a rewrite does not add a blank line.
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
            // Every header resets the flag, so keys are searched under each header of that name,
            // and the first match wins.
            inSection = sectionName(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        // A key written as "key=" comes back as an empty but non-null text, so callers can tell it
        // from a missing key.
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
    // An empty or non-numeric value gives the fallback, as a missing key does.
    if (!text.isNull() && parseInteger(text, v))
        return v;
    return fallback;
}

bool IniFile::readBool(const QString &section, const QString &key, bool fallback) const
{
    // Any non-zero integer is true; text such as "yes" is not an integer and gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::readFloat(const QString &section, const QString &key, double fallback) const
{
    const QString text = value(section, key);
    if (text.isNull())
        return fallback;
    // A value str_to_float cannot convert gives the fallback instead of an exception.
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
    // The loop stops at the first key replaced in place; lastInSection follows the last non-blank
    // line of the matching section, so a new key goes before the blank lines that part it from the
    // next section.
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
            // A new section at the end is set off by one blank line unless the file already ends
            // with one.
            if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
                m_lines.append(QString());
            m_lines.append(u'[' + section + u']');
            m_lines.append(entry);
        } else {
            // For example, ["[config]", "a=1", "", "[shop]"] with key b and value 2 becomes
            // ["[config]", "a=1", "b=2", "", "[shop]"].
            m_lines.insert(lastInSection + 1, entry);
        }
    }

    // Every write uses CRLF endings and ends with one, whatever endings the file had.
    const QString text = m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // QSaveFile writes to a temporary file and replaces main.ini only on commit, so a failed write
    // leaves the old file whole.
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

namespace {

// T is deduced from both the member and the default, so they must match exactly: a double member
// needs a default such as 2.0, not 2.
template <typename T>
OptionEntry row(const char *section, const char *key, T Options::*member, T fallback)
{
    return {QString::fromLatin1(section), QString::fromLatin1(key), QVariant::fromValue(fallback), member};
}

// Turns a string literal default into a QString, which the template could not deduce from const
// char*, so the QVariant holds the QString that the Options constructor asks for.
OptionEntry row(const char *section, const char *key, QString Options::*member, const char *fallback)
{
    return row(section, key, member, QString::fromUtf8(fallback));
}

} // namespace

const std::vector<OptionEntry> &optionTable()
{
    // Built once on first use; a function-local static is initialised only once, even with several
    // threads.
    static const std::vector<OptionEntry> table = {
        row("system", "type", &Options::type, "简约"),
        row("config", "vipscore", &Options::vipscore, false),
        row("config", "admin", &Options::admin, false),
        row("config", "can_modidy", &Options::can_modidy, true),
        row("config", "sale_to_one", &Options::sale_to_one, true),
        row("config", "print_null", &Options::print_null, false),
        row("config", "print_ticket", &Options::print_ticket, false),
        row("config", "overflow_store", &Options::overflow_store, false),
        row("config", "auto_input_price", &Options::auto_input_price, false),
        row("config", "page_copies", &Options::page_copies, 2.0),
        row("config", "page_left", &Options::page_left, 1.3),
        row("config", "page_right", &Options::page_right, 2.0),
        row("config", "page_top", &Options::page_top, 2.5),
        row("config", "page_bottom", &Options::page_bottom, 6.35),
        row("config", "report_type", &Options::report_type, 0.0),
        row("config", "checkup_type", &Options::checkup_type, 0),
        row("config", "title_width", &Options::title_width, 70),
        row("config", "receipt_archive", &Options::receipt_archive, true),
        row("shop", "title", &Options::shop_title, "禾川技术"),
        row("shop", "address", &Options::shop_address, "城关镇人民路88号"),
        row("shop", "phone", &Options::shop_phone, ""),
        row("printer", "device", &Options::printer_device, ""),
        row("printer", "mode", &Options::printer_mode, "text"),
        row("printer", "cut", &Options::printer_cut, false),
        row("printer", "drawer", &Options::printer_drawer, false),
    };
    return table;
}

const OptionEntry &optionEntry(const OptionMember &member)
{
    for (const OptionEntry &entry : optionTable()) {
        // Variants compare equal only when they hold the same member-pointer type and the same
        // member.
        if (entry.member == member)
            return entry;
    }
    throw std::logic_error("an option missing from the option table");
}

Options::Options()
{
    for (const OptionEntry &entry : optionTable()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                this->*member = entry.fallback.value<T>();
            },
            entry.member);
    }
}

Options Options::load(const IniFile &ini)
{
    Options o;
    for (const OptionEntry &entry : optionTable()) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(o.*member)>;
                // The default the constructor just set is the fallback for a missing or
                // unconvertible key.
                const T fallback = o.*member;
                if constexpr (std::is_same_v<T, bool>)
                    o.*member = ini.readBool(entry.section, entry.key, fallback);
                else if constexpr (std::is_same_v<T, int>)
                    o.*member = ini.readInteger(entry.section, entry.key, fallback);
                else if constexpr (std::is_same_v<T, double>)
                    o.*member = ini.readFloat(entry.section, entry.key, fallback);
                else
                    o.*member = ini.readString(entry.section, entry.key, fallback);
            },
            entry.member);
    }
    // A mode the program does not know reads as the default (two decimals),
    // so no bill is worked out as 0 and the options page shows what applies.
    o.checkup_type = static_cast<int>(money::roundingFromOption(o.checkup_type));
    // Spaces around the printer device and mode are dropped, so " text " reads as text.
    o.printer_device = o.printer_device.trimmed();
    o.printer_mode = o.printer_mode.trimmed();
    return o;
}
