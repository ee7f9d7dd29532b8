#pragma once

#include "dashboard/Site.h"

#include <QAbstractHttpServer>

namespace kelvora::dashboard {

// The site on a socket: every request goes to the site as it is, and its
// reply goes back with its length.
class HttpServer final : public QAbstractHttpServer
{
public:
    explicit HttpServer(Site& site) : m_site(site) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    Site& m_site;
};

// "ADDR:PORT" (an IPv6 address in brackets) into its parts; false when it
// is none.
bool parseListen(const QString& text, QString& address, quint16& port);

} // namespace kelvora::dashboard
