/*
 * Wraps libmicrohttpd, which parses HTTP on its internal polling thread, with connection
 * accounting of its own. Each socket gets a Link: opened creates it and closed frees it, both
 * through the library's connection notifications. respond marks a link busy once its head is
 * whole, and answered marks it idle again with a fresh time. opened enforces the per-client and
 * total limits by shutting down the oldest idle link. A watcher thread shuts down links whose next
 * head has not arrived within requestHead. The list and every Link field are guarded by m_mutex,
 * and a shed link stays listed until the library reports it closed.
 */
#include "dashboard/HttpServer.h"

#include <QUrlQuery>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstring>

namespace kelvora::dashboard {

using SteadyClock = std::chrono::steady_clock;

// Per-socket record owned by m_links and reached from the library through the connection's socket
// context; `at` lets closed erase it without a search.
struct HttpServer::Link
{
    int fd = -1;
    QByteArray client;             // the peer's address, without its port
    SteadyClock::time_point since; // opened, or its last answer went out
    bool busy = false;             // a whole request head is being answered
    bool shed = false;             // closed by us; the library has yet to notice
    std::list<Link*>::iterator at;
};

namespace {

// Gives the peer's IP as text for per-client counting; with no address info, or an unknown family,
// it is empty, and all such peers are counted as one client.
QByteArray peerAddress(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* address = info->client_addr;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    return QByteArray(text);
}

// Whether the client's next bytes already wait to be read: such a link is
// about to be answered, not idle.
bool hasPending(int fd)
{
    int pending = 0;
    // FIONREAD reports the bytes queued for reading; a failing call counts as nothing pending.
    return ::ioctl(fd, FIONREAD, &pending) == 0 && pending > 0;
}

MHD_Result collectHeader(void* into, MHD_ValueKind, const char* key, const char* value)
{
    // A header without a value is kept with an empty one.
    static_cast<Request*>(into)->headers.append({QByteArray(key), QByteArray(value ? value : "")});
    return MHD_YES;
}

MHD_Result collectArgument(void* into, MHD_ValueKind, const char* key, const char* value)
{
    static_cast<QUrlQuery*>(into)->addQueryItem(QString::fromUtf8(key),
                                                QString::fromUtf8(value ? value : ""));
    return MHD_YES;
}

MHD_Result sendReply(MHD_Connection* connection, const Reply& reply, bool close)
{
    // MUST_COPY makes the library copy the body, so the Reply may go once this returns; the
    // response is released right after queueing, because the queued answer holds its own
    // reference.
    MHD_Response* response = MHD_create_response_from_buffer(
        size_t(reply.body.size()), const_cast<char*>(reply.body.constData()),
        MHD_RESPMEM_MUST_COPY);
    if (!response)
        return MHD_NO;
    if (!reply.contentType.isEmpty())
        MHD_add_response_header(response, "Content-Type", reply.contentType.constData());
    for (const auto& [name, value] : reply.headers)
        MHD_add_response_header(response, name.constData(), value.constData());
    if (close)
        MHD_add_response_header(response, "Connection", "close");
    const MHD_Result queued = MHD_queue_response(connection, unsigned(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

HttpServer::Link* linkOf(MHD_Connection* connection)
{
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    // Null while the connection has no Link, for instance after closed cleared the context.
    return info ? static_cast<HttpServer::Link*>(info->socket_context) : nullptr;
}

void onConnection(void* server, MHD_Connection* connection, void** context,
                  MHD_ConnectionNotificationCode code)
{
    auto* self = static_cast<HttpServer*>(server);
    // Every notification other than STARTED is handled as the close.
    if (code == MHD_CONNECTION_NOTIFY_STARTED)
        self->opened(connection, context);
    else
        self->closed(context);
}

void onCompleted(void* server, MHD_Connection* connection, void**, MHD_RequestTerminationCode)
{
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info)
        static_cast<HttpServer*>(server)->answered(const_cast<void**>(&info->socket_context));
}

MHD_Result onRequest(void* server, MHD_Connection* connection, const char* url, const char* method,
                     const char*, const char*, size_t* uploadSize, void** requestContext)
{
    return static_cast<HttpServer*>(server)->respond(connection, url, method, uploadSize,
                                                     requestContext) == MHD_YES
               ? MHD_YES
               : MHD_NO;
}

} // namespace

HttpServer::HttpServer(Handler handler, ServerLimits limits)
    : m_handler(std::move(handler)), m_limits(limits)
{
}

HttpServer::~HttpServer()
{
    // Stopping the daemon first ends its thread, and with it the callbacks, before the watcher is
    // stopped and the links are deleted.
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_wake.notify_all();
    }
    if (m_watcher.joinable())
        m_watcher.join();
    for (Link* link : m_links)
        delete link;
}

bool HttpServer::listen(const QHostAddress& address, quint16 port)
{
    sockaddr_storage where{};
    // The library polls with epoll on its own thread, and each callback in this file runs there.
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL;
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&where);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        flags |= MHD_USE_IPv6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&where);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
    }
    // The head is read into the connection's memory, which holds the answer's
    // headers too.
    // The library's own count is a backstop: links we shed are counted
    // until it notices them closed.
    m_daemon =
        MHD_start_daemon(flags, port, nullptr, nullptr, &onRequest, this, MHD_OPTION_SOCK_ADDR,
                         &where, MHD_OPTION_CONNECTION_LIMIT, unsigned(2 * m_limits.connections),
                         MHD_OPTION_CONNECTION_TIMEOUT, unsigned(m_limits.idle.count()),
                         MHD_OPTION_CONNECTION_MEMORY_LIMIT, size_t(m_limits.headBytes + 4 * 1024),
                         MHD_OPTION_NOTIFY_CONNECTION, &onConnection, this,
                         MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, this, MHD_OPTION_END);
    // Without a daemon no watcher starts, and the destructor finds nothing to stop.
    if (!m_daemon)
        return false;
    const MHD_DaemonInfo* info = MHD_get_daemon_info(m_daemon, MHD_DAEMON_INFO_BIND_PORT);
    // With port 0 a free port is taken, so the bound port is read back; the asked port is the
    // fallback.
    m_port = info ? info->port : port;
    m_watcher = std::thread([this] { watchHeads(); });
    return true;
}

