/*
 * Sends a byte buffer to a receipt printer without blocking the event loop, and turns printer
 * setting text into a PrinterDevice. PrinterDevice::parse chooses the kind from the text's prefix.
 * RawPrintJob::start arms a single-shot timer, then dispatches to a file, TCP or lp-process path,
 * each of which ends by calling finish. finish is the only place that sets m_finished; it stops
 * the timer, tears down the socket, process and descriptor, and emits finished. It ignores every
 * call after the first, so a timeout racing a completion is reported once. m_written counts the
 * bytes taken on the file and TCP paths.
 */
#include "rawprinter.h"

#include <QFile>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Common device failures get a message in Chinese. Any other errno falls back to the C library's
// text, decoded from the local 8-bit encoding.
QString systemError(int code)
{
    switch (code) {
    case ENOENT:
        return QStringLiteral("设备不存在,打印机可能没有接上");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("设备没有响应,打印机可能没有开机");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入这个设备的权限");
    case EBUSY:
        return QStringLiteral("设备正忙");
    case EIO:
        return QStringLiteral("设备读写出错,请检查打印机和连线");
    default:
        return QString::fromLocal8Bit(std::strerror(code));
    }
}

// A CUPS queue name as `lp -d` takes it: printable, without blanks, '/' or
// '#', and not starting with '-' (it would read as an option).
bool isQueueName(const QString &name)
{
    // Besides the characters named above, a backslash and control characters are refused. Names
    // longer than 127 characters are refused too.
    if (name.isEmpty() || name.size() > 127 || name.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : name)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('/') || c == QLatin1Char('#')
            || c == QLatin1Char('\\'))
            return false;
    return true;
}

} // namespace

std::optional<PrinterDevice> PrinterDevice::parse(const QString &text, QString *error)
{
    // The reason is written only when the caller passed a pointer; the result is always empty.
    auto refuse = [error](const QString &why) -> std::optional<PrinterDevice> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString value = text.trimmed();
    PrinterDevice device;
    // Blank or all-whitespace text is valid and gives the default System device.
    if (value.isEmpty())
        return device;
    if (value.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)) {
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()
            || !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() || url.hasFragment())
            return refuse(QStringLiteral("网络打印机地址应写成 tcp://主机:端口,例如 tcp://192.168.1.100:9100"));
        const int port = url.port(9100);
        if (port < 1 || port > 65535)
            return refuse(QStringLiteral("网络打印机端口无效"));
        device.kind = Kind::Tcp;
        device.host = url.host();
        device.port = quint16(port);
        return device;
    }
    if (value.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive)) {
        // Everything after the five-character prefix is the queue, case kept: "CUPS:Kitchen" gives
        // "Kitchen".
        const QString queue = value.mid(5);
        if (!isQueueName(queue))
            return refuse(QStringLiteral("CUPS 队列名无效:%1").arg(queue));
        device.kind = Kind::Cups;
        device.queue = queue;
        return device;
    }
    // Any other text must be an absolute path; a relative one is refused, not resolved.
    if (!value.startsWith(QLatin1Char('/')))
        return refuse(QStringLiteral("打印设备应写成完整路径,例如 /dev/usb/lp0"));
    device.kind = Kind::File;
    device.path = value;
    return device;
}

QString PrinterDevice::describe() const
{
    switch (kind) {
    case Kind::System:
        return QStringLiteral("系统打印机");
    case Kind::File:
        return path;
    case Kind::Tcp:
        return QStringLiteral("%1:%2").arg(host).arg(port);
    case Kind::Cups:
        return QStringLiteral("CUPS 队列 %1").arg(queue);
    }
    // Reached only for a kind value outside the enumerators.
    return {};
}

