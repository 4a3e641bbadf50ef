// Wall times of the history core on a full grid of 20000 records: decoding
// 5000 page replies, Clear, CSV export, CSV import and the date filter.
// Each step runs several times on the same data; the median and the slowest
// run are printed.
//
// Then the read of N records (first argument, default 400) and of the
// configuration from a simulated logger on a pseudo-terminal at 115200 baud,
// through the device session and its jobs as the command-line tool runs them
// (the session path), and the same read of N records through the main
// window's history sheet with its progress window, archive and device
// watcher (the window path). The simulator paces both directions at the
// line rate (10 bits a byte). Each step is printed next to the wire time of
// its bytes and the pauses the device needs, with the program's own time a
// request: from the last byte of a reply on the line to the first byte of
// the next request, measured at the simulator (median, 99th percentile,
// slowest), and the program's processing alone, from reading a reply to
// writing the next request. The simulator runs on a thread of its own, as
// an independent peer: the program's event loop delays neither its bytes
// nor its time stamps. A watcher thread notes the pauses of the machine
// itself; the turnarounds they fell into are printed apart as well. The
// window path names its slowest events. Then the CPU time the connected
// main window uses in 10 s of idling, and last the session path's read
// again over a loopback network serial server, raw TCP and RFC 2217.

#include "BenchTools.h"
#include "SyntheticRecord.h"
#include "app/K900_Frm.h"
#include "history/HistorySheet_Frm.h"
#include "look/ComponentEx.h"
#include "config/ConfigPages_Unt.h"
#include "history/HistoryCsv_Unt.h"
#include "history/HistoryFilter_Unt.h"
#include "history/HistoryGridModel_Unt.h"
#include "history/SoftInterfaceHistory_Unt.h"
#include "link/BasicProtocol_Unt.h"
#include "link/FrameLog_Unt.h"
#include "session/ConfigReadJob_Unt.h"
#include "session/DeviceConnection_Unt.h"
#include "session/DeviceSession_Unt.h"
#include "session/HistoryReadJob_Unt.h"
#include "session/LoginJob_Unt.h"
#include "session/ConfigWriteJob_Unt.h"
#include "session/VerifiedWriteJob_Unt.h"
#include "sim/DeviceSimulator_Unt.h"
#include "sim/PtyBridge_Unt.h"
#include "sim/SimTcpServer_Unt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QStandardPaths>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Records = 20000;
constexpr int Runs = 5;
constexpr int ModelK802 = 1;   // the widest grid: 24 columns

std::vector<QByteArray> MakePageReplies()
{
    const TBasicProtocol codec;
    std::vector<QByteArray> replies;
    const int pages = TSoftHistory::PageCount(Records);
    replies.reserve(std::size_t(pages));
    for (int page = 0; page < pages; ++page) {
        QByteArray payload;
        for (int slot = 0; slot < 4; ++slot)
            payload += SyntheticRecord(page * 4 + slot + 1, false);
        replies.push_back(codec.BuildFrame(TBasicProtocol::CmdReadMemory,
                                           codec.IntToAddress(TBasicProtocol::HistoryPageAddress(page)),
                                           payload));
    }
    return replies;
}

bool Fail(const QString &what)
{
    Out() << "FAILED: " << what << Qt::endl;
    return false;
}

