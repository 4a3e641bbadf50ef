#pragma once

#include <QString>

// Where the history archive lives: an SQLite file on this PC (a plain path,
// the default) or a database on a PostgreSQL server, named by a URL
//
//   postgresql://user@host:port/dbname
//   postgresql://user@/dbname?host=/run/postgresql   (the server's socket folder)
//
// ("postgres://" too; the port is 5432 unless given). A URL never carries a
// password: the server's password comes from ~/.pgpass or PGPASSFILE (read
// by libpq), PGPASSWORD for the command-line tool, or is asked for by the
// window and kept in memory for the run.
struct TArchiveLocation
{
    enum class TKind { File, Server };

    TKind kind = TKind::File;
    QString text;       // as given (a file path, or the URL)
    QString path;       // File: the file
    QString user;       // Server: empty lets libpq take the system user
    QString host;       // Server: a host name or a socket folder; empty: libpq's default socket
    int port = 5432;
    QString database;
    // Why the text cannot be used: a language-table key and its argument;
    // empty when it can.
    QString errorKey;
    QString errorArg;

    bool IsValid() const { return errorKey.isEmpty(); }
    bool IsServer() const { return kind == TKind::Server; }
    // The location for a message: the file's native path, or the URL
    // without any password.
    QString DisplayText() const;
    // The refusal in language (0 Chinese, 1 English); empty when valid.
    QString ErrorText(int language) const;

    // Reads a location; an empty text is the default file
    // (THistoryArchive::DefaultPath()).
    static TArchiveLocation Parse(const QString &text);
    // True when text is written as a server URL (valid or not).
    static bool IsUrl(const QString &text);
};

namespace ArchiveLocation {

// The location chosen in File > Archive location, from the program's
// settings; empty when none was chosen.
QString Setting();
void SetSetting(const QString &location);
// The archive location in use: the setting, or the default file. The window
// and the command-line tool both open this one.
QString InUse();
// The location a command names (--archive-url), or the one in use.
QString Chosen(const QString &given);

// The server password given in the window for a location, kept in this
// process's memory only (never written anywhere); empty when none was given.
QString Password(const QString &location);
void RememberPassword(const QString &location, const QString &password);

} // namespace ArchiveLocation