RawPrintJob::RawPrintJob(PrinterDevice device, QByteArray data, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_device(std::move(device))
    , m_data(std::move(data))
    , m_timeoutMs(timeoutMs)
{
}

RawPrintJob::~RawPrintJob()
{
    closeFile();
}

void RawPrintJob::start()
{
    // The System kind and a failed open call finish inside start, so finished must be connected
    // before start is called. The timer is created before dispatch, so every path is bound by the
    // limit.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        finish(QStringLiteral("打印机 %1 在 %2 秒内没有响应,请检查打印机电源和连线")
                   .arg(m_device.describe())
                   .arg((m_timeoutMs + 999) / 1000));
    });
    m_timer->start(m_timeoutMs);
    switch (m_device.kind) {
    case PrinterDevice::Kind::File:
        startFile();
        break;
    case PrinterDevice::Kind::Tcp:
        startTcp();
        break;
    case PrinterDevice::Kind::Cups:
        startCups();
        break;
    case PrinterDevice::Kind::System:
        finish(QStringLiteral("系统打印机不接收 ESC/POS 数据"));
        break;
    }
}

void RawPrintJob::startFile()
{
    // A missing device is never created: an unplugged printer must not turn
    // into a plain file that swallows the receipt. Other paths (a spool
    // file) are created when missing and appended to.
    int flags = O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (!m_device.path.startsWith(QLatin1String("/dev/")))
        flags |= O_CREAT | O_APPEND;
    // O_NONBLOCK makes a full printer buffer return EAGAIN instead of stalling the event loop.
    // Mode 0644 matters only when O_CREAT creates a file.
    m_fd = ::open(QFile::encodeName(m_device.path).constData(), flags, 0644);
    if (m_fd < 0) {
        // errno is saved at once, because building the message may change it.
        const int code = errno;
        finish(QStringLiteral("无法打开打印设备 %1:%2").arg(m_device.path, systemError(code)));
        return;
    }
    writeFileChunk();
}

void RawPrintJob::writeFileChunk()
{
    // Each pass writes what the device takes and advances m_written. It stops when every byte is
    // out or the job has already finished, for example by timeout.
    while (!m_finished && m_written < m_data.size()) {
        const ssize_t n = ::write(m_fd, m_data.constData() + m_written, size_t(m_data.size() - m_written));
        if (n > 0) {
            m_written += n;
            continue;
        }
        const int code = errno;
        // A write interrupted by a signal is simply retried.
        if (n < 0 && code == EINTR)
            continue;
        if (n < 0 && (code == EAGAIN || code == EWOULDBLOCK)) {
            // The printer's buffer is full: go on when it takes more.
            if (!m_notifier) {
                m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
                connect(m_notifier, &QSocketNotifier::activated, this, &RawPrintJob::writeFileChunk);
            }
            m_notifier->setEnabled(true);
            return;
        }
        // A write that returns 0 sets no errno, so it is reported as EIO.
        finish(QStringLiteral("写入打印设备 %1 失败:%2").arg(m_device.path, systemError(n < 0 ? code : EIO)));
        return;
    }
    // A job finished while waiting has already had its descriptor closed by finish.
    if (m_finished)
        return;
    if (m_notifier)
        m_notifier->setEnabled(false);
    // The close result counts too: a failure other than EINTR fails the job even after every byte
    // was written.
    const int rc = ::close(m_fd);
    const int code = errno;
    // Cleared before finish, so closeFile there does not close the descriptor twice.
    m_fd = -1;
    if (rc != 0 && code != EINTR)
        finish(QStringLiteral("写入打印设备 %1 失败:%2").arg(m_device.path, systemError(code)));
    else
        finish(QString());
}

void RawPrintJob::closeFile()
{
    // Runs from finish and from the destructor. Both members are reset, so a second call does
    // nothing.
    if (m_notifier) {
        // It may be the sender of the signal being handled.
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void RawPrintJob::startTcp()
{
    m_socket = new QTcpSocket(this);
    // The whole buffer is queued on connect. Once bytesWritten has accounted for every byte, the
    // socket closes gracefully and disconnected reports success. A drop before that reports a
    // failure.
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->write(m_data); });
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this](qint64 n) {
        m_written += n;
        if (m_written >= m_data.size())
            m_socket->disconnectFromHost();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_written >= m_data.size())
            finish(QString());
        else
            finish(QStringLiteral("网络打印机 %1 断开了连接").arg(m_device.describe()));
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError code) {
        if (m_finished)
            return;
        // A printer that hangs up right after taking every byte counts as success.
        if (code == QAbstractSocket::RemoteHostClosedError && m_written >= m_data.size()) {
            finish(QString());
            return;
        }
        // Refused and unknown-host errors get specific reasons; any other error keeps Qt's text.
        QString why = m_socket->errorString();
        if (code == QAbstractSocket::ConnectionRefusedError)
            why = QStringLiteral("打印机拒绝连接,可能没有开机或端口不对");
        else if (code == QAbstractSocket::HostNotFoundError)
            why = QStringLiteral("找不到这个主机");
        finish(QStringLiteral("无法连接网络打印机 %1:%2").arg(m_device.describe(), why));
    });
    m_socket->connectToHost(m_device.host, m_device.port);
}