bool RunGridBench()
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return Fail(QStringLiteral("no temporary folder"));
    const QString csvPath = dir.filePath(QStringLiteral("history.csv"));

    THistoryGridModel grid;
    TSoftHistory soft;
    soft.SetTexts(THistoryTexts::ForLanguage(1));
    soft.InitGrid(grid);
    soft.SetValueColumns(grid, ModelK802, 1);

    const std::vector<QByteArray> replies = MakePageReplies();
    Out() << "History grid: " << Records << " records, K802 (" << grid.ColCount() << " columns), "
          << Runs << " runs per step" << Qt::endl;

    const long residentBefore = ResidentKiB();
    bool decodedAll = true;
    Report(QStringLiteral("decode %1 page replies into the grid").arg(replies.size()),
           Measure(Runs, [] {}, [&] {
               soft.BeginRead(grid);
               for (const QByteArray &reply : replies)
                   decodedAll &= soft.ShowPage(grid, reply, Records, ModelK802).rowsFilled == 4;
           }));
    if (!decodedAll || grid.LastFilledRow() != Records)
        return Fail(QStringLiteral("decoding left rows empty"));
    const long residentAfter = ResidentKiB();

    THistoryCsv::TResult exported;
    const std::vector<double> exportTimes =
        Measure(Runs, [] {}, [&] { exported = THistoryCsv::Export(grid, csvPath); });
    Report(QStringLiteral("export %1 rows to CSV").arg(Records), exportTimes,
           QStringLiteral("%1 bytes").arg(QFileInfo(csvPath).size()));
    if (!exported)
        return Fail(QStringLiteral("export: ") + exported.systemText);

    THistoryCsv::TResult imported;
    Report(QStringLiteral("import %1 rows from CSV").arg(Records),
           Measure(Runs, [&] { grid.ClearDisplay(); }, [&] { imported = THistoryCsv::Import(grid, csvPath); }));
    if (!imported || grid.LastFilledRow() != Records)
        return Fail(QStringLiteral("import: ") + imported.systemText);

    Report(QStringLiteral("clear %1 rows").arg(Records),
           Measure(Runs, [&] { (void)THistoryCsv::Import(grid, csvPath); }, [&] { grid.ClearDisplay(); }));

    // The log spans about 139 days; the range keeps the middle half.
    const QDateTime begin = QDateTime(QDate(2017, 1, 1), QTime(0, 0)).addSecs(qint64(Records / 4) * 600);
    const QDateTime end = QDateTime(QDate(2017, 1, 1), QTime(0, 0)).addSecs(qint64(Records * 3 / 4) * 600);
    THistoryFilter::TResult filtered;
    const std::vector<double> filterTimes =
        Measure(Runs, [&] { (void)THistoryCsv::Import(grid, csvPath); },
                [&] { filtered = THistoryFilter::Apply(grid, begin.date(), begin.time(), end.date(),
                                                       end.time()); });
    Report(QStringLiteral("filter %1 rows by date").arg(Records), filterTimes,
           QStringLiteral("%1 rows kept").arg(filtered.keptRows));
    if (!filtered || filtered.keptRows != Records / 2 + 1)
        return Fail(QStringLiteral("filter kept %1 rows").arg(filtered.keptRows));

    if (residentBefore >= 0 && residentAfter >= 0) {
        Out() << QStringLiteral("  resident memory: %1 MiB before decoding, %2 MiB with a full grid")
                     .arg(double(residentBefore) / 1024, 0, 'f', 1)
                     .arg(double(residentAfter) / 1024, 0, 'f', 1)
              << Qt::endl;
    }
    return true;
}

constexpr int DefaultSimRecords = 400;
constexpr double BaudRate = 115200.0;
constexpr double BitsPerByte = 10.0;

// Bytes on the line in both directions, counted at the simulator.
struct TLineCount
{
    qint64 toDevice = 0;
    qint64 toHost = 0;
    int requests = 0;

    qint64 total() const { return toDevice + toHost; }
    double wireMs() const { return double(total()) * BitsPerByte / BaudRate * 1000.0; }
};

// A step next to the least it can take: the wire time both ways, the device's
// latency once a request and the pauses the device needs.
void ReportAgainstLine(const QString &what, double wallMs, const TLineCount &line, int latencyMs, int pausesMs)
{
    const double leastMs = line.wireMs() + double(line.requests) * latencyMs + pausesMs;
    Out() << QStringLiteral("  %1 %2 ms wall = %3 ms wire + %4 x %5 ms latency + %6 ms prescribed pauses + %7 ms")
                 .arg(what, -44)
                 .arg(wallMs, 8, 'f', 0)
                 .arg(line.wireMs(), 0, 'f', 0)
                 .arg(line.requests)
                 .arg(latencyMs)
                 .arg(pausesMs)
                 .arg(wallMs - leastMs, 0, 'f', 0)
          << Qt::endl;
}

void ReportRead(const QString &what, int records, double wallMs, const TLineCount &line)
{
    const int pages = TSoftHistory::PageCount(records);
    Out() << QStringLiteral("  %1 %2 ms wall, %3 ms wire (%4 bytes), ratio %5, %6 ms a page")
                 .arg(what, -44)
                 .arg(wallMs, 8, 'f', 0)
                 .arg(line.wireMs(), 7, 'f', 0)
                 .arg(line.total())
                 .arg(wallMs / line.wireMs(), 0, 'f', 2)
                 .arg(wallMs / pages, 0, 'f', 1)
          << Qt::endl;
}

