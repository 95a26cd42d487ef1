/*
 * Answers, per table, which of the asked-for names are columns and which of those have a default,
 * from a probe kept in tables_. Find probes a table the first time it is asked for. It probes
 * again whenever a name is neither a known column nor a name already marked as no column.
 */
#include "server/app/TableColumns.h"

#include "platform/base/SysUtils.h"
#include "server/app/DocumentLayout.h"

TTableColumnCache::TTable TTableColumnCache::Probe(DbConnection& db, const std::string& table) {
    TTable probed;
    for (std::string& column : TableColumns(db, table))
        probed.columns.insert(std::move(column));
    // PostgreSQL folds unquoted names to lower case, hence LOWER(?); attnum > 0 and NOT
    // attisdropped leave out system and dropped columns.
    const DbResult defaults =
        db.Backend() == DbBackend::SQLite
            ? db.Query("SELECT name FROM pragma_table_info(?) WHERE dflt_value IS NOT NULL", {Variant(table)})
            : db.Query(
                  "SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN "
                  "pg_namespace n "
                  "ON n.oid = c.relnamespace WHERE n.nspname = current_schema() AND c.relname = LOWER(?) AND "
                  "a.attnum > 0 AND NOT a.attisdropped AND a.atthasdef",
                  {Variant(table)});
    for (std::size_t i = 0; i < defaults.RowCount(); ++i)
        probed.defaulted.insert(UpperCase(VarToStr(defaults.Value(i, 0))));
    return probed;
}

std::vector<TTableColumnCache::TColumn> TTableColumnCache::Find(DbConnection& db, const std::string& table,
                                                                const std::vector<std::string>& names) {
    auto found = tables_.find(table);
    bool fresh = found == tables_.end();
    for (std::size_t i = 0; i < names.size() && !fresh; ++i)
        fresh = !found->second.columns.count(names[i]) && !found->second.others.count(names[i]);
    // insert_or_assign replaces the whole entry, so the names marked as no column are forgotten
    // and classed again.
    if (fresh) found = tables_.insert_or_assign(table, Probe(db, table)).first;
    TTable& t = found->second;
    std::vector<TColumn> columns(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        columns[i].stored = t.columns.count(names[i]) > 0;
        columns[i].defaulted = columns[i].stored && t.defaulted.count(names[i]) > 0;
        // Remembering a missing name keeps the next Find with that name from probing again.
        if (!columns[i].stored) t.others.insert(names[i]);
    }
    return columns;
}
