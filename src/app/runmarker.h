#pragma once
// Whether the last run of the program ended normally. A small file in the
// program folder is there while the program runs: written at start and
// removed when the program closes (also after a refused start). A crash, a
// power cut or a kill leaves it behind, so the next start knows to check
// the whole database file.

#include <QString>

class RunMarker {
public:
    // Notes whether the file was there, then writes it.
    explicit RunMarker(const QString &programFolder);
    // Removes the file, unless the next start must check the whole file.
    ~RunMarker();
    RunMarker(const RunMarker &) = delete;
    RunMarker &operator=(const RunMarker &) = delete;

    // The last run did not close normally.
    bool lastRunUnclean() const { return m_lastRunUnclean; }
    // Leaves the file behind at the close: the next start checks the whole
    // database file, as after a crash (after damage was found).
    void checkAtNextStart() { m_keep = true; }
    QString path() const { return m_path; }

    static QString fileName() { return QStringLiteral("shoppos.running"); }

private:
    QString m_path;
    bool m_lastRunUnclean = false;
    bool m_keep = false;
};