// One clock for every time stamp of the run, on every thread.
QElapsedTimer g_benchClock;
qint64 BenchNs() { return g_benchClock.nsecsElapsed(); }

// A stretch of time on the bench clock.
struct TSpan
{
    qint64 startNs = 0;
    qint64 endNs = 0;
    qint64 Ns() const { return endNs - startNs; }
    bool Overlaps(const TSpan &other) const { return startNs < other.endNs && other.startNs < endNs; }
};

// The machine's own pauses: a thread that does nothing but sleep a
// millisecond at a time notes every wake-up that comes more than half a
// millisecond late.
// On a virtual machine shared with others the whole guest stops now and
// then; a turnaround that spans such a pause is the machine's time, not the
// program's, and is printed apart.
class TMachinePauses
{
public:
    static constexpr qint64 SleepNs = 1000000;
    static constexpr qint64 LateNs = 500000;

    void Start()
    {
        m_stop.store(false);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                const qint64 before = BenchNs();
                std::this_thread::sleep_for(std::chrono::nanoseconds(SleepNs));
                const qint64 after = BenchNs();
                if (after - before > SleepNs + LateNs) {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    m_pauses.push_back({before + SleepNs, after});
                }
            }
        });
    }
    // Stops watching (its own wake-ups would count as the program's CPU
    // time while the window idles).
    void Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }
    ~TMachinePauses() { Stop(); }
    // The pauses that overlap span.
    std::vector<TSpan> Within(const TSpan &span)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<TSpan> found;
        for (const TSpan &pause : m_pauses) {
            if (pause.Overlaps(span))
                found.push_back(pause);
        }
        return found;
    }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<TSpan> m_pauses;
};

TMachinePauses g_machinePauses;

// The application, timing every event the program's thread handles while
// the window reads, so that what holds the line up now and then can be
// named (a repaint that runs into the next reply, say).
class TTimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    struct TSlowEvent
    {
        qint64 ns = 0;
        QString what;
    };
    bool recording = false;
    std::vector<TSlowEvent> slow;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!recording || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const qint64 start = BenchNs();
        const bool taken = QApplication::notify(receiver, event);
        const qint64 ns = BenchNs() - start;
        if (ns > 500000 && receiver) {
            slow.push_back({ns, QStringLiteral("%1 \"%2\", event type %3")
                                    .arg(QString::fromLatin1(receiver->metaObject()->className()),
                                         receiver->objectName())
                                    .arg(int(event->type()))});
        }
        return taken;
    }
    void ReportSlow()
    {
        std::sort(slow.begin(), slow.end(), [](const TSlowEvent &a, const TSlowEvent &b) { return a.ns > b.ns; });
        Out() << QStringLiteral("    the program's thread handled %1 events of over 0.5 ms; the longest:").arg(slow.size())
              << Qt::endl;
        for (std::size_t i = 0; i < std::min<std::size_t>(5, slow.size()); ++i)
            Out() << QStringLiteral("      %1 ms %2").arg(double(slow[i].ns) / 1e6, 0, 'f', 1).arg(slow[i].what) << Qt::endl;
        slow.clear();
    }
};

void PrintDurations(const QString &what, std::vector<qint64> samplesNs, const QString &unit)
{
    if (samplesNs.empty())
        return;
    qint64 total = 0;
    for (qint64 ns : samplesNs)
        total += ns;
    std::sort(samplesNs.begin(), samplesNs.end());
    const std::size_t p99 = std::min(samplesNs.size() - 1, (samplesNs.size() * 99 + 99) / 100 - 1);
    Out() << QStringLiteral("    %1: median %2 ms, p99 %3 ms, max %4 ms, mean %5 ms (%6 %7)")
                 .arg(what)
                 .arg(double(samplesNs[samplesNs.size() / 2]) / 1e6, 0, 'f', 3)
                 .arg(double(samplesNs[p99]) / 1e6, 0, 'f', 3)
                 .arg(double(samplesNs.back()) / 1e6, 0, 'f', 3)
                 .arg(double(total) / double(samplesNs.size()) / 1e6, 0, 'f', 3)
                 .arg(samplesNs.size())
                 .arg(unit)
          << Qt::endl;
}

