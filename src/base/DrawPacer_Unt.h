#pragma once

#include <QObject>

#include <functional>

class QTimer;

// Coalesces the redraws of something that changes on every exchange with a
// device (a progress gauge, the link's last-answer time) into at most one an
// interval, drawn at the moment a change is reported: just after a reply
// was taken and the next request went out, with the whole answer time ahead.
// A draw at a moment of a timer's own would now and then fall on the next
// reply's arrival and hold the line up. Only when no change comes for a
// further interval does a pending draw happen on its own.
class TDrawPacer : public QObject
{
    Q_OBJECT
public:
    enum class TWhen {
        Now,        // Changed() draws in the caller, when a draw is due
        Deferred,   // at the event loop's next turn: for a caller that runs
                    // between a reply and the next request
    };

    TDrawPacer(int intervalMs, TWhen when, std::function<void()> draw, QObject *parent = nullptr);

    // Something to draw changed.
    void Changed();
    // Draws what is pending now.
    void Flush();
    bool Pending() const { return m_pending; }
    // True for an interval after each draw: a change then waits.
    bool Quiet() const;

private:
    void Draw();

    std::function<void()> m_draw;
    TWhen m_when;
    bool m_pending = false;
    bool m_queued = false;
    QTimer *m_quiet = nullptr;   // runs for an interval after each draw
    QTimer *m_late = nullptr;    // a pending draw with no change to carry it
};
