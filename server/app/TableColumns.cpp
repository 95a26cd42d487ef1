#include "server/app/TableColumns.h"

#include "server/app/DocumentLayout.h"

std::vector<bool> TTableColumnCache::Stored(DbConnection& db, const std::string& table,
                                            const std::vector<std::string>& names) {
    auto found = tables_.find(table);
    bool fresh = found == tables_.end();
    auto known = [&found](const std::string& name) {
        return found->second.columns.count(name) > 0 || found->second.others.count(name) > 0;
    };
    if (!fresh) {
        for (const std::string& name : names)
            fresh = fresh || !known(name);
    }
    if (fresh) {
        TTable probed;
        for (std::string& column : TableColumns(db, table))
            probed.columns.insert(std::move(column));
        found = tables_.insert_or_assign(table, std::move(probed)).first;
    }
    std::vector<bool> stored(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        stored[i] = found->second.columns.count(names[i]) > 0;
        if (!stored[i]) found->second.others.insert(names[i]);
    }
    return stored;
}