// Median, 99th percentile, slowest and mean of the first firstSamples spans
// (-1: all); then the same without the spans a pause of the machine fell
// into, when there were such.
void PrintSpread(const QString &what, std::vector<TSpan> spans, int firstSamples)
{
    if (firstSamples >= 0 && int(spans.size()) > firstSamples)
        spans.resize(std::size_t(firstSamples));
    std::vector<qint64> all;
    std::vector<qint64> running;
    qint64 pausedNs = 0;
    for (const TSpan &span : spans) {
        all.push_back(span.Ns());
        const std::vector<TSpan> pauses = g_machinePauses.Within(span);
        if (pauses.empty())
            running.push_back(span.Ns());
        for (const TSpan &pause : pauses)
            pausedNs = std::max(pausedNs, pause.Ns());
    }
    PrintDurations(what, all, QStringLiteral("requests"));
    if (running.size() < all.size()) {
        PrintDurations(QStringLiteral("  the same, the machine running"), running,
                       QStringLiteral("requests; %1 held by a pause of the machine, up to %2 ms")
                           .arg(all.size() - running.size())
                           .arg(double(pausedNs) / 1e6, 0, 'f', 1));
    }
}

// The program's own turnaround: from the moment the simulator has put the
// last byte of a reply on the line to the moment the next request reaches it.
// Measured at the simulator, so neither the wire time nor the simulator's
// pacing is counted; the pseudo-terminal's transit both ways is.
struct TTurnaround
{
    qint64 lastReplyEndNs = -1;
    std::vector<TSpan> spans;

    void ReplyEnded() { lastReplyEndNs = BenchNs(); }
    void RequestArrived()
    {
        if (lastReplyEndNs < 0)
            return;
        spans.push_back({lastReplyEndNs, BenchNs()});
        lastReplyEndNs = -1;
    }
    void Reset() { *this = {}; }
    // firstSamples: how many turnarounds to count (those after a prescribed
    // pause are that pause, not the program's time); -1 all.
    void Report(int firstSamples = -1) const
    {
        PrintSpread(QStringLiteral("program's own time a request, at the simulator"), spans, firstSamples);
    }
};

// The program's processing of a reply, seen from inside it: from reading the
// reply's last bytes to writing the next request (the protocol log's times).
// Neither the pseudo-terminal nor the simulator is in it.
struct TProgramTurn
{
    qint64 lastInNs = -1;
    std::vector<TSpan> spans;

    void Reset() { *this = {}; }
    void Watch(QObject *context)
    {
        TFrameLog::instance().setEnabled(true);
        QObject::connect(&TFrameLog::instance(), &TFrameLog::frameLogged, context, [this](const QByteArray &, int direction) {
            const qint64 now = BenchNs();
            if (direction == 1) {
                lastInNs = now;
                return;
            }
            if (lastInNs >= 0)
                spans.push_back({lastInNs, now});
            lastInNs = -1;
        });
    }
    void Report(int firstSamples = -1) const
    {
        PrintSpread(QStringLiteral("its processing, reply read to request written"), spans, firstSamples);
    }
};

// How the program reaches the simulated logger.
enum class TPeerLine { Pty, RawTcp, Rfc2217 };

QString PeerLineName(TPeerLine line)
{
    switch (line) {
    case TPeerLine::Pty: return QStringLiteral("pseudo-terminal");
    case TPeerLine::RawTcp: return QStringLiteral("tcp:// (loopback)");
    case TPeerLine::Rfc2217: return QStringLiteral("rfc2217:// (loopback)");
    }
    return QString();
}

