/*
 * Keeps a query's rows as one flat vector of cells, row after row, and walks them with a position
 * from -1 (BOF) up to the row count (EOF). When the engine supplies a row loader, rows are filled
 * lazily on first access. Edits are staged in memory: setValue snapshots the row and marks changed
 * fields, addNew appends a blank row, and update (or any move away) writes them back through the
 * engine as INSERT or UPDATE. An update finds its row by primary key or by every comparable
 * original value, and demands that exactly one row change, inside a transaction when the engine
 * can begin one.
 */
#include "datasource/RecordSet.h"

#include "datasource/Engine.h"
#include "datasource/SqlScan.h"

#include <algorithm>

namespace kelvora::db {
namespace {

// Source name given to DatabaseError for failures raised here rather than by the driver.
const QString kLayer = QStringLiteral("Kelvora");

// Types kept out of the fallback WHERE clause built by keyColumns: binary, floating-point, date
// and time values, and untyped columns. All other types are matched by equality.
bool comparable(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::QByteArray:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::UnknownType:
        return false;
    default:
        return true;
    }
}

} // namespace

// The position starts at 0, so a non-empty record set begins on its first record.
RecordSet::RecordSet(std::shared_ptr<detail::Engine> engine, detail::ResultData&& data,
                     std::optional<QString> baseTable, CursorLocation location)
    : m_engine(std::move(engine)), m_cells(std::move(data.cells)), m_loader(std::move(data.loader)),
      m_rows(data.rows), m_position(0), m_baseTable(std::move(baseTable)), m_location(location)
{
    // Only lazily loaded results track which rows were read; m_cells must already hold rows ×
    // columns slots for the loader to fill.
    if (m_loader)
        m_loaded.assign(size_t(m_rows), false);
    m_columns.reserve(size_t(data.columns.size()));
    for (const detail::ResultColumn& c : data.columns)
        m_columns.push_back({c.name, c.type});
}

RecordSet::~RecordSet() = default;

bool RecordSet::bof() const
{
    // An empty set is at BOF and EOF at once; otherwise BOF means a position below 0.
    return m_rows == 0 || m_position < 0;
}

bool RecordSet::eof() const
{
    return m_rows == 0 || m_position >= m_rows;
}

void RecordSet::moveFirst()
{
    leaveRecord();
    m_position = 0;
}

void RecordSet::moveLast()
{
    leaveRecord();
    // On an empty set the position stays 0, which bof() and eof() both report as true.
    m_position = m_rows > 0 ? m_rows - 1 : 0;
}

void RecordSet::moveNext()
{
    if (eof())
        throw Failure(QStringLiteral("No current record: the position is already after the "
                                     "last record."),
                      ErrorNumber::NoCurrentRecord);
    // The pending edit is written before the position changes, so if update throws the record
    // stays current.
    leaveRecord();
    ++m_position;
}

void RecordSet::movePrevious()
{
    if (bof())
        throw Failure(QStringLiteral("No current record: the position is already before the "
                                     "first record."),
                      ErrorNumber::NoCurrentRecord);
    leaveRecord();
    --m_position;
}

// Offsets count from the first record. On a five-row set, -3 gives BOF (-1), 2 gives record 2, and
// 9 is clamped to 5, which is EOF.
void RecordSet::move(qsizetype offset)
{
    leaveRecord();
    if (m_rows == 0)
        m_position = 0;
    else if (offset < 0)
        m_position = -1;
    else
        m_position = qMin(offset, m_rows);
}

QString RecordSet::fieldName(int field) const
{
    return m_columns[size_t(requireField(field))].name;
}

QMetaType RecordSet::fieldType(int field) const
{
    return m_columns[size_t(requireField(field))].type;
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return int(i);
    }
    // The exact pass comes first, so among names differing only in case the exact one wins.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int RecordSet::requireField(int field) const
{
    if (field < 0 || size_t(field) >= m_columns.size())
        throw Failure(QStringLiteral("The record set has no field number %1.").arg(field),
                      ErrorNumber::ItemNotFound);
    return field;
}

