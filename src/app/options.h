#pragma once
// The shop's options, kept in main.ini in the program folder. Read once at
// start; the settings windows write one key at a time, and the file is
// updated at once.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <variant>
#include <vector>

class IniFile {
public:
    // Reads the file; a missing or unreadable file reads as empty. Bytes that
    // are not valid UTF-8 are taken as GBK (a file saved by the Windows copy
    // of the program), and writes keep that encoding.
    explicit IniFile(QString path);

    QString path() const { return m_path; }
    bool exists() const { return m_exists; }
    bool isGbk() const { return m_gbk; }

    // The raw text of a key, or a null QString when the section or key is
    // missing. Section and key names are compared without regard to case.
    QString value(const QString &section, const QString &key) const;

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    int readInteger(const QString &section, const QString &key, int fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    double readFloat(const QString &section, const QString &key, double fallback) const;

    // Sets one key and rewrites the file at once (creating it, the section
    // or the key as needed). Throws std::runtime_error when it cannot write.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeFloat(const QString &section, const QString &key, double value);

private:
    QString m_path;
    QStringList m_lines;
    bool m_exists = false;
    bool m_gbk = false;
};

// Every option of main.ini the program reads. The defaults and the place
// in the file of each are in the one option table (options.cpp): a default
// Options holds the defaults.
struct Options {
    Options();

    QString type;            // [system] style word in the application title
    bool vipscore;           // member cards in use
    bool admin;              // the stock module
    bool can_modidy;         // unit price may be typed over at the counter
    bool sale_to_one;        // same goods on a bill add up on one line
    bool print_null;         // dry run of the receipt layout at start
    bool print_ticket;       // reprint allowed in the bill history
    bool overflow_store;     // sales may take stock below zero
    bool auto_input_price;   // the counter fills in the unit price by itself
    double page_copies;
    double page_left;
    double page_right;
    double page_top;
    double page_bottom;
    double report_type;      // 0: rtf/sale_report.rtf, else rtf/sale_report1.rtf
    int checkup_type;        // amount rounding mode
    int title_width;         // stock grid column width
    bool receipt_archive;    // keep every receipt as a PDF
    // [shop]: the receipt and stock-report texts.
    QString shop_title;
    QString shop_address;    // printed after "地址:"
    QString shop_phone;
    // [printer]: a thermal printer reached without a system driver.
    QString printer_device;  // empty for the system printer
    QString printer_mode;    // "text" or "image"
    bool printer_cut;        // cut the paper after each copy
    bool printer_drawer;     // open the cash drawer after a checkout's receipt

    // Reads every key of the option table; a missing file or key, or a value
    // that does not convert, gives the default.
    static Options load(const IniFile &ini);
};

// One option's member of Options: what a write names.
using OptionMember = std::variant<QString Options::*, bool Options::*, int Options::*, double Options::*>;

// One row of the option table: where the option lives in main.ini, its
// default and the member that holds it.
struct OptionEntry {
    QString section;
    QString key;
    QVariant fallback;
    OptionMember member;
};

// The option table, in the order options are read.
const std::vector<OptionEntry> &optionTable();
// The row of a member. Throws std::logic_error for a member not in the table.
const OptionEntry &optionEntry(const OptionMember &member);
