#pragma once

#include "dashboard/DaySource.h"
#include "dashboard/Thumbnails.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <utility>

namespace kelvora::dashboard {

// One request as the site sees it, apart from any socket.
struct Request
{
    QByteArray method = "GET";
    QUrl url;                                         // path and query
    QList<std::pair<QByteArray, QByteArray>> headers; // names in any case
    QByteArray header(const QByteArray& name) const;
};

struct Reply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;
};

// Who may ask: with a token, only requests that carry it (as ?token= or
// "Authorization: Bearer"); without one (loopback only), only requests
// addressed to a loopback name, so that no other site's page can reach the
// server through a name of its own.
struct Access
{
    QString token;
};

// The dashboard's answers: the page ("/"), the thumbnails of stored photos
// ("/photo?id=INDEX"), nothing else. Only GET (and HEAD); nothing it answers
// comes from outside the roster and its storage, and the roster's password
// never appears in an answer. No other site's page may use an answer: a
// request a browser marks as sent from elsewhere is refused, and every
// answer is for its own origin only.
class Site
{
public:
    Site(DaySource& days, Access access) : m_days(days), m_access(std::move(access)) {}

    Reply answer(const Request& request);
    const Thumbnails& thumbnails() const { return m_thumbnails; }

private:
    bool admitted(const Request& request) const;
    Reply page(const Request& request);
    Reply photo(const Request& request);
    Reply waiting() const;

    DaySource& m_days;
    Access m_access;
    Thumbnails m_thumbnails;
};

// A token of 32 letters and digits. A secret: from the operating system's
// generator, which no test replaces.
QString randomToken();

// Whether the address is a loopback one (127.0.0.0/8, ::1).
bool isLoopback(const QString& address);

} // namespace kelvora::dashboard