int RecordSet::requireField(const QString& field) const
{
    const int index = fieldIndex(field);
    if (index < 0)
        throw Failure(QStringLiteral("The record set has no field named “%1”.").arg(field),
                      ErrorNumber::ItemNotFound);
    return index;
}

void RecordSet::requireRecord() const
{
    if (bof() || eof())
        throw Failure(QStringLiteral("No current record: the position is before the first or "
                                     "after the last record."),
                      ErrorNumber::NoCurrentRecord);
}

// Fills a row at most once. Rows beyond m_loaded, such as rows added by addNew, are left as they
// are, and so is every row when there is no loader. The flag is set only after load returns, so a
// throwing load is tried again on the next access.
void RecordSet::loadRow(qsizetype row) const
{
    if (!m_loader || size_t(row) >= m_loaded.size() || m_loaded[size_t(row)])
        return;
    m_loader->load(row, m_cells.data() + size_t(row) * m_columns.size());
    m_loaded[size_t(row)] = true;
}

// Cells are row-major: with 4 columns, row 2 field 1 is index 2·4+1 = 9.
QVariant& RecordSet::cell(qsizetype row, int field)
{
    loadRow(row);
    return m_cells[size_t(row) * m_columns.size() + size_t(field)];
}

const QVariant& RecordSet::cell(qsizetype row, int field) const
{
    loadRow(row);
    return m_cells[size_t(row) * m_columns.size() + size_t(field)];
}

QVariant RecordSet::value(int field) const
{
    requireField(field);
    requireRecord();
    return cell(m_position, field);
}

QVariant RecordSet::value(const QString& field) const
{
    return value(requireField(field));
}

void RecordSet::setValue(int field, const QVariant& value)
{
    requireField(field);
    requireRecord();
    // Only the first change to a record takes the snapshot, so m_original keeps the values as read
    // for the WHERE clause and for cancelUpdate.
    if (m_edit == Edit::None) {
        loadRow(m_position);
        m_edit = Edit::Changed;
        m_original.assign(m_cells.begin() + m_position * qsizetype(m_columns.size()),
                          m_cells.begin() + (m_position + 1) * qsizetype(m_columns.size()));
        m_changed.assign(m_columns.size(), false);
    }
    const QMetaType type = m_columns[size_t(field)].type;
    // An invalid value becomes a null of the column's type when that type is known; untyped
    // columns keep the invalid value.
    cell(m_position, field) = value.isValid() || !type.isValid() ? value : QVariant(type);
    m_changed[size_t(field)] = true;
}

void RecordSet::setValue(const QString& field, const QVariant& value)
{
    setValue(requireField(field), value);
}

void RecordSet::leaveRecord()
{
    if (m_edit != Edit::None)
        update();
}

// No field counts as changed yet, so a new record saved untouched is inserted with DEFAULT VALUES.
void RecordSet::addNew()
{
    leaveRecord();
    for (const Column& c : m_columns)
        m_cells.push_back(c.type.isValid() ? QVariant(c.type) : QVariant());
    ++m_rows;
    m_position = m_rows - 1;
    m_edit = Edit::New;
    m_original.clear();
    m_changed.assign(m_columns.size(), false);
}

void RecordSet::cancelUpdate()
{
    // A new record is always the last row, so dropping the final column-count cells removes it;
    // the position then falls to the new last row.
    if (m_edit == Edit::New) {
        m_cells.resize(m_cells.size() - m_columns.size());
        --m_rows;
        m_position = m_rows > 0 ? m_rows - 1 : 0;
    } else if (m_edit == Edit::Changed) {
        std::copy(m_original.begin(), m_original.end(),
                  m_cells.begin() + m_position * qsizetype(m_columns.size()));
    }
    m_edit = Edit::None;
    m_original.clear();
    m_changed.clear();
}

