// The head rows of a provider's query, read from the database a packet at a time: however many rows the
// query selects, each packet is one query with a LIMIT, and nothing but where the last packet ended is
// kept between packets.
//
// In the key order (no order of the client's) a packet continues after the key of the last row read:
//     <select> WHERE (<condition>) AND ((K1, K2) > (?, ?)) ORDER BY K1, K2 LIMIT ?
// which the database answers from the key's index whatever the table's size. In an order of the
// client's, the key columns break its ties and a packet skips the rows read before it (OFFSET), so the
// cost of a packet grows only with how far the client has read.
//
// A packet asks one row more than it sends, to know whether rows remain. Rows that the caller's filter
// refuses (the user's base-data limits) are read past, in further queries as long as the packet is not
// full. A limit of the whole query (the client's "SetTopRow") counts the rows of the query, refused ones
// included, as a LIMIT on the query did.
//
// The number of rows is asked of the database only when wanted (RecordCount), once per query.
// Everything runs as the client's SQL on the session's reading connection (ClientSql.h).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/app/ServerSession.h"
#include "server/db/DbTypes.h"

class THeadPager {
  public:
    using TRowFilter = std::function<bool(const std::vector<Variant>&)>;

    struct TQuery {
        std::string select;  // the select text with the client's condition (UTF-8)
        DbParams params;     // the values of its placeholders
        // The key: its result columns (as the select names them), and the same qualified by the table
        // ("IPSTG.TG001") for ordering and continuing.
        std::vector<std::string> keys;
        std::vector<std::string> qualifiedKeys;
        std::string order;  // the client's order; empty for the key order
        int limit = 0;      // the rows of the whole query at most; 0 for no limit
    };

    // Starts the query from its first row.
    void Start(TQuery query, TRowFilter permitted = nullptr);
    bool Started() const noexcept { return started_; }
    // The next rows the filter permits: up to count of them, every one left for count < 0 (bounded by the
    // session's largest answer). The result's columns are those of the select.
    DbResult Next(TServerSession& session, int count);
    // True once no row is left.
    bool Exhausted() const noexcept { return exhausted_; }
    // The rows of the whole query the filter permits (within the limit); asked of the database on first
    // use.
    int RecordCount(TServerSession& session);

  private:
    // The rows after the last one read, at most rows of them (< 0: all).
    DbResult Read(TServerSession& session, long long rows) const;
    // Takes a row as read: where the next query continues.
    void Consume(const DbResult& result, std::size_t row);

    bool started_ = false;
    TQuery query_;
    TRowFilter permitted_;
    // Where the query stands: the rows read so far and the key of the last of them.
    long long consumed_ = 0;
    DbParams lastKey_;
    bool exhausted_ = false;
    std::optional<int> recordCount_;
};