int HttpServer::connections() const
{
    const std::lock_guard lock(m_mutex);
    int open = 0;
    for (const Link* link : m_links)
        open += link->shed ? 0 : 1;
    return open;
}

void HttpServer::opened(MHD_Connection* connection, void** context)
{
    auto* link = new Link;
    const MHD_ConnectionInfo* fd =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    link->fd = fd ? fd->connect_fd : -1;
    link->client = peerAddress(connection);
    link->since = SteadyClock::now();
    *context = link;
    const std::lock_guard lock(m_mutex);
    // Appended at the end, so m_links stays ordered by opening time, oldest first.
    link->at = m_links.insert(m_links.end(), link);
    int total = 0;
    int fromClient = 0;
    // The count includes the new link: with perClient 64, the 65th socket from one address makes
    // one of that address's links be shed.
    for (const Link* other : m_links) {
        if (other->shed)
            continue;
        ++total;
        fromClient += other->client == link->client ? 1 : 0;
    }
    // Room is made by closing the oldest idle links, so that a client that
    // holds many never locks out one that asks now.
    if (fromClient > m_limits.perClient)
        shedOldest(link->client, link);
    else if (total > m_limits.connections)
        shedOldest({}, link);
    // Wakes the watcher if it was asleep with no links.
    m_wake.notify_all();
}

void HttpServer::shedOldest(const QByteArray& client, const Link* keep)
{
    // Oldest first: the first candidate that is neither busy nor has bytes waiting is shed; if
    // every candidate is busy or has input, the oldest candidate is shed; with no candidate at
    // all, the new link itself is refused.
    Link* victim = nullptr;
    for (Link* other : m_links) {
        if (other == keep || other->shed || (!client.isEmpty() && other->client != client))
            continue;
        if (!other->busy && !hasPending(other->fd)) {
            victim = other;
            break;
        }
        if (!victim)
            victim = other;
    }
    if (!victim)
        victim = const_cast<Link*>(keep);
    victim->shed = true;
    // The library sees the end at its next turn and closes the socket; it
    // tells us before it does, under the same lock, so the number is ours.
    ::shutdown(victim->fd, SHUT_RDWR);
}