// lp's stderr is lowercased and matched against the table in order; the first match wins. %1 is
// filled with the queue wherever it appears, including twice in the cupsaccept hint. Example: "lp:
// The printer or class does not exist." gives the missing-queue message with the queue named. With
// no match, exit code -1 means lp did not exit normally.
QString lpFailureText(const QString &queue, const QString &lpError, int exitCode)
{
    const struct {
        const char *says;
        const char *means;
    } known[] = {
        {"does not exist", "打印队列 %1 不存在,请在打印机设置里检查队列名"},
        {"unknown destination", "打印队列 %1 不存在,请在打印机设置里检查队列名"},
        {"no default destination", "系统没有默认打印机"},
        {"not accepting jobs", "打印队列 %1 已停用,不接受打印任务(cupsaccept %1 可以启用)"},
        {"unable to connect", "连接不上 CUPS 打印服务,请检查 cups 是否在运行"},
        {"scheduler is not running", "CUPS 打印服务没有运行,请启动 cups"},
        {"connection refused", "连接不上 CUPS 打印服务,请检查 cups 是否在运行"},
        {"forbidden", "没有权限向打印队列 %1 发送任务"},
        {"not authorized", "没有权限向打印队列 %1 发送任务"},
        {"unauthorized", "没有权限向打印队列 %1 发送任务"},
    };
    const QString said = lpError.toLower();
    for (const auto &k : known) {
        if (said.contains(QLatin1String(k.says))) {
            const QString means = QString::fromUtf8(k.means);
            return means.contains(QLatin1String("%1")) ? means.arg(queue) : means;
        }
    }
    if (exitCode < 0)
        return QStringLiteral("lp 命令意外中止");
    return QStringLiteral("lp 命令出错(退出码 %1)").arg(exitCode);
}

void RawPrintJob::startCups()
{
    m_process = new QProcess(this);
    // Closing stdin after the write tells lp the input is complete, so it submits the job.
    connect(m_process, &QProcess::started, this, [this] {
        m_process->write(m_data);
        m_process->closeWriteChannel();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError code) {
        if (m_finished)
            return;
        // Timedout is left to the job's own timer, which gives the timeout message. For a crash,
        // whichever handler runs first decides the message, since finish keeps only the first.
        if (code == QProcess::FailedToStart)
            finish(QStringLiteral("无法启动 lp 命令,请安装 cups-client"));
        else if (code != QProcess::Timedout)
            finish(QStringLiteral("lp 命令意外中止,打印任务没有发出"));
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0) {
            finish(QString());
            return;
        }
        // stderr is read only on failure. A crash is passed on as exit code -1.
        const QString why = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
        finish(QStringLiteral("%1 没有接受打印任务:%2")
                   .arg(m_device.describe(), lpFailureText(m_device.queue, why, status == QProcess::NormalExit ? exitCode : -1)));
    });
    // The queue name goes in as one argument; no shell is involved.
    m_process->start(QStringLiteral("lp"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("raw"),
                                            QStringLiteral("-d"), m_device.queue});
}

void RawPrintJob::finish(const QString &error)
{
    if (m_finished)
        return;
    m_finished = true;
    m_error = error;
    if (m_timer)
        m_timer->stop();
    // The socket is aborted only on failure; on success it is left to close by itself.
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState && !error.isEmpty())
        m_socket->abort();
    // A still-running lp is killed after a timeout or an error.
    if (m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
    closeFile();
    // Emitted after all cleanup, so a receiver sees the job fully stopped.
    emit finished(error);
}
