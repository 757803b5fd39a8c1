#pragma once
// SIGTERM (a shutdown), SIGINT (Ctrl+C) and SIGHUP (the terminal gone) end
// the program the way the exit button does instead of killing it mid-work:
// the handler only writes the signal's number into a pipe, and the event loop
// turns it into quitRequested(), so nothing runs inside a signal handler and
// nothing breaks into an open transaction.

#include <QObject>

class QSocketNotifier;

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; only one instance may exist at a time.
    explicit QuitSignals(QObject *parent = nullptr);
    // Puts the default handlers back.
    ~QuitSignals() override;

    // "SIGTERM" for SIGTERM, and so on.
    static QString signalName(int signalNumber);

signals:
    void quitRequested(int signalNumber);

private:
    void readSignal();

    int m_fds[2] = {-1, -1}; // read end for the notifier, write end for the handler
    QSocketNotifier *m_notifier = nullptr;
};
