// The columns of the tables a session reads and writes, probed once ("SELECT * FROM table WHERE 1 = 0",
// and which of them have a default) and kept for the session rather than asked again for every save and
// every open. The cache keeps itself right: a name it has not classed yet (a column added since the
// probe, say) probes the table again, and Clear drops everything (after a save that failed: a column
// may have gone).
#pragma once

#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "server/db/DbConnection.h"

class TTableColumnCache {
  public:
    struct TColumn {
        bool stored = false;     // the table has a column of that name
        bool defaulted = false;  // and the column has a default of its own
    };
    // For each name (upper case): whether the table has such a column, and whether it has a default.
    std::vector<TColumn> Find(DbConnection& db, const std::string& table,
                              const std::vector<std::string>& names);
    void Clear() noexcept { tables_.clear(); }

  private:
    struct TTable {
        std::unordered_set<std::string> columns;
        std::unordered_set<std::string> defaulted;
        std::unordered_set<std::string> others;  // names asked for that are no column of the table
    };
    static TTable Probe(DbConnection& db, const std::string& table);
    std::map<std::string, TTable> tables_;
};
