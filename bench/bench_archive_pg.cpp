// Wall time of storing one full log of 20000 records (K802) the way a
// download does, in batches of 400, each batch one transaction:
//
// - into a new SQLite file (the archive on this PC);
// - into a new database on a PostgreSQL server (the shared archive), when
//   K80X_TEST_PG_URL names a database there (the server is asked for a
//   fresh database beside it for each run); skipped otherwise;
//
// then the same log again (every record already held), and reading it back.
// Each step runs several times; the median, the slowest and the first run
// are printed.

#include "BenchTools.h"
#include "SyntheticLog.h"
#include "fixtures/PgTestDatabase.h"
#include "history/HistoryArchive_Unt.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int LogRecords = 20000;
constexpr int Batch = 400;
constexpr int BenchRuns = 3;
const QString kBenchImei = QStringLiteral("863712030448024");



// Stores the log batch by batch; the records that were new in all.
int StoreInBatches(THistoryArchive &archive, const QVector<TArchivedRecord> &log)
{
    int added = 0;
    for (int first = 0; first < log.size(); first += Batch) {
        const int stored = archive.Store(kBenchImei, QStringLiteral("K802"), log.mid(first, Batch));
        if (stored < 0)
            return -1;
        added += stored;
    }
    return added;
}

// One back end: a new archive for each run from makeLocation.
bool BenchBackEnd(const QString &name, const std::function<QString()> &makeLocation,
                  const QVector<TArchivedRecord> &log)
{
    Out() << name << ", " << LogRecords << " records in batches of " << Batch << ":" << Qt::endl;
    bool ok = true;
    std::unique_ptr<THistoryArchive> archive;
    Report(QStringLiteral("store into a new archive"),
           Measure(BenchRuns,
               [&] {
                   archive.reset();
                   archive = std::make_unique<THistoryArchive>(makeLocation());
                   ok = ok && archive->Open() == THistoryArchive::TStatus::Ready;
                   if (!ok)
                       Out() << "  " << archive->ProblemText(1) << Qt::endl;
               },
               [&] { ok = ok && StoreInBatches(*archive, log) == LogRecords; }));
    Report(QStringLiteral("the same log again (none new)"),
           Measure(BenchRuns, [] {}, [&] { ok = ok && StoreInBatches(*archive, log) == 0; }));
    Report(QStringLiteral("read back, all records"),
           Measure(BenchRuns, [] {}, [&] { ok = ok && archive->Records(kBenchImei).size() == LogRecords; }));
    archive.reset();
    if (!ok)
        Out() << "FAILED: " << name << Qt::endl;
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QVector<TArchivedRecord> log = SyntheticLog(LogRecords);
    QTemporaryDir dir;
    int file = 0;
    bool ok = BenchBackEnd(QStringLiteral("SQLite file"),
                           [&] { return dir.filePath(QStringLiteral("bench%1.sqlite").arg(++file)); }, log);

    if (TPgTestDatabase::BaseUrl().isEmpty()) {
        Out() << "PostgreSQL: skipped (K80X_TEST_PG_URL is not set)" << Qt::endl;
        return ok ? 0 : 1;
    }
    std::vector<std::unique_ptr<TPgTestDatabase>> databases;
    ok = BenchBackEnd(QStringLiteral("PostgreSQL (") + TPgTestDatabase::BaseUrl() + QLatin1Char(')'),
                      [&] {
                          databases.push_back(std::make_unique<TPgTestDatabase>());
                          return databases.back()->Url();
                      },
                      log)
        && ok;
    return ok ? 0 : 1;
}
