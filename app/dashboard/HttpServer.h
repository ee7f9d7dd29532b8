#pragma once

#include "dashboard/Site.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

struct MHD_Daemon;
struct MHD_Connection;

namespace kelvora::dashboard {

// What one client may cost the server. Whatever a client sends, the server
// holds at most `connections` sockets (the oldest idle ones are closed to
// make room) and never reads more than the head and `bodyBytes` of a request.
struct ServerLimits
{
    int connections = 256; // kept open at once, all clients together
    int perClient = 64;    // kept open at once from one address
    // A connection that sends or takes nothing for this long is closed.
    std::chrono::seconds idle{20};
    // A request's head must be whole this long after the connection opened
    // or its previous answer went out, however slowly it trickles in. Longer
    // than the page's own refresh, so that a browser's kept connection stays.
    std::chrono::seconds requestHead{15};
    // Request line and headers together.
    size_t headBytes = 16 * 1024;
    // The page takes no body; a few stray bytes are read and ignored, more
    // are refused with 413 before any is read.
    qint64 bodyBytes = 64;
};

// The site on a socket, through libmicrohttpd on a thread of its own: the
// HTTP parsing is the library's, the limits are ours. Answers are made on
// that thread, one at a time.
class HttpServer final
{
public:
    using Handler = std::function<Reply(const Request&)>;
    explicit HttpServer(Handler handler, ServerLimits limits = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Starts serving; port 0 takes a free one. False when it cannot listen.
    bool listen(const QHostAddress& address, quint16 port);
    quint16 port() const { return m_port; }
    // Connections held now.
    int connections() const;

    // Library callbacks; not for use elsewhere.
    struct Link;
    void opened(MHD_Connection* connection, void** context);
    void closed(void** context);
    void answered(void** context);
    int respond(MHD_Connection* connection, const char* url, const char* method, size_t* uploadSize,
                void** requestContext);

private:
    void watchHeads();
    // Closes the oldest idle link of `client` (all clients when empty) but
    // not `keep`. Called with m_mutex held.
    void shedOldest(const QByteArray& client, const Link* keep);

    Handler m_handler;
    ServerLimits m_limits;
    MHD_Daemon* m_daemon = nullptr;
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::list<Link*> m_links; // oldest first
    bool m_stopping = false;
    std::thread m_watcher;
};

// "ADDR:PORT" (an IPv6 address in brackets) into its parts; false when it
// is none.
bool parseListen(const QString& text, QString& address, quint16& port);

} // namespace kelvora::dashboard
