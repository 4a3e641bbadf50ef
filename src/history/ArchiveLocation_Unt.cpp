#include "history/ArchiveLocation_Unt.h"

#include "history/HistoryArchive_Unt.h"
#include "lang/ConstLang_Unt.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QUrl>

namespace {

const char kLocationSettingKey[] = "HistoryArchive/Location";

const QLatin1String kLocationSchemes[] = {QLatin1String("postgresql://"), QLatin1String("postgres://")};

QMutex g_passwordsLock;
QHash<QString, QString> g_passwords;

TArchiveLocation RefusedLocation(TArchiveLocation location, const char *key, const QString &arg = QString())
{
    location.errorKey = QString::fromLatin1(key);
    location.errorArg = arg;
    return location;
}

// A port as the URL wrote it: digits only, 1..65535; -1 otherwise.
int LocationPortOf(const QString &text)
{
    if (text.isEmpty() || text.size() > 5)
        return -1;
    for (const QChar c : text) {
        if (!c.isDigit())
            return -1;
    }
    const int port = text.toInt();
    return port >= 1 && port <= 65535 ? port : -1;
}

} // namespace

bool TArchiveLocation::IsUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    for (const QLatin1String &scheme : kLocationSchemes) {
        if (trimmed.startsWith(scheme, Qt::CaseInsensitive))
            return true;
    }
    // Another scheme is no file name either.
    const int colon = trimmed.indexOf(QLatin1String("://"));
    return colon > 1;
}

TArchiveLocation TArchiveLocation::Parse(const QString &given)
{
    TArchiveLocation location;
    location.text = given.trimmed();
    if (location.text.isEmpty()) {
        location.path = THistoryArchive::DefaultPath();
        location.text = location.path;
        return location;
    }
    if (!IsUrl(location.text)) {
        location.path = location.text;
        return location;
    }
    location.kind = TKind::Server;
    QString rest;
    for (const QLatin1String &scheme : kLocationSchemes) {
        if (location.text.startsWith(scheme, Qt::CaseInsensitive))
            rest = location.text.mid(scheme.size());
    }
    if (rest.isNull())
        return RefusedLocation(location, "MsgArchiveUrlScheme");

    QString query;
    const int mark = rest.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        query = rest.mid(mark + 1);
        rest.truncate(mark);
    }
    const int slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return RefusedLocation(location, "MsgArchiveUrlNoDatabase");
    QString authority = rest.left(slash);
    location.database = QUrl::fromPercentEncoding(rest.mid(slash + 1).toUtf8());
    if (location.database.isEmpty() || location.database.contains(QLatin1Char('/')))
        return RefusedLocation(location, "MsgArchiveUrlNoDatabase");

    const int at = authority.lastIndexOf(QLatin1Char('@'));
    if (at >= 0) {
        const QString userInfo = authority.left(at);
        authority = authority.mid(at + 1);
        if (userInfo.contains(QLatin1Char(':')))
            return RefusedLocation(location, "MsgArchiveUrlPassword");
        location.user = QUrl::fromPercentEncoding(userInfo.toUtf8());
        if (location.user.isEmpty())
            return RefusedLocation(location, "MsgArchiveUrlMalformed", QStringLiteral("@"));
    }
    QString portText;
    if (authority.startsWith(QLatin1Char('['))) {
        const int close = authority.indexOf(QLatin1Char(']'));
        if (close < 0)
            return RefusedLocation(location, "MsgArchiveUrlMalformed", authority);
        location.host = authority.mid(1, close - 1);
        const QString after = authority.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(QLatin1Char(':')))
                return RefusedLocation(location, "MsgArchiveUrlMalformed", authority);
            portText = after.mid(1);
        }
    } else {
        const int colon = authority.indexOf(QLatin1Char(':'));
        location.host = QUrl::fromPercentEncoding(authority.left(colon).toUtf8());
        if (colon >= 0)
            portText = authority.mid(colon + 1);
    }
    for (const QChar c : location.host) {
        if (c.isSpace() || c == QLatin1Char('/') || c == QLatin1Char('@'))
            return RefusedLocation(location, "MsgArchiveUrlMalformed", location.host);
    }
    if (!portText.isNull()) {
        location.port = LocationPortOf(portText);
        if (location.port < 0)
            return RefusedLocation(location, "MsgArchiveUrlPort", portText);
    }

    if (!query.isEmpty()) {
        for (const QString &pair : query.split(QLatin1Char('&'))) {
            const int equals = pair.indexOf(QLatin1Char('='));
            const QString name = pair.left(equals);
            const QString value = equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1).toUtf8());
            if (name == QLatin1String("password"))
                return RefusedLocation(location, "MsgArchiveUrlPassword");
            if (equals < 0 || value.isEmpty())
                return RefusedLocation(location, "MsgArchiveUrlMalformed", pair);
            if (name == QLatin1String("host")) {
                location.host = value;
            } else if (name == QLatin1String("port")) {
                location.port = LocationPortOf(value);
                if (location.port < 0)
                    return RefusedLocation(location, "MsgArchiveUrlPort", value);
            } else if (name == QLatin1String("user")) {
                location.user = value;
            } else {
                return RefusedLocation(location, "MsgArchiveUrlOption", name);
            }
        }
    }
    return location;
}

