#pragma once
// Sending ESC/POS bytes straight to a receipt printer: a device or file
// path, a network printer (tcp://HOST:PORT) or a raw CUPS queue (cups:QUEUE).
// The sending never blocks the window: it runs on the event loop and gives up
// after a time limit, reporting why in Chinese.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

class QProcess;
class QSocketNotifier;
class QTcpSocket;
class QTimer;

struct PrinterDevice {
    enum class Kind { System, File, Tcp, Cups };
    Kind kind = Kind::System;
    QString path;          // File
    QString host;          // Tcp
    quint16 port = 9100;   // Tcp
    QString queue;         // Cups

    // The [printer] device text: empty for the system printer, "tcp://HOST"
    // or "tcp://HOST:PORT", "cups:QUEUE", else a device or file path.
    // Nothing when the text names no usable printer; `error` says why.
    static std::optional<PrinterDevice> parse(const QString &text, QString *error = nullptr);
    // How the message names the printer.
    QString describe() const;
};

// One job: the bytes to one printer. Emits finished() exactly once, with an
// empty text on success and the reason otherwise. Deletes nothing itself.
// Why `lp` refused a job, in Chinese, from its own (English) error text
// and exit code: the owner reads what to do, never lp's words.
QString lpFailureText(const QString &queue, const QString &lpError, int exitCode);

class RawPrintJob : public QObject {
    Q_OBJECT
public:
    RawPrintJob(PrinterDevice device, QByteArray data, int timeoutMs, QObject *parent = nullptr);
    ~RawPrintJob() override;

    void start();
    bool isFinished() const { return m_finished; }
    QString error() const { return m_error; }

signals:
    void finished(const QString &error);

private:
    void startFile();
    void writeFileChunk();
    void startTcp();
    void startCups();
    void finish(const QString &error);
    void closeFile();

    PrinterDevice m_device;
    QByteArray m_data;
    qint64 m_written = 0;
    int m_timeoutMs;
    bool m_finished = false;
    QString m_error;
    QTimer *m_timer = nullptr;
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTcpSocket *m_socket = nullptr;
    QProcess *m_process = nullptr;
};
