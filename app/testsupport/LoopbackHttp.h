#pragma once

// A raw HTTP client for the tests and benchmarks of the coordinator's page:
// plain sockets, so that a test can do what no well-behaved client does.
// Only ever to 127.0.0.1.

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelvora::test {

// A socket connected to the port on 127.0.0.1; -1 when refused. A blocking
// one waits at most `seconds` for each read or write.
inline int connectLoopback(quint16 port, bool blocking = true, int seconds = 10)
{
    const int fd =
        ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return -1;
    // Before connecting: the connect waits no longer than a write.
    const timeval wait{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything the server sends until it closes (or goes quiet past the time-out).
inline QByteArray readAll(int fd)
{
    QByteArray answer;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, n);
    }
    return answer;
}

inline QByteArray ask(quint16 port, const QByteArray& request, int seconds = 10)
{
    const int fd = connectLoopback(port, true, seconds);
    if (fd < 0)
        return {};
    ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    QByteArray answer = readAll(fd);
    ::close(fd);
    return answer;
}

inline int statusOf(const QByteArray& answer)
{
    return answer.startsWith("HTTP/1.") ? answer.mid(9, 3).toInt() : 0;
}

} // namespace kelvora::test
