#pragma once

#include "datasource/Database.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace kelvora::db {

namespace detail {
struct ResultData;
class RowLoader;
} // namespace detail

// What finds one record of a table again: field names and the values they
// held (a null value is matched with IS NULL).
struct RecordKey
{
    QStringList fields;
    QVariantList values;
};

// All rows of one query, held in memory, with a current position. The count
// is exact and moving to any record costs nothing. Some sources read a row's
// values only when it is first used (a roster never reads rows nobody looks
// at); that reading can throw DatabaseError. The connection the rows
// came from stays open while the record set lives, so that changes can be
// written back: a record set on a single table takes new and changed rows.
//
// Positions: 0 … recordCount() − 1 are records; BOF lies before the first,
// EOF after the last; an empty record set is at BOF and EOF at once.
// Reading or writing a field at BOF or EOF throws Failure.
class RecordSet
{
public:
    // Built by Connection::openRecordSet.
    RecordSet(std::shared_ptr<detail::Engine> engine, detail::ResultData&& data,
              std::optional<QString> baseTable, CursorLocation location);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    CursorLocation cursorLocation() const { return m_location; }

    bool bof() const;
    bool eof() const;
    qsizetype recordCount() const { return m_rows; }
    // 0-based record number; -1 at BOF, recordCount() at EOF.
    qsizetype position() const { return m_position; }

    // Moving away from an edited record writes it first (see update()).
    void moveFirst();
    void moveLast();
    // Throws Failure when already at EOF (moveNext) or BOF (movePrevious).
    void moveNext();
    void movePrevious();
    // To the record offset records after the first (0 = the first); before
    // the first gives BOF, past the last gives EOF.
    void move(qsizetype offset);

    int fieldCount() const { return int(m_columns.size()); }
    QString fieldName(int field) const;
    QMetaType fieldType(int field) const;
    // Exact name first, then ignoring case; -1 when there is none.
    int fieldIndex(const QString& name) const;

    // Throw Failure for an unknown field or with no current record.
    QVariant value(int field) const;
    QVariant value(const QString& field) const;
    bool isNull(int field) const { return value(field).isNull(); }
    // Changes the current record in memory; update() writes it.
    void setValue(int field, const QVariant& value);
    void setValue(const QString& field, const QVariant& value);

    // A new, empty record at the end becomes the current one.
    void addNew();
    // Writes the new or changed current record to the source. Throws
    // DatabaseError when the source refuses, is read-only, or the record set
    // does not come from a single table; the edit then stays pending.
    void update();
    // The same for a changed record, written only while `field` still holds
    // what it held when read: false, writing nothing, when someone else
    // changed it (or removed the record) meanwhile.
    bool updateUnlessChanged(const QString& field);
    // Drops the pending edit (a new record disappears).
    void cancelUpdate();
    bool editing() const { return m_edit != Edit::None; }

    // The current record's key: its primary key when the record set holds
    // it, otherwise every comparable field. Throws like update() when
    // nothing identifies it.
    RecordKey currentKey() const;

private:
    enum class Edit
    {
        None,
        Changed,
        New
    };

    int requireField(int field) const;
    int requireField(const QString& field) const;
    void requireRecord() const;
    void leaveRecord();
    QVariant& cell(qsizetype row, int field);
    const QVariant& cell(qsizetype row, int field) const;
    void loadRow(qsizetype row) const;
    std::vector<int> keyColumns(const std::vector<QVariant>& record) const;
    void insertRow();
    // Writes the changed record; with a guard column, only while that column
    // holds its value as read. Returns whether the record was written.
    bool updateRow(int guard = -1);
    // Throws DatabaseError unless the record set can be written back.
    void requireWritable() const;

    std::shared_ptr<detail::Engine> m_engine;
    struct Column
    {
        QString name;
        QMetaType type;
    };
    std::vector<Column> m_columns;
    // Rows still to be read are filled on first use, even through const access.
    mutable std::vector<QVariant> m_cells;
    std::shared_ptr<detail::RowLoader> m_loader;
    mutable std::vector<bool> m_loaded;
    qsizetype m_rows = 0;
    qsizetype m_position = -1;
    std::optional<QString> m_baseTable;
    CursorLocation m_location;

    Edit m_edit = Edit::None;
    std::vector<QVariant> m_original; // the current record as read, while editing
    std::vector<bool> m_changed;
};

// The one record of table that key finds, with the given fields, positioned
// on it: one record read. Throws DatabaseError when the key finds none or
// more than one (the record was changed or removed since it was read).
std::unique_ptr<RecordSet> openRecordByKey(Connection& connection, const QString& table,
                                           const QStringList& fields, const RecordKey& key);

} // namespace kelvora::db