void RecordSet::requireWritable() const
{
    if (m_engine->readOnly())
        throw DatabaseError(QList<DbError>{m_engine->readOnlyError()});
    if (!m_baseTable)
        throw DatabaseError(QStringLiteral("This record set cannot be written back: it does not "
                                           "read a single table."),
                            kLayer);
}

// The edit state is cleared only after the write succeeds, so a thrown DatabaseError leaves the
// edit pending for another update or cancelUpdate.
void RecordSet::update()
{
    if (m_edit == Edit::None)
        return;
    requireWritable();
    if (m_edit == Edit::New)
        insertRow();
    else
        updateRow();
    m_edit = Edit::None;
    m_original.clear();
    m_changed.clear();
}

bool RecordSet::updateUnlessChanged(const QString& field)
{
    const int guard = fieldIndex(field);
    // New records and unknown guard fields are refused; the guard needs an original value to
    // compare.
    if (m_edit != Edit::Changed || guard < 0)
        throw DatabaseError(QStringLiteral("Only a changed record with that field can be "
                                           "written back on that condition."),
                            kLayer);
    requireWritable();
    // On false the edit stays pending as Changed, with its snapshot.
    if (!updateRow(guard))
        return false;
    m_edit = Edit::None;
    m_original.clear();
    m_changed.clear();
    return true;
}

void RecordSet::insertRow()
{
    const SqlDialect dialect = m_engine->dialect();
    QStringList names;
    QStringList markers;
    QVariantList values;
    // Only fields set since addNew are named, leaving the others to the table's defaults.
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i])
            continue;
        names.append(dialect.quote(m_columns[i].name));
        markers.append(QStringLiteral("?"));
        values.append(cell(m_position, int(i)));
    }
    // The base table text goes into the statement as held, while column names are quoted through
    // the dialect.
    const QString sql = names.isEmpty()
                            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(*m_baseTable)
                            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(*m_baseTable, names.join(QStringLiteral(", ")),
                                       markers.join(QStringLiteral(", ")));
    m_engine->execute(sql, values);
}

std::vector<int> RecordSet::keyColumns(const std::vector<QVariant>& record) const
{
    // The record is found by its primary key when the record set holds all of
    // it, otherwise by every comparable value it had when it was read.
    std::vector<int> where;
    QStringList key;
    if (m_baseTable) {
        try {
            // Failing to read the key is treated like having none: the comparable columns are used
            // instead.
            key = m_engine->knownPrimaryKey(detail::bareName(*m_baseTable));
        } catch (const DatabaseError&) {
            key.clear();
        }
    }
    for (const QString& k : key) {
        const int found = fieldIndex(k);
        // A key column missing from the set, or null in the record, drops the whole key rather
        // than matching on part of it.
        if (found < 0 || record[size_t(found)].isNull()) {
            where.clear();
            break;
        }
        where.push_back(found);
    }
    if (where.empty()) {
        for (size_t i = 0; i < m_columns.size(); ++i) {
            if (comparable(m_columns[i].type))
                where.push_back(int(i));
        }
    }
    // For example, a record set whose fields are all doubles or dates cannot be written back.
    if (where.empty())
        throw DatabaseError(QStringLiteral("This record set cannot be written back: none of its "
                                           "fields identifies the record."),
                            kLayer);
    return where;
}

RecordKey RecordSet::currentKey() const
{
    // The values used are the current cells, which include edits in progress, not the values as
    // read.
    requireRecord();
    std::vector<QVariant> record;
    for (int i = 0; i < fieldCount(); ++i)
        record.push_back(cell(m_position, i));
    RecordKey key;
    for (int i : keyColumns(record)) {
        key.fields.append(m_columns[size_t(i)].name);
        key.values.append(record[size_t(i)]);
    }
    return key;
}

