#pragma once

#include <QString>

namespace kelvora {

// A short record of the failures the operator was shown, for whoever looks
// after the station: data/Station.log in the station folder, one line each,
// the older half kept as Station.log.1 once the file grows past its limit.
// Passwords are masked. Writing never fails loudly: a station that cannot
// log still runs.
void logStationEvent(const QString& text);

// The log's path in the station folder in force.
QString stationLogPath();

// `text` with every password of a connection string or setting masked.
QString withoutSecrets(QString text);

} // namespace kelvora