// The simulated logger at 115200 baud both ways on a pseudo-terminal or
// behind a loopback network serial server, on a thread of its own, its bytes
// and requests counted at the moment they happen there (a network server's
// Telnet bytes are not line bytes and are not counted).
class TSimPeer
{
public:
    explicit TSimPeer(int records, TPeerLine line = TPeerLine::Pty) : m_lineKind(line)
    {
        m_device.setHistoryRecordCount(records);
        m_device.setBaudRate(115200);
        m_device.setPacesHostBytes(true);
        QObject::connect(&m_device, &TDeviceSimulator::bytesFromHost, &m_device, [this](const QByteArray &bytes) {
            const QMutexLocker lock(&m_mutex);
            m_line.toDevice += bytes.size();
            m_turnaround.RequestArrived();
        }, Qt::DirectConnection);
        QObject::connect(&m_device, &TDeviceSimulator::requestReceived, &m_device, [this](const QByteArray &) {
            const QMutexLocker lock(&m_mutex);
            ++m_line.requests;
        }, Qt::DirectConnection);
        QObject::connect(&m_device, &TDeviceSimulator::BytesToHost, &m_device, [this](const QByteArray &bytes) {
            const QMutexLocker lock(&m_mutex);
            m_line.toHost += bytes.size();
            m_turnaround.ReplyEnded();
        }, Qt::DirectConnection);
        m_thread.setObjectName(QStringLiteral("simulator"));
        m_device.moveToThread(&m_thread);
        m_thread.start();
    }