bool RecordSet::updateRow(int guard)
{
    const SqlDialect dialect = m_engine->dialect();
    QStringList sets;
    QVariantList values;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (!m_changed[i])
            continue;
        sets.append(dialect.quote(m_columns[i].name) + QStringLiteral(" = ?"));
        values.append(cell(m_position, int(i)));
    }
    // A Changed record whose fields were all reset still counts as written, without touching the
    // source.
    if (sets.isEmpty())
        return true;

    // The WHERE clause uses the values as first read, so a row someone else changed meanwhile no
    // longer matches.
    std::vector<int> where = keyColumns(m_original);
    if (guard >= 0 && std::find(where.begin(), where.end(), guard) == where.end())
        where.push_back(guard);
    QStringList conditions;
    QVariantList keyValues;
    for (int i : where) {
        const QString name = dialect.quote(m_columns[size_t(i)].name);
        // Null originals become IS NULL with no bound value, so keyValues can be shorter than the
        // list of WHERE columns.
        if (m_original[size_t(i)].isNull()) {
            conditions.append(name + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(name + QStringLiteral(" = ?"));
            keyValues.append(m_original[size_t(i)]);
        }
    }
    const QString condition = conditions.join(QStringLiteral(" AND "));
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                            .arg(*m_baseTable, sets.join(QStringLiteral(", ")), condition);
    // Bound values follow the placeholders: SET values first, then WHERE values.
    values.append(keyValues);

    // Exactly one record may change; anything else is undone.
    bool transaction = true;
    try {
        m_engine->begin();
    } catch (const DatabaseError&) {
        transaction = false;
    }
    // Without a transaction the UPDATE cannot be undone, so a COUNT with the same condition must
    // show exactly one row first.
    if (!transaction) {
        const detail::ResultData count = m_engine->query(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(*m_baseTable, condition),
            keyValues);
        // An empty count result reads as -1 and so fails the exactly-one check.
        const qint64 found = count.cells.empty() ? -1 : count.cells.front().toLongLong();
        if (found == 0 && guard >= 0)
            return false;
        if (found != 1)
            throw DatabaseError(QStringLiteral("The record could not be written back: it was "
                                               "changed or removed since it was read, or it is "
                                               "not the only one with its values."),
                                kLayer);
    }
    try {
        const qint64 changed = m_engine->execute(sql, values);
        // Zero rows with a guard means the guarded value or the record changed; the transaction is
        // undone and false returned.
        if (changed == 0 && guard >= 0) {
            if (transaction)
                m_engine->rollback();
            return false;
        }
        if (changed == 0 || changed > 1)
            throw DatabaseError(QStringLiteral("The record could not be written back: it was "
                                               "changed or removed since it was read, or it is "
                                               "not the only one with its values."),
                                kLayer);
        if (transaction)
            m_engine->commit();
    } catch (...) {
        if (transaction)
            m_engine->rollback();
        throw;
    }
    return true;
}

std::unique_ptr<RecordSet> openRecordByKey(Connection& connection, const QString& table,
                                           const QStringList& fields, const RecordKey& key)
{
    SqlStatement sql(QStringLiteral("SELECT "));
    // Field and table names go through SqlStatement's name handling, and key values through
    // value() rather than as text.
    sql.names(fields).text(QStringLiteral(" FROM ")).name(table);
    for (int i = 0; i < key.fields.size(); ++i) {
        sql.text(i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")).name(key.fields[i]);
        if (key.values[i].isNull())
            sql.text(QStringLiteral(" IS NULL"));
        else
            sql.text(QStringLiteral(" = ")).value(key.values[i]);
    }
    std::unique_ptr<RecordSet> one = connection.openRecordSet(sql);
    // A count other than one means the key no longer finds a single record.
    if (one->recordCount() != 1)
        throw DatabaseError(QStringLiteral("The record was changed or removed since it was "
                                           "read, or it is not the only one with its values."),
                            kLayer);
    one->moveFirst();
    return one;
}

} // namespace kelvora::db