QString TArchiveLocation::DisplayText() const
{
    if (kind == TKind::File)
        return QDir::toNativeSeparators(path.isEmpty() ? text : path);
    if (!IsValid()) {
        // Whatever stands between the scheme and the '@' may hold a
        // password: it is not shown.
        QString shown = text;
        const int start = shown.indexOf(QLatin1String("://")) + 3;
        const int at = shown.indexOf(QLatin1Char('@'), start);
        const int slash = shown.indexOf(QLatin1Char('/'), start);
        if (at > start && (slash < 0 || at < slash))
            shown.replace(start, at - start, QStringLiteral("…"));
        const int password = shown.indexOf(QLatin1String("password="));
        if (password >= 0) {
            const int end = shown.indexOf(QLatin1Char('&'), password);
            shown.replace(password + 9, (end < 0 ? shown.size() : end) - password - 9, QStringLiteral("…"));
        }
        return shown;
    }
    QString shown = QStringLiteral("postgresql://");
    if (!user.isEmpty())
        shown += user + QLatin1Char('@');
    const bool socketFolder = host.startsWith(QLatin1Char('/'));
    if (!socketFolder)
        shown += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    if (port != 5432)
        shown += QLatin1Char(':') + QString::number(port);
    shown += QLatin1Char('/') + database;
    if (socketFolder)
        shown += QStringLiteral("?host=") + host;
    return shown;
}

QString TArchiveLocation::ErrorText(int language) const
{
    if (IsValid())
        return QString();
    QString text = ConstLang::Text(errorKey, language);
    if (text.contains(QLatin1String("%1")))
        text = text.arg(errorArg);
    return text;
}

namespace ArchiveLocation {

QString Setting()
{
    const QString name = QCoreApplication::applicationName();
    return QSettings(name, name).value(QLatin1String(kLocationSettingKey)).toString().trimmed();
}

void SetSetting(const QString &location)
{
    const QString name = QCoreApplication::applicationName();
    QSettings settings(name, name);
    if (location.trimmed().isEmpty())
        settings.remove(QLatin1String(kLocationSettingKey));
    else
        settings.setValue(QLatin1String(kLocationSettingKey), location.trimmed());
    settings.sync();
}

QString InUse()
{
    const QString chosen = Setting();
    return chosen.isEmpty() ? THistoryArchive::DefaultPath() : chosen;
}

QString Chosen(const QString &given)
{
    return given.trimmed().isEmpty() ? InUse() : given.trimmed();
}

QString Password(const QString &location)
{
    QMutexLocker lock(&g_passwordsLock);
    return g_passwords.value(location.trimmed());
}

void RememberPassword(const QString &location, const QString &password)
{
    QMutexLocker lock(&g_passwordsLock);
    if (password.isEmpty())
        g_passwords.remove(location.trimmed());
    else
        g_passwords.insert(location.trimmed(), password);
}

} // namespace ArchiveLocation
