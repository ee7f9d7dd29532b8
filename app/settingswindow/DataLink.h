#pragma once

#include <QList>
#include <QString>

namespace kelvora {

// What the data-link dialog can connect to: an ODBC data source, a driver
// that opens a database file, or a driver that talks to a server.
enum class LinkKind
{
    DataSource,
    FileDriver,
    ServerDriver
};

struct LinkTarget
{
    LinkKind kind = LinkKind::ServerDriver;
    QString name;       // data source or driver name
    QString detail;     // the data source's driver, or the driver's description
    QString fileKey;    // file drivers: the key that names the file
    QString fileFilter; // file drivers: for the file dialog
    bool operator==(const LinkTarget&) const = default;
};

// The ODBC data sources, then the drivers the driver manager knows. The
// SQLite and Access file drivers the access layer reads by itself are
// offered whether or not they are registered. The mdbtools ODBC driver and
// the data sources on it are left out: the field checks fail on it, and the
// Access entry reads the same files.
QList<LinkTarget> linkTargets();
// How a target reads in the list.
QString linkCaption(const LinkTarget& target);

struct LinkParameters
{
    QString file;
    QString server;
    QString port;
    QString database;
    QString user;
    QString password;
};

// The connection string for a target: the parameters the kind uses, empty
// ones left out, every value written so that it cannot change the string's
// structure.
QString linkConnectionString(const LinkTarget& target, const LinkParameters& parameters);

} // namespace kelvora
