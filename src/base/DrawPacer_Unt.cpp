#include "base/DrawPacer_Unt.h"

#include <QTimer>

TDrawPacer::TDrawPacer(int intervalMs, TWhen when, std::function<void()> draw, QObject *parent)
    : QObject(parent), m_draw(std::move(draw)), m_when(when), m_quiet(new QTimer(this)), m_late(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(intervalMs);
    m_late->setSingleShot(true);
    m_late->setInterval(intervalMs);
    connect(m_quiet, &QTimer::timeout, this, [this] {
        if (m_pending)
            m_late->start();
    });
    connect(m_late, &QTimer::timeout, this, [this] {
        if (m_pending)
            Draw();
    });
}

void TDrawPacer::Changed()
{
    m_pending = true;
    if (m_quiet->isActive())
        return;
    if (m_when == TWhen::Now) {
        Draw();
        return;
    }
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_queued = false;
        if (m_pending && !m_quiet->isActive())
            Draw();
    }, Qt::QueuedConnection);
}

bool TDrawPacer::Quiet() const
{
    return m_quiet->isActive();
}

void TDrawPacer::Flush()
{
    if (m_pending)
        Draw();
}

void TDrawPacer::Draw()
{
    m_pending = false;
    m_late->stop();
    m_quiet->start();
    if (m_draw)
        m_draw();
}
