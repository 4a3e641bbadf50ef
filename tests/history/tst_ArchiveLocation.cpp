// Where the history archive lives: a file path or a PostgreSQL URL read into
// its parts, URLs that cannot be used refused with the reason, the location
// shown without a password, and the setting the window and the tool share.
#include "history/ArchiveLocation_Unt.h"
#include "history/HistoryArchive_Unt.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTest>

class TestArchiveLocation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("k80x"));
        ArchiveLocation::SetSetting(QString());
    }

    void serverUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("shown");
        QTest::newRow("host and port") << "postgresql://ann@db.example:6543/k80x" << "ann" << "db.example" << 6543
                                       << "k80x" << "postgresql://ann@db.example:6543/k80x";
        QTest::newRow("default port") << "postgres://ann@db.example/k80x" << "ann" << "db.example" << 5432 << "k80x"
                                      << "postgresql://ann@db.example/k80x";
        QTest::newRow("socket folder") << "postgresql://postgres@/k80x_test?host=/tmp/pg" << "postgres" << "/tmp/pg"
                                       << 5432 << "k80x_test" << "postgresql://postgres@/k80x_test?host=/tmp/pg";
        QTest::newRow("no user, IPv6") << "postgresql://[::1]:5433/logs" << "" << "::1" << 5433 << "logs"
                                       << "postgresql://[::1]:5433/logs";
        QTest::newRow("escaped database name") << "POSTGRESQL://ann@h/cold%20store" << "ann" << "h" << 5432
                                               << "cold store" << "postgresql://ann@h/cold store";
        QTest::newRow("port as an option") << "postgresql://ann@h/k80x?port=7000" << "ann" << "h" << 7000 << "k80x"
                                           << "postgresql://ann@h:7000/k80x";
    }
    void serverUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, shown);
        const TArchiveLocation location = TArchiveLocation::Parse(url);
        QVERIFY2(location.IsValid(), qPrintable(location.ErrorText(1)));
        QVERIFY(location.IsServer());
        QCOMPARE(location.user, user);
        QCOMPARE(location.host, host);
        QCOMPARE(location.port, port);
        QCOMPARE(location.database, database);
        QCOMPARE(location.DisplayText(), shown);
    }

    void refusedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("password") << "postgresql://ann:s3cret@h:5432/k80x" << "MsgArchiveUrlPassword"
                                  << "The archive URL holds a password, which is never kept: remove it and put the "
                                     "password in ~/.pgpass (or the file PGPASSFILE names).";
        QTest::newRow("password option") << "postgresql://ann@h/k80x?password=s3cret" << "MsgArchiveUrlPassword"
                                         << "The archive URL holds a password, which is never kept: remove it and put "
                                            "the password in ~/.pgpass (or the file PGPASSFILE names).";
        QTest::newRow("port 0") << "postgresql://ann@h:0/k80x" << "MsgArchiveUrlPort"
                                << "The port \"0\" in the archive URL is not a number from 1 to 65535.";
        QTest::newRow("port 65536") << "postgresql://ann@h:65536/k80x" << "MsgArchiveUrlPort"
                                    << "The port \"65536\" in the archive URL is not a number from 1 to 65535.";
        QTest::newRow("port not a number") << "postgresql://ann@h:54x/k80x" << "MsgArchiveUrlPort"
                                           << "The port \"54x\" in the archive URL is not a number from 1 to 65535.";
        QTest::newRow("no database") << "postgresql://ann@h:5432" << "MsgArchiveUrlNoDatabase"
                                     << "The archive URL names no database: write it as "
                                        "postgresql://user@host:port/dbname.";
        QTest::newRow("empty database") << "postgresql://ann@h/" << "MsgArchiveUrlNoDatabase"
                                        << "The archive URL names no database: write it as "
                                           "postgresql://user@host:port/dbname.";
        QTest::newRow("space in the host") << "postgresql://ann@d b/k80x" << "MsgArchiveUrlMalformed"
                                           << "The archive URL is not valid near \"d b\": write it as "
                                              "postgresql://user@host:port/dbname.";
        QTest::newRow("unknown option") << "postgresql://ann@h/k80x?sslmode=require" << "MsgArchiveUrlOption"
                                        << "The archive URL option \"sslmode\" is not known; only host, port and "
                                           "user may follow the \"?\".";
        QTest::newRow("another scheme") << "mysql://ann@h/k80x" << "MsgArchiveUrlScheme"
                                        << "An archive URL starts with postgresql:// or postgres://.";
    }
    void refusedUrls()
    {
        QFETCH(QString, url);
        QFETCH(QString, key);
        QFETCH(QString, message);
        const TArchiveLocation location = TArchiveLocation::Parse(url);
        QVERIFY(!location.IsValid());
        QCOMPARE(location.errorKey, key);
        QCOMPARE(location.ErrorText(1), message);
        QVERIFY(!location.ErrorText(0).isEmpty());
        QVERIFY2(!location.DisplayText().contains(QStringLiteral("s3cret")), qPrintable(location.DisplayText()));
    }

    void pathsAreFiles_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "/data/archive.sqlite" << "/data/archive.sqlite";
        QTest::newRow("relative") << "archive.sqlite" << "archive.sqlite";
        QTest::newRow("empty: the default") << "" << THistoryArchive::DefaultPath();
    }
    void pathsAreFiles()
    {
        QFETCH(QString, given);
        QFETCH(QString, path);
        const TArchiveLocation location = TArchiveLocation::Parse(given);
        QVERIFY(location.IsValid());
        QVERIFY(!location.IsServer());
        QCOMPARE(location.path, path);
    }

    // The window's choice is what the tool uses without --archive-url.
    void theSettingIsTheLocationInUse()
    {
        QCOMPARE(ArchiveLocation::InUse(), THistoryArchive::DefaultPath());
        const QString url = QStringLiteral("postgresql://ann@db.example/k80x");
        ArchiveLocation::SetSetting(url);
        QCOMPARE(ArchiveLocation::Setting(), url);
        QCOMPARE(ArchiveLocation::InUse(), url);
        QCOMPARE(ArchiveLocation::Chosen(QString()), url);
        QCOMPARE(ArchiveLocation::Chosen(QStringLiteral("/elsewhere.sqlite")), QStringLiteral("/elsewhere.sqlite"));
        ArchiveLocation::SetSetting(QString());
        QCOMPARE(ArchiveLocation::InUse(), THistoryArchive::DefaultPath());
    }

    // A password typed in the window stays in memory, for its URL only.
    void aPasswordIsKeptInMemoryOnly()
    {
        const QString url = QStringLiteral("postgresql://ann@db.example/k80x");
        ArchiveLocation::SetSetting(url);
        ArchiveLocation::RememberPassword(url, QStringLiteral("s3cret"));
        QCOMPARE(ArchiveLocation::Password(url), QStringLiteral("s3cret"));
        QCOMPARE(ArchiveLocation::Password(QStringLiteral("postgresql://bob@db.example/k80x")), QString());
        const QString name = QCoreApplication::applicationName();
        QSettings settings(name, name);
        for (const QString &key : settings.allKeys())
            QVERIFY2(!settings.value(key).toString().contains(QStringLiteral("s3cret")), qPrintable(key));
        ArchiveLocation::RememberPassword(url, QString());
        QCOMPARE(ArchiveLocation::Password(url), QString());
        ArchiveLocation::SetSetting(QString());
    }
};

QTEST_GUILESS_MAIN(TestArchiveLocation)
#include "tst_ArchiveLocation.moc"
