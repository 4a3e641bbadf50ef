// Unattended collection into the history archive: k80x-cli history
// --archive [--new] against simulated loggers on pseudo-terminals served by
// this test's event loop, k80x-cli archive list|export without a device, and
// the archive shared with another writer (the window's) at the same time.
#include "base/GbkText_Unt.h"
#include "fixtures/CliRun.h"
#include "fixtures/PgTestDatabase.h"
#include "history/HistoryArchive_Unt.h"
#include "history/HistoryCsv_Unt.h"
#include "history/HistoryGridModel_Unt.h"
#include "history/SoftInterfaceHistory_Unt.h"
#include "lang/ConstLang_Unt.h"
#include "session/DeviceRequests_Unt.h"
#include "sim/DeviceSimulator_Unt.h"
#include "sim/PtyBridge_Unt.h"
#include "fixtures/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace TestFiles;

namespace {

constexpr int kRunTimeoutMs = 60000;

struct TLogger
{
    TDeviceSimulator Device;
    TPtyBridge Bridge{&Device};

    explicit TLogger(int model) : Device(TDeviceSimulator::Model(model)) { Device.setLatencyMs(1); }
    QString Port() const { return Bridge.slavePath(); }
};

QStringList CsvLines(const QString &fileName)
{
    QStringList lines = TGbkText::Decode(FileBytes(fileName)).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The line the window's export writes for a record the device holds.
QString RecordLine(const TDeviceSimulator &device, int index, int model)
{
    return THistoryCsv::JoinLine(HistoryRecord::RowCells(device.historyRecord(index), model,
                                                         THistoryTexts::ForLanguage(ConstLang::English)));
}

} // namespace

class TestCliArchive : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    QString DataHome() const { return m_dir->filePath(QStringLiteral("data")); }
    QString ArchivePath() const { return DataHome() + QStringLiteral("/k80x/history-archive.sqlite"); }

    // Runs k80x-cli while this test's event loop serves the loggers (and
    // runs whatever else the test set going).
    CliRun::TRun Run(const QStringList &arguments)
    {
        return CliRun::Run(arguments, CliRun::UserEnvironment(m_dir->path()), kRunTimeoutMs);
    }

    QJsonObject ListJson()
    {
        const CliRun::TRun run = Run({"archive", "list", "--json"});
        if (run.ExitCode != 0)
            return {};
        return QJsonDocument::fromJson(run.Out.toUtf8()).object();
    }

