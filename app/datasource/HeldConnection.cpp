/*
 * Opens the connection and then runs the preparation, so a Failure from either reaches attempt(),
 * which closes the connection.
 */
#include "datasource/HeldConnection.h"

namespace kelvora::db {

HeldConnection::HeldConnection(std::function<void(Connection&)> prepare)
    : m_prepare(std::move(prepare))
{
}

void HeldConnection::open(const QString& connectionString)
{
    m_connection.open(connectionString);
    if (m_prepare)
        m_prepare(m_connection);
}

} // namespace kelvora::db
