#pragma once

#include <QObject>

class QSocketNotifier;
class QTimer;

// A one-shot wake-up at a time given in nanoseconds. The simulated line
// puts each byte on the wire at its moment: a timer of whole milliseconds
// would let every reply start and end up to a millisecond late, which a
// benchmark would count against the program. On Linux a timerfd gives the
// nanoseconds; elsewhere a precise QTimer rounds up to the millisecond.
class TSimWake : public QObject
{
    Q_OBJECT
public:
    explicit TSimWake(QObject *parent = nullptr);
    ~TSimWake() override;

    // Wakes once, afterNs from now (0: at the next turn of the event loop).
    // A wake already set is replaced.
    void Start(qint64 afterNs);
    void Stop();
    bool IsActive() const { return m_active; }

signals:
    void due();

private:
    void Fire();

    bool m_active = false;
    int m_timerFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_timer = nullptr;
};
