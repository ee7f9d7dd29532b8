#pragma once

// Codes on student and staff cards: read from the live picture or typed by a
// scanner, and the roster record a code names.

#include "capture/PictureWorker.h"
#include "settings/AppSettings.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

namespace kelvora {

namespace db {
class RecordSet;
}

// The text of the first barcode or QR code found on the picture; empty when
// there is none.
QString readCardCode(const QImage& picture);

// Reads codes from the live picture on a worker thread of its own. A picture
// is taken only while the worker is free: the one looked at is always the
// newest, and none wait in a queue. Each code read goes to `found` on the
// thread that made the reader, never after the reader is gone.
class CardCodeReader
{
public:
    explicit CardCodeReader(std::function<void(const QString&)> found);

    // Returns whether the picture was taken.
    bool offer(const QImage& picture);

private:
    std::function<void(const QString&)> m_found;
    QObject m_delivery; // codes waiting for the owner's thread go with it
    PictureWorker m_worker{QStringLiteral("card codes")}; // stops first
};

// Lets a code through once while its card stays in front of the camera: the
// same code seen again less than `holdMs` after its last sighting is held
// back. Times come from the clock seam.
class RepeatedCodeFilter
{
public:
    explicit RepeatedCodeFilter(qint64 holdMs = 3000) : m_holdMs(holdMs) {}
    bool fresh(const QString& code);

private:
    qint64 m_holdMs;
    QString m_last;
    QDateTime m_seen;
};

// What looking a code up in the roster came to.
enum class CodeLookup
{
    Found,
    NotInRoster,
    NotInResult, // in the roster, but not among the rows the column holds
    Failed,      // the query failed; RunSql has shown why
};

// The index value the roster keeps for `code`, by one query with the code
// bound: Found with `stored` set, NotInRoster or Failed.
CodeLookup findIndexValue(const AppSettings& s, const QString& code, QString& stored);

// The position of the row whose index field (the first column) reads
// `value`, or -1; the rows are left where they were.
qsizetype rowOfIndexValue(db::RecordSet& rows, const QString& value);

// The hint line's text for a code that was not found; empty for Found and
// Failed.
QString lookupMessage(CodeLookup result, const QString& code);

} // namespace kelvora
