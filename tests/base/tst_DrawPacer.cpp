// The draw pacer: changes that come faster than its interval are drawn at
// most once an interval, at the moment a change is reported, and a change
// left pending is drawn on its own only after a further quiet interval.
#include "base/DrawPacer_Unt.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

constexpr int IntervalMs = 60;
constexpr int SlowIntervalMs = 400;

} // namespace

class tst_DrawPacer : public QObject
{
    Q_OBJECT

private slots:
    void firstChangeDrawsAtOnceAndTheRestAreCoalesced()
    {
        int draws = 0;
        // Long enough that the pending draw cannot come on its own between
        // the end of the quiet interval and the change that carries it.
        TDrawPacer pacer(SlowIntervalMs, TDrawPacer::TWhen::Now, [&draws] { ++draws; });
        pacer.Changed();
        QCOMPARE(draws, 1);
        for (int change = 0; change < 50; ++change)
            pacer.Changed();
        QCOMPARE(draws, 1);
        QVERIFY(pacer.Pending());
        // After the interval the next change carries the pending draw.
        QVERIFY(QTest::qWaitFor([&pacer] { return !pacer.Quiet(); }, 5000));
        QCOMPARE(draws, 1);
        pacer.Changed();
        QCOMPARE(draws, 2);
        QVERIFY(!pacer.Pending());
    }

    void aPendingChangeIsDrawnOnItsOwnAfterAFurtherInterval()
    {
        int draws = 0;
        TDrawPacer pacer(IntervalMs, TDrawPacer::TWhen::Now, [&draws] { ++draws; });
        QElapsedTimer clock;
        clock.start();
        pacer.Changed();
        pacer.Changed();
        QTRY_COMPARE(draws, 2);
        QVERIFY2(clock.elapsed() >= 2 * IntervalMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!pacer.Pending());
    }

    void deferredDrawsAfterTheCallerReturns()
    {
        int draws = 0;
        TDrawPacer pacer(IntervalMs, TDrawPacer::TWhen::Deferred, [&draws] { ++draws; });
        pacer.Changed();
        pacer.Changed();
        QCOMPARE(draws, 0);
        QCoreApplication::processEvents();
        QCOMPARE(draws, 1);
        pacer.Changed();
        QCoreApplication::processEvents();
        QCOMPARE(draws, 1);
        pacer.Flush();
        QCOMPARE(draws, 2);
    }

    void nothingChangedNothingDrawn()
    {
        int draws = 0;
        TDrawPacer pacer(IntervalMs, TDrawPacer::TWhen::Now, [&draws] { ++draws; });
        pacer.Flush();
        QTest::qWait(3 * IntervalMs);
        QCOMPARE(draws, 0);
    }
};

QTEST_GUILESS_MAIN(tst_DrawPacer)
#include "tst_DrawPacer.moc"
