#pragma once
// The shop's options, kept in main.ini in the program folder. Read once at
// start; the settings windows write one key at a time, and the file is
// updated at once.

#include <QString>
#include <QStringList>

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

struct Options {
    QString type = QStringLiteral("简约");  // style word in the application title
    bool vipscore = false;        // member cards in use
    bool admin = false;           // the stock module
    bool auto_input_price = false; // the list price fills the unit price at the counter
    bool can_modidy = true;       // unit price may be typed over at the counter
    bool sale_to_one = true;      // same goods on a bill add up on one line
    bool print_null = false;      // dry run of the receipt layout at start
    bool print_ticket = false;    // reprint allowed in the bill history
    bool overflow_store = false;  // sales may take stock below zero
    double page_copies = 2.0;
    double page_left = 1.3;
    double page_right = 2.0;
    double page_top = 2.5;
    double page_bottom = 6.35;
    double report_type = 0;       // 0: rtf/sale_report.rtf, else rtf/sale_report1.rtf
    int checkup_type = 0;         // amount rounding mode
    int title_width = 70;         // stock grid column width

    // Reads every key in the order of the option table; a missing file or key,
    // or a value that does not convert, gives the default.
    static Options load(const IniFile &ini);
};
