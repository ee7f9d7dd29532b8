#pragma once

#include "datasource/Database.h"

#include <functional>
#include <utility>

namespace kelvora::db {

// Whether a use of a held connection that fails tries once more on a new one.
enum class Reopen
{
    Never,
    // When the connection was held from an earlier use: the server may have
    // restarted since, and a new connection finds it again.
    Once
};

// A connection held open between uses for as long as its owner lives: the
// first use opens it, a failure closes it, and the next use opens it afresh.
class HeldConnection
{
public:
    // `prepare` runs on every opening, before the connection is first used.
    explicit HeldConnection(std::function<void(Connection&)> prepare = {});

    bool isOpen() const { return m_connection.isOpen(); }
    void close() { m_connection.close(); }

    // Runs `work` on the connection, opening it on `connectionString()` when
    // it is closed. A Failure closes the connection and is thrown on.
    template <typename Source, typename Work>
    auto use(const Source& connectionString, Work&& work, Reopen reopen = Reopen::Never)
        -> decltype(work(std::declval<Connection&>()))
    {
        const bool held = isOpen();
        try {
            return attempt(connectionString, work);
        } catch (const Failure&) {
            if (!held || reopen == Reopen::Never)
                throw;
        }
        return attempt(connectionString, work);
    }

private:
    template <typename Source, typename Work>
    auto attempt(const Source& connectionString, Work& work)
        -> decltype(work(std::declval<Connection&>()))
    {
        try {
            if (!isOpen())
                open(connectionString());
            return work(m_connection);
        } catch (const Failure&) {
            close();
            throw;
        }
    }
    void open(const QString& connectionString);

    Connection m_connection;
    std::function<void(Connection&)> m_prepare;
};

} // namespace kelvora::db
