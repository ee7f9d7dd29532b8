#include "dashboard/HttpServer.h"

#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace kelvora::dashboard {
namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    default:
        break;
    }
    // Any other is refused alike.
    return "OTHER";
}

} // namespace

bool HttpServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    Request asked;
    asked.method = methodName(request.method());
    asked.url = request.url();
    asked.headers = request.headers();
    const Reply reply = m_site.answer(asked);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    if (!reply.contentType.isEmpty())
        responder.writeHeader("Content-Type", reply.contentType);
    for (const auto& [name, value] : reply.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    if (asked.method == "HEAD")
        responder.writeBody(QByteArray());
    else
        responder.writeBody(reply.body);
    return true;
}

void HttpServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

bool parseListen(const QString& text, QString& address, quint16& port)
{
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    bool ok = false;
    const uint number = text.mid(colon + 1).toUInt(&ok);
    if (!ok || number == 0 || number > 65535 || QHostAddress(host).isNull())
        return false;
    address = host;
    port = quint16(number);
    return true;
}

} // namespace kelvora::dashboard