    int ArchivedRecords(const QString &imei)
    {
        for (const QJsonValue &device : ListJson().value(QStringLiteral("devices")).toArray()) {
            if (device.toObject().value(QStringLiteral("imei")).toString() == imei)
                return device.toObject().value(QStringLiteral("records")).toInt();
        }
        return 0;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    // A first collection stores the whole log; a second with --new reads
    // only what came after, and a log restarted on the device is noticed
    // and read from its start. Export gives back every archived record.
    void collectNewAndExport()
    {
        TLogger logger(1);
        QVERIFY(logger.Bridge.open());
        logger.Device.setHistoryRecordCount(30);
        const QString imei = logger.Device.imei();

        const CliRun::TRun first = Run({"history", "--port", logger.Port(), "--archive", "--lang", "en"});
        QVERIFY2(first.ExitCode == 0, qPrintable(first.Err));
        QVERIFY2(first.Out.contains(QStringLiteral("30 new records archived (30 records of this device")),
                 qPrintable(first.Out));
        QCOMPARE(ArchivedRecords(imei), 30);
        {
            // The limits in force go with the download: the configuration
            // is read before the log.
            THistoryArchive archive(ArchivePath());
            QCOMPARE(archive.Open(), THistoryArchive::TStatus::Ready);
            const TArchivedConfiguration kept = archive.ConfigurationFor(imei, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
            QVERIFY(kept.IsValid());
            QCOMPARE(kept.image, logger.Device.configImage());
        }

        // Collected again: nothing new, nothing stored twice.
        logger.Device.appendHistoryRecords(12);
        const QByteArray before = logger.Device.historyRecord(29);
        const CliRun::TRun again = Run({"history", "--port", logger.Port(), "--archive", "--new", "--lang", "en"});
        QVERIFY2(again.ExitCode == 0, qPrintable(again.Err));
        QVERIFY2(again.Out.contains(QStringLiteral("12 new records archived (42 records")), qPrintable(again.Out));
        QCOMPARE(logger.Device.historyRecord(29), before);

        const QString csv = m_dir->filePath(QStringLiteral("all.csv"));
        const CliRun::TRun exported = Run({"archive", "export", "--imei", imei, "--out", csv, "--lang", "en"});
        QVERIFY2(exported.ExitCode == 0, qPrintable(exported.Err));
        QVERIFY(exported.Out.contains(QStringLiteral("42 records of %1").arg(imei)));
        // The window's export: the records, then the grid's empty rows.
        const QStringList lines = CsvLines(csv);
        QCOMPARE(lines.size(), THistoryGridModel::RecordRowCount);
        QCOMPARE(lines.at(0), RecordLine(logger.Device, 0, 1));
        QCOMPARE(lines.at(41), RecordLine(logger.Device, 41, 1));
        QCOMPARE(QString(lines.at(42)).remove(QLatin1Char(',')), QString());

        // The log was erased and written again: fewer records, other times.
        logger.Device.setHistoryRecordCount(5, 60);
        const CliRun::TRun restarted = Run({"history", "--port", logger.Port(), "--archive", "--new", "--lang", "en"});
        QVERIFY2(restarted.ExitCode == 0, qPrintable(restarted.Err));
        QVERIFY2(restarted.Out.contains(QStringLiteral("no longer holds the last archived record 42")),
                 qPrintable(restarted.Out));
        QVERIFY(restarted.Out.contains(QStringLiteral("5 new records archived (47 records")));
    }

    // With --archive and --out the same download also goes to CSV.
    void collectAlsoToCsv()
    {
        TLogger logger(0);
        QVERIFY(logger.Bridge.open());
        logger.Device.setHistoryRecordCount(8);
        const QString csv = m_dir->filePath(QStringLiteral("log.csv"));
        const CliRun::TRun run = Run({"history", "--port", logger.Port(), "--archive", "--out", csv, "--json"});
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
        const QJsonObject result = QJsonDocument::fromJson(run.Out.toUtf8()).object();
        const QJsonObject device = result.value(QStringLiteral("devices")).toArray().first().toObject();
        QCOMPARE(device.value(QStringLiteral("archived")).toInt(), 8);
        QCOMPARE(device.value(QStringLiteral("records")).toInt(), 8);
        QCOMPARE(CsvLines(csv).first(), RecordLine(logger.Device, 0, 0));
        QCOMPARE(ArchivedRecords(logger.Device.imei()), 8);
    }

    // The window stores its batches while the tool collects into the same
    // archive: neither waits for ever, neither loses a record.
    void windowAndToolShareTheArchive()
    {
        TLogger logger(1);
        QVERIFY(logger.Bridge.open());
        logger.Device.setHistoryRecordCount(600);
        QVERIFY(QDir().mkpath(QFileInfo(ArchivePath()).absolutePath()));
        THistoryArchive window(ArchivePath());
        QCOMPARE(window.Open(), THistoryArchive::TStatus::Ready);
        QCOMPARE(window.JournalMode(), QStringLiteral("wal"));

        // Another device's records, a batch every few milliseconds, for as
        // long as the tool runs.
        const QByteArray raw = logger.Device.historyRecord(0);
        int number = 0;
        int failedBatches = 0;
        QTimer batches;
        connect(&batches, &QTimer::timeout, this, [&] {
            QVector<TArchivedRecord> records;
            for (int index = 0; index < 50; ++index) {
                QByteArray record = raw;
                // Each its own second, so none is a duplicate of another.
                record[5] = char(number % 60);
                record[4] = char((number / 60) % 60);
                records.append(TArchivedRecord{++number, record});
            }
            if (window.Store(QStringLiteral("860000000000999"), QStringLiteral("K802"), records) < 0)
                ++failedBatches;
        });
        batches.start(5);
        const CliRun::TRun run = Run({"history", "--port", logger.Port(), "--archive", "--lang", "en"});
        batches.stop();
        QVERIFY2(run.ExitCode == 0, qPrintable(run.Err));
        QCOMPARE(failedBatches, 0);
        QVERIFY(number > 0);
        QCOMPARE(window.RecordCount(logger.Device.imei()), 600);
        QCOMPARE(window.RecordCount(QStringLiteral("860000000000999")), number);
        QCOMPARE(ArchivedRecords(QStringLiteral("860000000000999")), number);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("archiveExists");
        QTest::addColumn<QString>("error");
        QTest::newRow("--new without --archive")
            << QStringList{"history", "--port", "demo:K802", "--new", "--out", "x.csv"} << false
            << "--new reads after the last archived record and needs --archive";
        QTest::newRow("no archive yet") << QStringList{"archive", "list"} << false << "no history archive yet";
        QTest::newRow("device not archived")
            << QStringList{"archive", "export", "--imei", "123", "--out", "x.csv"} << true
            << "The archive holds no records of the device 123.";
        QTest::newRow("export without --out") << QStringList{"archive", "export", "--imei", "123"} << true
                                              << "--out is needed";
        QTest::newRow("unknown action") << QStringList{"archive", "purge"} << true
                                        << "archive takes list or export, not \"purge\"";
        QTest::newRow("a password in the archive URL")
            << QStringList{"archive", "list", "--archive-url", "postgresql://ann:s3cret@db.example/k80x"} << false
            << "holds a password, which is never kept: remove it and put the password in ~/.pgpass";
        QTest::newRow("a port out of range")
            << QStringList{"history", "--port", "demo:K802", "--archive", "--archive-url", "postgres://ann@db.example:0/k80x"}
            << false << "The port \"0\" in the archive URL is not a number from 1 to 65535.";
        QTest::newRow("a report from a malformed URL")
            << QStringList{"report", "--imei", "123", "--out", "r.pdf", "--archive-url", "postgresql://ann@db.example"}
            << false << "The archive URL names no database";
        QTest::newRow("--archive-url without --archive")
            << QStringList{"history", "--port", "demo:K802", "--out", "x.csv", "--archive-url", "postgresql://ann@h/k80x"}
            << false << "option --archive-url does not apply to history without --archive";
    }

    // Each refusal says why, exits 2 and leaves the archive as it was (or
    // makes none).
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, archiveExists);
        QFETCH(QString, error);
        if (archiveExists) {
            QVERIFY(QDir().mkpath(QFileInfo(ArchivePath()).absolutePath()));
            THistoryArchive archive(ArchivePath());
            QCOMPARE(archive.Open(), THistoryArchive::TStatus::Ready);
        }
        const CliRun::TRun run = Run(arguments << QStringLiteral("--lang") << QStringLiteral("en"));
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.contains(error), qPrintable(run.Err));
        QCOMPARE(QFile::exists(ArchivePath()), archiveExists);
    }

    // A server that is not there: the tool says so naming the URL, within
    // the connect time-out, and reads nothing from the device.
    void aServerThatIsNotThereIsNamed()
    {
        TLogger logger(1);
        QVERIFY(logger.Bridge.open());
        const QString url = QStringLiteral("postgresql://archivist@/k80x?host=") + m_dir->filePath(QStringLiteral("no-server"));
        QVERIFY(QDir().mkpath(m_dir->filePath(QStringLiteral("no-server"))));
        const CliRun::TRun run = Run({"history", "--port", logger.Port(), "--archive", "--archive-url", url, "--lang", "en"});
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.contains(QStringLiteral("The history archive %1 cannot be opened or written.").arg(url)),
                 qPrintable(run.Err));
        QVERIFY(!logger.Device.requestLog().contains(DeviceRequests::ReadHistoryPage(0).bytes));
        const CliRun::TRun list = Run({"archive", "list", "--archive-url", url, "--lang", "en"});
        QCOMPARE(list.ExitCode, 2);
        QVERIFY2(list.Err.contains(url), qPrintable(list.Err));
    }

    // Two PCs collect the same logger into one server archive: each record
    // is kept once. The second PC names the server in its settings (the
    // window's File > Archive location) instead of --archive-url, and so do
    // list and export.
    void twoPcsCollectIntoOneServerArchive()
    {
        TPgTestDatabase pg;
        K80X_PG_OR_SKIP(pg);
        TLogger logger(1);
        QVERIFY(logger.Bridge.open());
        logger.Device.setHistoryRecordCount(30);
        const QString imei = logger.Device.imei();

        const CliRun::TRun first =
            Run({"history", "--port", logger.Port(), "--archive", "--archive-url", pg.Url(), "--lang", "en"});
        QVERIFY2(first.ExitCode == 0, qPrintable(first.Err));
        QVERIFY2(first.Out.contains(QStringLiteral("30 new records archived (30 records of this device")),
                 qPrintable(first.Out));

        // The other PC: a home of its own whose setting names the server.
        const QString otherHome = m_dir->filePath(QStringLiteral("other-pc"));
        QVERIFY(QDir().mkpath(otherHome + QStringLiteral("/config/k80x")));
        QVERIFY(WriteFile(otherHome + QStringLiteral("/config/k80x/k80x.conf"),
                          "[HistoryArchive]\nLocation=" + pg.Url().toUtf8() + "\n"));
        const QProcessEnvironment otherPc = CliRun::UserEnvironment(otherHome);
        logger.Device.appendHistoryRecords(10);
        const CliRun::TRun second =
            CliRun::Run({"history", "--port", logger.Port(), "--archive", "--lang", "en"}, otherPc, kRunTimeoutMs);
        QVERIFY2(second.ExitCode == 0, qPrintable(second.Err));
        QVERIFY2(second.Out.contains(QStringLiteral("10 new records archived (40 records of this device")),
                 qPrintable(second.Out));
        QVERIFY(!QFile::exists(otherHome + QStringLiteral("/data/k80x/history-archive.sqlite")));

        const CliRun::TRun list = CliRun::Run({"archive", "list", "--json"}, otherPc, kRunTimeoutMs);
        QVERIFY2(list.ExitCode == 0, qPrintable(list.Err));
        const QJsonObject root = QJsonDocument::fromJson(list.Out.toUtf8()).object();
        QCOMPARE(root.value(QStringLiteral("archive")).toString(), pg.Url());
        const QJsonArray devices = root.value(QStringLiteral("devices")).toArray();
        QCOMPARE(devices.size(), 1);
        QCOMPARE(devices.at(0).toObject().value(QStringLiteral("records")).toInt(), 40);
        QCOMPARE(pg.Value(QStringLiteral("SELECT count(*) FROM records")).toInt(), 40);

        const QString csv = m_dir->filePath(QStringLiteral("server.csv"));
        const CliRun::TRun exported =
            Run({"archive", "export", "--imei", imei, "--out", csv, "--archive-url", pg.Url(), "--lang", "en"});
        QVERIFY2(exported.ExitCode == 0, qPrintable(exported.Err));
        const QStringList lines = CsvLines(csv);
        QCOMPARE(lines.at(0), RecordLine(logger.Device, 0, 1));
        QCOMPARE(lines.at(39), RecordLine(logger.Device, 39, 1));
        // This PC kept no file of its own either.
        QVERIFY(!QFile::exists(ArchivePath()));
    }

    // A file that is not an archive is named and left as it is; nothing is
    // read from the device.
    void damagedArchiveStopsCollectionBeforeReading()
    {
        TLogger logger(1);
        QVERIFY(logger.Bridge.open());
        QVERIFY(QDir().mkpath(QFileInfo(ArchivePath()).absolutePath()));
        const QByteArray garbage(4096, 'x');
        QVERIFY(WriteFile(ArchivePath(), garbage));
        const CliRun::TRun run = Run({"history", "--port", logger.Port(), "--archive", "--lang", "en"});
        QCOMPARE(run.ExitCode, 2);
        QVERIFY2(run.Err.contains(QStringLiteral("is damaged or is not a history archive")), qPrintable(run.Err));
        QCOMPARE(FileBytes(ArchivePath()), garbage);
        QVERIFY(!logger.Device.requestLog().isEmpty());
        QVERIFY(!logger.Device.requestLog().contains(DeviceRequests::ReadHistoryPage(0).bytes));
    }
};

QTEST_MAIN(TestCliArchive)
#include "tst_CliArchive.moc"
