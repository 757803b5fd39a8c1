/*
 * Turns SIGTERM, SIGINT and SIGHUP into quitRequested: the handler writes the signal's number as
 * one byte into a socket pair, and a notifier on the read end emits it from the event loop.
 */
#include "quitsignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end for the handler. A signal handler can reach nothing but
// globals; this one is set and cleared only by the one QuitSignals.
volatile sig_atomic_t g_writeFd = -1;

extern "C" void onQuitSignal(int signalNumber)
{
    // write may change errno, and the interrupted code must find it unchanged.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    if (g_writeFd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &number, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    if (g_writeFd >= 0)
        throw std::logic_error("QuitSignals installed twice");
    // Non-blocking, so a full buffer drops a signal instead of stalling the handler; close-on-exec
    // keeps child processes from inheriting the ends.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, m_fds) != 0)
        throw std::runtime_error("cannot make the signal pipe");
    g_writeFd = m_fds[1];
    m_notifier = new QSocketNotifier(m_fds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readSignal);

    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls the signal interrupts restart instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        ::sigaction(s, &action, nullptr);
}

QuitSignals::~QuitSignals()
{
    // The default handlers go back before the write end is cleared and closed, so no handler
    // writes to a closed descriptor.
    for (const int s : kSignals)
        ::signal(s, SIG_DFL);
    g_writeFd = -1;
    delete m_notifier;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void QuitSignals::readSignal()
{
    unsigned char number = 0;
    // Drains every queued byte, one emit each, until the non-blocking read finds nothing left.
    while (::read(m_fds[0], &number, 1) == 1)
        emit quitRequested(number);
}

QString QuitSignals::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signalNumber);
    }
}
