#include "dashboard/Site.h"

#include "base/Failure.h"
#include "dashboard/DayPage.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace kelvora::dashboard {
namespace {

// Nothing outside the page itself: no outside scripts, styles, fonts or frames.
const QByteArray kPagePolicy = "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                               "script-src 'unsafe-inline'; connect-src 'self'; "
                               "base-uri 'none'; form-action 'self'; frame-ancestors 'none'";

Reply plain(int status, const QString& text)
{
    return {status, "text/plain; charset=utf-8", (text + QLatin1Char('\n')).toUtf8(), {}};
}

QString queryValue(const Request& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

// Compares without stopping at the first difference.
bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool loopbackHost(const QByteArray& hostHeader)
{
    // "name:port", "[::1]:port" or a bare name.
    QString host = QString::fromLatin1(hostHeader).trimmed();
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host.truncate(colon);
    }
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isLoopback(host);
}

} // namespace

QByteArray Request::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool isLoopback(const QString& address)
{
    const QHostAddress host(address);
    return !host.isNull() && host.isLoopback();
}

QString randomToken()
{
    static const QString kAlphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString token;
    for (int i = 0; i < 32; ++i)
        token += kAlphabet[QRandomGenerator::system()->bounded(int(kAlphabet.size()))];
    return token;
}

bool Site::admitted(const Request& request) const
{
    if (m_access.token.isEmpty())
        return loopbackHost(request.header("Host"));
    const QByteArray wanted = m_access.token.toUtf8();
    const QByteArray bearer = request.header("Authorization");
    if (bearer.startsWith("Bearer ") && sameSecret(bearer.mid(7).trimmed(), wanted))
        return true;
    return sameSecret(queryValue(request, QStringLiteral("token")).toUtf8(), wanted);
}

Reply Site::answer(const Request& request)
{
    if (request.method != "GET" && request.method != "HEAD") {
        Reply refused = plain(405, QStringLiteral("Only GET is answered."));
        refused.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, HEAD"));
        return refused;
    }
    if (!admitted(request))
        return plain(403, QStringLiteral("A valid token is needed."));
    try {
        const QString path = request.url.path();
        if (path == QLatin1String("/"))
            return page(request);
        if (path == QLatin1String("/photo"))
            return photo(request);
    } catch (const Failure& f) {
        // The roster or the storage is out of reach for now; the page's next
        // refresh tries again.
        return plain(503, QStringLiteral("The roster could not be read: ") + f.description());
    }
    return plain(404, QStringLiteral("Not found."));
}

Reply Site::page(const Request& request)
{
    const std::shared_ptr<const PictureDay> day = m_days.day();
    PageView view;
    view.group = queryValue(request, QStringLiteral("group"));
    view.token = m_access.token;
    Reply reply{200, "text/html; charset=utf-8", renderDayPage(*day, view), {}};
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Content-Security-Policy", kPagePolicy},
                     {"X-Content-Type-Options", "nosniff"},
                     {"Referrer-Policy", "no-referrer"}};
    return reply;
}

Reply Site::photo(const Request& request)
{
    const QString index = queryValue(request, QStringLiteral("id"));
    const std::optional<Thumbnail> thumbnail = m_thumbnails.of(m_settings, index);
    if (!thumbnail)
        return plain(404, QStringLiteral("No such photo."));
    const QByteArray tag = '"' + thumbnail->version + '"';
    Reply reply{200, "image/jpeg", thumbnail->jpeg, {}};
    if (request.header("If-None-Match") == tag)
        reply = {304, {}, {}, {}};
    reply.headers = {
        {"ETag", tag}, {"Cache-Control", "no-cache"}, {"X-Content-Type-Options", "nosniff"}};
    return reply;
}

} // namespace kelvora::dashboard