    ~TSimPeer()
    {
        // Back to this thread, closed, before the thread ends.
        QThread *home = QThread::currentThread();
        QMetaObject::invokeMethod(&m_device, [this, home] {
            m_bridge.reset();
            m_server.reset();
            m_device.moveToThread(home);
        }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // Opens the line on the simulator's thread: its notifiers and sockets
    // belong there.
    bool Open(QString *error)
    {
        bool opened = false;
        QMetaObject::invokeMethod(&m_device, [this, &opened, error] {
            if (m_lineKind == TPeerLine::Pty) {
                m_bridge = std::make_unique<TPtyBridge>(&m_device);
                opened = m_bridge->open();
                if (!opened)
                    *error = m_bridge->errorString();
                else
                    m_portName = m_bridge->slavePath();
                return;
            }
            m_server = std::make_unique<TSimTcpServer>(&m_device, m_lineKind == TPeerLine::RawTcp
                                                                      ? TSimTcpServer::TMode::RawTcp
                                                                      : TSimTcpServer::TMode::Rfc2217);
            opened = m_server->listen(0);
            if (!opened)
                *error = m_server->errorString();
            else
                m_portName = m_server->portName();
        }, Qt::BlockingQueuedConnection);
        return opened;
    }
    // The port name the program opens.
    QString SlavePath() const { return m_portName; }
    TPeerLine LineKind() const { return m_lineKind; }
    int LatencyMs() const { return m_device.latencyMs(); }
    QByteArray ConfigImage()
    {
        QByteArray image;
        QMetaObject::invokeMethod(&m_device, [this, &image] { image = m_device.configImage(); },
                                  Qt::BlockingQueuedConnection);
        return image;
    }
    QByteArray HistoryRecord(int index)
    {
        QByteArray record;
        QMetaObject::invokeMethod(&m_device, [this, &record, index] { record = m_device.historyRecord(index); },
                                  Qt::BlockingQueuedConnection);
        return record;
    }

    void Reset()
    {
        const QMutexLocker lock(&m_mutex);
        m_line = {};
        m_turnaround.Reset();
    }
    TLineCount Line()
    {
        const QMutexLocker lock(&m_mutex);
        return m_line;
    }
    TTurnaround Turnaround()
    {
        const QMutexLocker lock(&m_mutex);
        return m_turnaround;
    }

private:
    TPeerLine m_lineKind;
    TDeviceSimulator m_device{TDeviceSimulator::Model::K802};
    std::unique_ptr<TPtyBridge> m_bridge;
    std::unique_ptr<TSimTcpServer> m_server;
    QString m_portName;
    QThread m_thread;
    QMutex m_mutex;
    TLineCount m_line;
    TTurnaround m_turnaround;
};

double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The simulator half: a session logs in over the pseudo-terminal, then the
// history read job reads N records page by page (each page decoded into the
// grid as it comes), then the configuration read job runs. Each step starts
// when the one before has finished; the bench's own event loop drives them,
// as the program's does.
class TSimulatorBench : public QObject
{
public:
    // Over a network line only the history read runs: the point there is
    // the program's time a page against the pseudo-terminal's.
    TSimulatorBench(int records, TPeerLine line) : m_records(records), m_peer(records, line) { m_turn.Watch(this); }

    // Starts the first step; finished() tells the end.
    void Start()
    {
        QString error;
        if (!m_peer.Open(&error)) {
            End(Fail(QStringLiteral("no %1: %2").arg(PeerLineName(m_peer.LineKind()), error)));
            return;
        }
        Out() << "Session path (as the command-line tool), simulator over a " << PeerLineName(m_peer.LineKind())
              << ": " << m_records
              << " records (" << TSoftHistory::PageCount(m_records)
              << " pages of 9 + 265 bytes), K802, 115200 baud both ways, "
              << "device latency " << m_peer.LatencyMs() << " ms" << Qt::endl;
        if (!m_session.open(m_peer.SlavePath(), &error)) {
            End(Fail(QStringLiteral("opening %1: %2").arg(m_peer.SlavePath(), error)));
            return;
        }
        auto *login = new TLoginJob(&m_session, QStringLiteral("5937"), this);
        Run(login, QStringLiteral("login"), [this] { ReadHistory(); });
    }

    std::function<void(bool ok)> finished;

private:
    // Runs job; then() follows when it ended with success.
    void Run(TDeviceJob *job, const QString &what, std::function<void()> then)
    {
        QObject::connect(job, &TDeviceJob::finished, this, [this, job, what, then](TDeviceJob::TOutcome outcome) {
            job->deleteLater();
            if (outcome != TDeviceJob::TOutcome::Done) {
                End(Fail(what + QStringLiteral(": the job ended without success")));
                return;
            }
            then();
        });
        if (!job->start())
            End(Fail(what + QStringLiteral(": the job did not start")));
    }

    void ReadHistory()
    {
        m_soft.SetTexts(THistoryTexts::ForLanguage(1));
        m_soft.InitGrid(m_grid);
        m_soft.SetValueColumns(m_grid, ModelK802, 1);
        m_soft.BeginRead(m_grid);
        auto *read = new THistoryReadJob(&m_session, TSoftHistory::PageCount(m_records), this);
        // As the tool's download: each page counted as it comes, into the
        // grid once the next one has been asked for.
        auto counted = std::make_shared<TSoftHistory::TPageResult>();
        read->SetPageCheck([this, counted](int, const QByteArray &frame) {
            *counted = m_soft.TakePage(frame, m_records);
        });
        read->SetStopWhen([this, counted] { return counted->stopRead || m_soft.RecordCounter() >= m_records; });
        QObject::connect(read, &THistoryReadJob::pageRead, this, [this, counted](int, const QByteArray &frame) {
            m_soft.FillPage(m_grid, frame, *counted, ModelK802);
        });
        StartTiming();
        Run(read, QStringLiteral("history read"), [this] {
            const double wallMs = ElapsedMs();
            if (!CheckGrid())
                return;
            ReportRead(QStringLiteral("history read job"), m_records, wallMs, m_peer.Line());
            m_peer.Turnaround().Report();
            m_turn.Report();
            if (m_peer.LineKind() == TPeerLine::Pty)
                ReadConfiguration();
            else
                End(true);
        });
    }

    bool CheckGrid()
    {
        if (m_grid.LastFilledRow() != m_records) {
            End(Fail(QStringLiteral("the grid shows %1 of %2 records").arg(m_grid.LastFilledRow()).arg(m_records)));
            return false;
        }
        for (int row = 1; row <= m_records; row += m_records / 7 + 1) {
            const QStringList expected =
                HistoryRecord::RowCells(m_peer.HistoryRecord(row - 1), ModelK802, m_soft.Texts());
            if (m_grid.RowFields(row) != expected) {
                End(Fail(QStringLiteral("row %1 differs from the device's record").arg(row)));
                return false;
            }
        }
        return true;
    }

    void ReadConfiguration()
    {
        auto *read = new TConfigReadJob(&m_session, ModelK802, this);
        StartTiming();
        Run(read, QStringLiteral("configuration read"), [this, read] {
            const double wallMs = ElapsedMs();
            if (read->Image().left(TDeviceSimulator::ImageSize) != m_peer.ConfigImage()) {
                End(Fail(QStringLiteral("the configuration read differs from the device's image")));
                return;
            }
            // The device needs its pause before each of the two current-values requests.
            ReportAgainstLine(QStringLiteral("configuration read job (Read Setting)"), wallMs, m_peer.Line(),
                              m_peer.LatencyMs(), 2 * TConfigReadJob::ValuesPauseMs);
            // Only the turns between the 15 pages count: the requests after
            // them follow the prescribed pauses.
            m_peer.Turnaround().Report(ConfigPages::ReadPageCount - 1);
            m_turn.Report(ConfigPages::ReadPageCount - 1);
            m_deviceImage = read->Image().left(TDeviceSimulator::ImageSize);
            WritePlain();
        });
    }

    // The same image written three ways: the plain 16-page write, the
    // verified write with the last read's image as the backup, and the
    // verified write that reads the backup first.
    void WritePlain()
    {
        auto *write = new TConfigWriteJob(&m_session, m_deviceImage, this);
        StartTiming();
        Run(write, QStringLiteral("plain write"), [this] {
            ReportWrite(QStringLiteral("plain write job (16 pages)"));
            WriteVerified(true);
        });
    }

    void WriteVerified(bool withLastRead)
    {
        auto *write = new TVerifiedWriteJob(&m_session, ModelK802, m_deviceImage,
                                            withLastRead ? m_deviceImage : QByteArray(),
                                            [](const QByteArray &, QString *) { return QString(); }, this);
        StartTiming();
        Run(write, QStringLiteral("verified write"), [this, withLastRead] {
            ReportWrite(withLastRead ? QStringLiteral("verified write, last read as backup")
                                     : QStringLiteral("verified write, backup read first"));
            if (withLastRead)
                WriteVerified(false);
            else
                End(true);
        });
    }

    void ReportWrite(const QString &what)
    {
        const double wallMs = ElapsedMs();
        ReportAgainstLine(what, wallMs, m_peer.Line(), m_peer.LatencyMs(), 0);
    }

    void StartTiming()
    {
        m_peer.Reset();
        m_turn.Reset();
        m_timer.start();
    }
    double ElapsedMs() const { return double(m_timer.nsecsElapsed()) / 1e6; }

    void End(bool ok)
    {
        if (m_ended)
            return;
        m_ended = true;
        m_session.close();
        if (finished)
            finished(ok);
    }

    int m_records;
    TSimPeer m_peer;
    TProgramTurn m_turn;
    TDeviceSession m_session;
    THistoryGridModel m_grid;
    TSoftHistory m_soft;
    QElapsedTimer m_timer;
    QByteArray m_deviceImage;
    bool m_ended = false;
};

// The window path: the main window logs in to the simulated logger over a
// pseudo-terminal, its history sheet reads N records as the Read button
// does (progress window, grid, archive in a temporary folder, the device
// watcher running), then the window idles for IdleMs with the device
// connected and the CPU time the process used meanwhile is printed.
class TWindowBench : public QObject
{
public:
    static constexpr int IdleMs = 10000;
    static constexpr int StartUpMs = 15000;

    explicit TWindowBench(int records) : m_records(records), m_peer(records) { m_turn.Watch(this); }

    void Start()
    {
        QString error;
        if (!m_peer.Open(&error)) {
            End(Fail(QStringLiteral("no pseudo-terminal: ") + error));
            return;
        }
        Out() << "Window path (main window, history sheet, progress window, archive): " << m_records
              << " records, same line" << Qt::endl;
        m_window = std::make_unique<TFormK900>();
        m_startUp.start();
        m_window->show();
        // The login window's part: log in on the window's connection.
        TDeviceConnection *connection = m_window->Connection();
        TLoginJob *login = connection->Login(m_peer.SlavePath(), QStringLiteral("5937"));
        login->setParent(connection);
        connect(login, &TDeviceJob::finished, login, &QObject::deleteLater);
        if (!login->start()) {
            delete login;
            End(Fail(QStringLiteral("the login could not start on %1").arg(m_peer.SlavePath())));
            return;
        }
        WhenFree();
    }

    std::function<void(bool ok)> finished;

private:
    // Waits for the start-up exchange to end, then reads.
    void WhenFree()
    {
        if (m_ended)
            return;
        if (m_window->ModelIndex() >= 0 && !m_window->CurrentJob() && !m_window->Session()->busy()) {
            ReadHistory();
            return;
        }
        if (m_startUp.elapsed() > StartUpMs) {
            End(Fail(QStringLiteral("the main window did not log in to %1").arg(m_peer.SlavePath())));
            return;
        }
        QTimer::singleShot(50, this, [this] { WhenFree(); });
    }

    void ReadHistory()
    {
        THistorySheet *sheet = m_window->History();
        sheet->lbledt_ReadQty->setText(QString::number(m_records));
        QObject::connect(sheet, &THistorySheet::ReadFinished, this, [this](int rows) {
            const double wallMs = double(m_timer.nsecsElapsed()) / 1e6;
            if (rows != m_records) {
                End(Fail(QStringLiteral("the window's grid shows %1 of %2 records").arg(rows).arg(m_records)));
                return;
            }
            ReportRead(QStringLiteral("history read in the window"), m_records, wallMs, m_peer.Line());
            m_peer.Turnaround().Report();
            m_turn.Report();
            static_cast<TTimedApplication *>(qApp)->recording = false;
            static_cast<TTimedApplication *>(qApp)->ReportSlow();
            // The end of the read (message window, archive view) settles first.
            QTimer::singleShot(1000, this, [this] { Idle(); });
        }, Qt::SingleShotConnection);
        m_peer.Reset();
        m_turn.Reset();
        static_cast<TTimedApplication *>(qApp)->recording = true;
        m_timer.start();
        sheet->btn_ReadHistroyFullClick();
    }

    void Idle()
    {
        g_machinePauses.Stop();
        const double cpuBefore = ProcessCpuMs();
        m_timer.start();
        QTimer::singleShot(IdleMs, this, [this, cpuBefore] {
            const double cpuMs = ProcessCpuMs() - cpuBefore;
            const double wallMs = double(m_timer.nsecsElapsed()) / 1e6;
            Out() << QStringLiteral("  %1 %2 ms CPU in %3 ms (%4 %)")
                         .arg(QStringLiteral("main window idle, device connected"), -44)
                         .arg(cpuMs, 8, 'f', 0)
                         .arg(wallMs, 0, 'f', 0)
                         .arg(100.0 * cpuMs / wallMs, 0, 'f', 2)
                  << Qt::endl;
            g_machinePauses.Start();
            End(true);
        });
    }

    void End(bool ok)
    {
        if (m_ended)
            return;
        m_ended = true;
        if (finished)
            finished(ok);
    }

    int m_records;
    TSimPeer m_peer;
    TProgramTurn m_turn;
    std::unique_ptr<TFormK900> m_window;
    QElapsedTimer m_timer;
    QElapsedTimer m_startUp;
    bool m_ended = false;
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's settings and archive go to a folder of their own.
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    }
    TTimedApplication app(argc, argv);
    g_benchClock.start();
    g_machinePauses.Start();

    int simRecords = DefaultSimRecords;
    if (argc > 1) {
        bool isNumber = false;
        simRecords = QString::fromLocal8Bit(argv[1]).toInt(&isNumber);
        if (!isNumber || !TSoftHistory::QuantityValid(simRecords)) {
            Out() << "usage: bench_history [records 1..20000]" << Qt::endl;
            return 2;
        }
    }

    const bool gridOk = RunGridBench();
    TSimulatorBench simulator(simRecords, TPeerLine::Pty);
    TWindowBench window(simRecords);
    TSimulatorBench overTcp(simRecords, TPeerLine::RawTcp);
    TSimulatorBench overRfc2217(simRecords, TPeerLine::Rfc2217);
    bool allOk = gridOk;
    simulator.finished = [&](bool ok) {
        allOk = allOk && ok;
        QTimer::singleShot(0, &window, [&window] { window.Start(); });
    };
    window.finished = [&](bool ok) {
        allOk = allOk && ok;
        QTimer::singleShot(0, &overTcp, [&overTcp] { overTcp.Start(); });
    };
    overTcp.finished = [&](bool ok) {
        allOk = allOk && ok;
        QTimer::singleShot(0, &overRfc2217, [&overRfc2217] { overRfc2217.Start(); });
    };
    overRfc2217.finished = [&](bool ok) { QCoreApplication::exit(allOk && ok ? 0 : 1); };
    QTimer::singleShot(0, &simulator, [&simulator] { simulator.Start(); });
    return app.exec();
}