void HttpServer::closed(void** context)
{
    auto* link = static_cast<Link*>(*context);
    if (!link)
        return;
    *context = nullptr;
    // The Link is erased and deleted under the lock, so the watcher never walks a freed one.
    const std::lock_guard lock(m_mutex);
    m_links.erase(link->at);
    delete link;
}

void HttpServer::answered(void** context)
{
    auto* link = static_cast<Link*>(*context);
    if (!link)
        return;
    const std::lock_guard lock(m_mutex);
    // Restarting `since` gives the next head on a kept connection a full requestHead window.
    link->busy = false;
    link->since = SteadyClock::now();
}

void HttpServer::watchHeads()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Asleep while nobody is connected.
        if (m_links.empty()) {
            m_wake.wait(lock, [this] { return m_stopping || !m_links.empty(); });
            continue;
        }
        // Checks about once a second, so with requestHead 15 s a link silent since t = 0 is shut
        // between 15 and 16 s.
        m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stopping; });
        const SteadyClock::time_point late = SteadyClock::now() - m_limits.requestHead;
        for (Link* link : m_links) {
            // Busy links are being answered and are not timed here.
            if (!link->busy && !link->shed && link->since < late) {
                link->shed = true;
                ::shutdown(link->fd, SHUT_RDWR);
            }
        }
    }
}

int HttpServer::respond(MHD_Connection* connection, const char* url, const char* method,
                        size_t* uploadSize, void** requestContext)
{
    Link* link = linkOf(connection);
    // The library calls this again for each body chunk and once at the end with the same request
    // context; a non-null context marks those later calls.
    if (!*requestContext) {
        // The head is whole: from here on the link is being answered.
        *requestContext = connection;
        if (link) {
            const std::lock_guard lock(m_mutex);
            link->busy = true;
        }
        const char* length =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Content-Length");
        const bool chunked =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Transfer-Encoding");
        // A Content-Length that does not parse as a number reads as 0.
        const qint64 declared = length ? QByteArray(length).toLongLong() : 0;
        // A chunked body has no size up front, so it is refused; with bodyBytes 64, a
        // Content-Length of 65 gets 413.
        if (chunked || declared < 0 || declared > m_limits.bodyBytes) {
            // Answered before a byte of the body is read; the library then
            // closes the connection rather than read on.
            return sendReply(connection, {413, "text/plain", "Request body too large.\n", {}},
                             true);
        }
        const bool get = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
        // A GET or HEAD with a small body is not answered yet, so the library reads the body in
        // the calls that follow; other methods are answered now and closed.
        if (declared > 0 && get)
            return MHD_YES; // the stray bytes come next, and are dropped
    } else if (*uploadSize > 0) {
        *uploadSize = 0;
        // Zeroing uploadSize marks the chunk as consumed and dropped; the final call, with nothing
        // left, falls through to answer.
        return MHD_YES;
    }
    Request request;
    request.method = method;
    QUrlQuery query;
    // Query arguments are taken as the library parsed them and are rebuilt into the request URL.
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &collectArgument, &query);
    request.url.setPath(QString::fromUtf8(url));
    request.url.setQuery(query);
    MHD_get_connection_values(connection, MHD_HEADER_KIND, &collectHeader, &request);
    const Reply reply = m_handler(request);
    // A refused method may have a body on its way: answer and close.
    return sendReply(connection, reply, request.method != "GET" && request.method != "HEAD");
}

bool parseListen(const QString& text, QString& address, quint16& port)
{
    // The last colon splits host from port, so an IPv6 address keeps its own colons: "[::1]:8080"
    // gives "::1" and 8080, while ":80" has an empty host and fails.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    // Port 0 is refused here, and the host must parse as an address, not a name.
    if (!ok || number == 0 || number > 65535 || QHostAddress(host).isNull())
        return false;
    address = host;
    port = quint16(number);
    return true;
}

} // namespace kelvora::dashboard
