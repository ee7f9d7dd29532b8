/*
 * Answers one parsed HTTP request at a time, without touching sockets. answer() checks in order
 * the method, the Fetch Metadata origin and admission (the token, or a loopback Host when there is
 * no token), then sends "/" to page() and "/photo" to photo() and turns a Failure from the roster
 * into a 503. Every reply, refusals included, leaves through the same tail that appends the
 * Cross-Origin-Resource-Policy and nosniff headers. page() and photo() each take the current day
 * from the DaySource: without one, page() serves the self-refreshing waiting page and photo() a
 * plain 503. Photos come from the Thumbnails cache with an entity tag, so a browser that already
 * holds one gets a 304.
 */
#include "dashboard/Site.h"

#include "base/Failure.h"
#include "dashboard/DayPage.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace kelvora::dashboard {
namespace {

// Nothing outside the page itself: no outside scripts, styles, fonts or
// frames, and of scripts only the page's own.
QByteArray pagePolicy()
{
    // The policy is rebuilt on each call; script-src takes whatever scriptSource() returns,
    // 'unsafe-inline' is granted to styles only, and connect-src 'self' lets the page's own
    // fetches reach this server.
    return "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; script-src " +
           scriptSource() +
           "; connect-src 'self'; base-uri 'none'; form-action 'self'; frame-ancestors 'none'";
}

// Sent from a page of another origin (Fetch Metadata): an <img> or a fetch
// from some site the coordinator visits. Absent in old browsers and other
// clients; "none" when typed or bookmarked.
bool fromElsewhere(const Request& request)
{
    const QByteArray site = request.header("Sec-Fetch-Site").trimmed().toLower();
    // Trimmed and lower-cased first, so "Cross-Site" counts too; both "cross-site" and "same-site"
    // are refused, while an absent header passes on to the token check so that plain clients still
    // work.
    return !site.isEmpty() && site != "same-origin" && site != "none";
}

// The scheme is matched without case, as HTTP has it.
QByteArray bearerToken(const QByteArray& authorization)
{
    const QByteArray value = authorization.trimmed();
    // "Bearer " is 7 bytes with its space: "bearer t0k" yields "t0k", while a bare "Bearer" (6
    // bytes) or "Basic x" yields empty, which admitted() treats as no bearer.
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return {};
    // Trimming again accepts "Bearer   t0k " as "t0k".
    return value.mid(7).trimmed();
}

Reply plain(int status, const QString& text)
{
    // The header list stays empty here; answer() appends the headers shared by every reply.
    return {status, "text/plain; charset=utf-8", (text + QLatin1Char('\n')).toUtf8(), {}};
}

QString queryValue(const Request& request, const QString& key)
{
    // Fully decoded, so "id=S%201" arrives as "S 1"; a missing key gives an empty string, and for
    // a repeated key QUrlQuery returns the first value.
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

// Compares without stopping at the first difference.
bool sameSecret(const QByteArray& a, const QByteArray& b)
{
    // A length mismatch returns at once, so the timing shows only whether the lengths match.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    // Every byte pair is XORed into diff, so the loop always runs the full length whatever the
    // position of the first differing byte.
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool loopbackHost(const QByteArray& hostHeader)
{
    // "name:port", "[::1]:port" or a bare name.
    QString host = QString::fromLatin1(hostHeader).trimmed();
    // "[::1]:8470" keeps what lies between the brackets, "::1".
    if (host.startsWith(QLatin1Char('['))) {
        host = host.mid(1, host.indexOf(QLatin1Char(']')) - 1);
    } else if (const qsizetype colon = host.lastIndexOf(QLatin1Char(':')); colon >= 0) {
        host.truncate(colon);
    }
    // The name "localhost" is matched without case because QHostAddress does not parse names;
    // "evil.example" fails both tests and is refused.
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || isLoopback(host);
}

} // namespace

QByteArray Request::header(const QByteArray& name) const
{
    // The first header whose name matches without case wins, so "host" answers for "Host"; with no
    // match the result is empty.
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool isLoopback(const QString& address)
{
    const QHostAddress host(address);
    // A string that is no address, such as "localhost", gives a null QHostAddress and so false.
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
    // With no token the Host header alone decides; a client that names the server by an outside
    // name is refused.
    if (m_access.token.isEmpty())
        return loopbackHost(request.header("Host"));
    const QByteArray wanted = m_access.token.toUtf8();
    const QByteArray bearer = bearerToken(request.header("Authorization"));
    // The bearer header is tried before the query, and an empty bearer never reaches the
    // comparison.
    if (!bearer.isEmpty() && sameSecret(bearer, wanted))
        return true;
    // "?token=t0x" against "t0k" has the same length but different bytes and fails; a missing
    // query value is shorter than any non-empty token.
    return sameSecret(queryValue(request, QStringLiteral("token")).toUtf8(), wanted);
}

Reply Site::answer(const Request& request)
{
    // Every early return of the lambda, refusals included, still reaches the header appending
    // below.
    Reply reply = [&] {
        // The method is checked first, so a POST gets 405 even when it comes from elsewhere or
        // carries no token.
        if (request.method != "GET" && request.method != "HEAD") {
            Reply refused = plain(405, QStringLiteral("Only GET is answered."));
            refused.headers.append(std::pair<QByteArray, QByteArray>("Allow", "GET, HEAD"));
            return refused;
        }
        // Checked before admission, so a request marked cross-site is refused even when it carries
        // the right token.
        if (fromElsewhere(request))
            return plain(403, QStringLiteral("Not for other sites."));
        if (!admitted(request))
            return plain(403, QStringLiteral("A valid token is needed."));
        // Only the two routes can throw Failure; an unknown path reaches 404 only after admission,
        // so a caller without access learns nothing of the paths.
        try {
            const QString path = request.url.path();
            if (path == QLatin1String("/"))
                return page(request);
            if (path == QLatin1String("/photo"))
                return photo(request);
        } catch (const Failure& f) {
            // The roster or the storage is out of reach for now; the page's
            // next refresh tries again.
            return plain(503, QStringLiteral("The roster could not be read: ") + f.description());
        }
        return plain(404, QStringLiteral("Not found."));
    }();
    using Header = std::pair<QByteArray, QByteArray>;
    reply.headers.append(Header("Cross-Origin-Resource-Policy", "same-origin"));
    reply.headers.append(Header("X-Content-Type-Options", "nosniff"));
    return reply;
}

Reply Site::waiting() const
{
    // The same 5 seconds go to the renderer and to Retry-After; the 503 status marks the page as
    // not yet the day.
    Reply reply{503, "text/html; charset=utf-8", renderWaitingPage(m_days.waitingFor(), 5), {}};
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Retry-After", "5"},
                     {"Content-Security-Policy", pagePolicy()}};
    return reply;
}

Reply Site::page(const Request& request)
{
    // Holding the shared pointer keeps this day alive for the whole render, even if m_days
    // replaces it meanwhile.
    const std::shared_ptr<const PictureDay> day = m_days.day();
    if (!day)
        return waiting();
    PageView view;
    view.group = queryValue(request, QStringLiteral("group"));
    // toInt() gives 0 for a missing or non-numeric value, so the page number is at least 1.
    view.page = qMax(1, queryValue(request, QStringLiteral("page")).toInt());
    view.barPage = qMax(0, queryValue(request, QStringLiteral("bars")).toInt());
    // The token travels into the rendered links, so following a link keeps access.
    view.token = m_access.token;
    Reply reply{200, "text/html; charset=utf-8", renderDayPage(*day, view), {}};
    reply.headers = {{"Cache-Control", "no-store"},
                     {"Content-Security-Policy", pagePolicy()},
                     {"Referrer-Policy", "no-referrer"}};
    return reply;
}

Reply Site::photo(const Request& request)
{
    const std::shared_ptr<const PictureDay> day = m_days.day();
    if (!day)
        return plain(503, m_days.waitingFor());
    const QString index = queryValue(request, QStringLiteral("id"));
    // of() can throw Failure when the roster cannot be read; answer() turns that into 503.
    const std::optional<Thumbnail> thumbnail = m_thumbnails.of(day->settings(), index);
    if (!thumbnail)
        return plain(404, QStringLiteral("No such photo."));
    const QByteArray tag = '"' + thumbnail->version + '"';
    Reply reply{200, "image/jpeg", thumbnail->jpeg, {}};
    // An exact byte match only: a tag list or a weak "W/" tag falls through to the full 200.
    if (request.header("If-None-Match") == tag)
        reply = {304, {}, {}, {}};
    reply.headers = {{"ETag", tag}, {"Cache-Control", "no-cache"}};
    return reply;
}

} // namespace kelvora::dashboard
