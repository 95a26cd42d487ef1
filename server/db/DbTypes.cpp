/*
 * Names backends and the client view schemas, and reads DbResult rows. Every positional or named
 * access checks bounds and raises EDatabaseError rather than reading past the rows or columns.
 */
#include "server/db/DbTypes.h"

#include <strings.h>

#include "platform/base/Exceptions.h"

const char* DbBackendName(DbBackend backend) noexcept {
    return backend == DbBackend::PostgreSQL ? "postgresql" : "sqlite";
}

// For example, schema "MAIN" gives "MAIN_reading"; the suffix is appended as given, without
// changing case.
std::string ClientReadingSchema(const std::string& schema) {
    return schema + "_reading";
}

std::string ClientLimitedSchema(const std::string& schema) {
    return schema + "_limited";
}

int DbResult::ColumnIndex(const std::string& name) const noexcept {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        // The comparison ignores case, and the first matching column wins when two share a name.
        if (strcasecmp(columns_[i].name.c_str(), name.c_str()) == 0) return static_cast<int>(i);
    }
    return -1;
}

const std::vector<Variant>& DbResult::Row(std::size_t row) const {
    if (row >= rows_.size()) {
        throw EDatabaseError("Row " + std::to_string(row) + " is outside the result (" +
                             std::to_string(rows_.size()) + " rows)");
    }
    return rows_[row];
}

const Variant& DbResult::Value(std::size_t row, std::size_t column) const {
    const auto& r = Row(row);
    if (column >= r.size()) {
        throw EDatabaseError("Column " + std::to_string(column) + " is outside the result (" +
                             std::to_string(r.size()) + " columns)");
    }
    return r[column];
}

const Variant& DbResult::Value(std::size_t row, const std::string& column) const {
    int index = ColumnIndex(column);
    if (index < 0) throw EDatabaseError("Field '" + column + "' not found");
    return Value(row, static_cast<std::size_t>(index));
}

Variant DbResult::Scalar() const {
    // Null both when there is no row and when the first row has no values.
    if (rows_.empty() || rows_[0].empty()) return Variant::Null();
    return rows_[0][0];
}

Variant DbResult::RowArrays() const {
    // No rows gives an empty Variant rather than an empty array. Otherwise each row becomes an
    // inner array, in row order.
    if (rows_.empty()) return Variant();
    std::vector<Variant> rows;
    for (const std::vector<Variant>& row : rows_)
        rows.push_back(VarArrayOf(row));
    return VarArrayOf(rows);
}
