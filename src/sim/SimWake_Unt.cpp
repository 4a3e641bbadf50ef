#include "sim/SimWake_Unt.h"

#include <QSocketNotifier>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 WakeNsPerMs = 1000000;
constexpr qint64 WakeNsPerSecond = 1000000000;

} // namespace

TSimWake::TSimWake(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_LINUX
    m_timerFd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_timerFd >= 0) {
        m_notifier = new QSocketNotifier(qintptr(m_timerFd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            // Nothing to read: the wake that made the descriptor readable
            // was replaced by a later one before this turn came.
            quint64 expirations = 0;
            if (::read(m_timerFd, &expirations, sizeof expirations) == ssize_t(sizeof expirations))
                Fire();
        });
        return;
    }
#endif
    // No timerfd: whole milliseconds, rounded up so that nothing is early.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TSimWake::Fire);
}

TSimWake::~TSimWake()
{
#ifdef Q_OS_LINUX
    if (m_timerFd >= 0) {
        delete m_notifier;
        ::close(m_timerFd);
    }
#endif
}

void TSimWake::Start(qint64 afterNs)
{
    m_active = true;
#ifdef Q_OS_LINUX
    if (m_timerFd >= 0) {
        // An it_value of zero would disarm the timer: the least is 1 ns.
        const qint64 ns = qMax<qint64>(1, afterNs);
        itimerspec spec{};
        spec.it_value.tv_sec = time_t(ns / WakeNsPerSecond);
        spec.it_value.tv_nsec = long(ns % WakeNsPerSecond);
        if (timerfd_settime(m_timerFd, 0, &spec, nullptr) == 0)
            return;
        // The kernel refused: fall back to the event loop's next turn.
        QTimer::singleShot(0, this, &TSimWake::Fire);
        return;
    }
#endif
    m_timer->start(int((qMax<qint64>(0, afterNs) + WakeNsPerMs - 1) / WakeNsPerMs));
}

void TSimWake::Stop()
{
    m_active = false;
#ifdef Q_OS_LINUX
    if (m_timerFd >= 0) {
        const itimerspec disarm{};
        timerfd_settime(m_timerFd, 0, &disarm, nullptr);
        return;
    }
#endif
    m_timer->stop();
}

void TSimWake::Fire()
{
    // A wake that was stopped or moved may still have left its tick behind.
    if (!m_active)
        return;
    m_active = false;
    emit due();
}
