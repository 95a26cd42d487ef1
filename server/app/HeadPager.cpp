#include "server/app/HeadPager.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"

namespace {

// A packet under a row filter reads twice the rows it still wants (and one), so that refused rows cost
// few queries while a query stays within a few packets' size.
// The permitted rows each query looks for while the filtered rows of a whole query are counted.
constexpr int kCountingRows = 100;

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

void THeadPager::Start(TQuery query, TRowFilter permitted) {
    if (query.keys.empty() || query.keys.size() != query.qualifiedKeys.size())
        throw EAppServerError("A head query is read a packet at a time by its key, and this one has none");
    query_ = std::move(query);
    permitted_ = std::move(permitted);
    consumed_ = 0;
    lastKey_.clear();
    exhausted_ = false;
    recordCount_.reset();
    started_ = true;
}

DbResult THeadPager::Read(TServerSession& session, long long rows) const {
    const bool keyOrder = query_.order.empty();
    const bool sqlite = session.Db().Backend() == DbBackend::SQLite;
    std::string sql = query_.select;
    DbParams params = query_.params;
    if (keyOrder && consumed_ > 0) {
        std::string marks;
        for (std::size_t k = 0; k < lastKey_.size(); ++k)
            marks += k ? ", ?" : "?";
        // On PostgreSQL from the last key on, without the last row itself, rather than "> last key": it
        // estimates a comparison of rows by its first column, and "> type" on a type that most documents
        // share looks like no rows at all, so it joined and sorted every following row (seconds at a
        // million). ">=" looks like many rows, for which it reads the key's index in order and stops.
        const std::string keys = "(" + Joined(query_.qualifiedKeys) + ")";
        if (sqlite) {
            sql = WithCondition(sql, keys + " > (" + marks + ")");
        } else {
            sql = WithCondition(sql, keys + " >= (" + marks + ") AND " + keys + " <> (" + marks + ")");
            params.insert(params.end(), lastKey_.begin(), lastKey_.end());
        }
        params.insert(params.end(), lastKey_.begin(), lastKey_.end());
    }
    sql += " ORDER BY " + (keyOrder ? std::string() : query_.order + ", ") + Joined(query_.qualifiedKeys);
    if (rows >= 0) {
        // The limit is in the text: a query prepared once is planned for how few rows it reads.
        sql += " LIMIT " + std::to_string(rows);
    } else if (!keyOrder && consumed_ > 0 && sqlite) {
        sql += " LIMIT -1";  // SQLite takes an OFFSET only after a LIMIT
    }
    if (!keyOrder && consumed_ > 0) {
        sql += " OFFSET ?";
        params.push_back(Variant(static_cast<Int64>(consumed_)));
    }
    return QueryClientSql(session, sql, params);
}

void THeadPager::Consume(const DbResult& result, std::size_t row) {
    ++consumed_;
    if (!query_.order.empty()) return;
    lastKey_.clear();
    for (const std::string& key : query_.keys) {
        const int at = result.ColumnIndex(key);
        if (at < 0) throw EAppServerError("The head query returns no key column " + key);
        lastKey_.push_back(result.Value(row, static_cast<std::size_t>(at)));
    }
}

DbResult THeadPager::Next(TServerSession& session, int count) {
    if (!started_) throw EAppServerError("The head query is not open");
    DbResult out;
    bool described = false;
    const auto full = [&] { return count >= 0 && out.RowCount() >= static_cast<std::size_t>(count); };
    while (!exhausted_ && !full()) {
        long long rows = -1;
        if (count >= 0) {
            const long long wanted = count - static_cast<long long>(out.RowCount());
            rows = (permitted_ ? 2 * wanted : wanted) + 1;
        }
        if (query_.limit > 0) {
            const long long left = query_.limit - consumed_;
            if (left <= 0) {
                exhausted_ = true;
                break;
            }
            if (rows < 0 || rows > left) rows = left;
        }
        const DbResult read = Read(session, rows);
        if (!described) {
            out = DbResult(read.Columns());
            described = true;
        }
        std::size_t r = 0;
        for (; r < read.RowCount() && !full(); ++r) {
            Consume(read, r);
            if (!permitted_ || permitted_(read.Row(r))) out.AddRow(read.Row(r));
        }
        const bool readAll = r == read.RowCount();
        if (readAll && (rows < 0 || static_cast<long long>(read.RowCount()) < rows)) exhausted_ = true;
        if (query_.limit > 0 && consumed_ >= query_.limit) exhausted_ = true;
        if (!readAll) break;
    }
    return out;
}

int THeadPager::RecordCount(TServerSession& session) {
    if (!started_) return 0;
    if (recordCount_) return *recordCount_;
    if (permitted_) {
        // Only the filter can tell which rows count: the query is walked a few hundred rows at a time, in
        // the key order (whatever the client's), which continues without skipping rows.
        TQuery keyOrder = query_;
        keyOrder.order.clear();
        THeadPager walk;
        walk.Start(std::move(keyOrder), permitted_);
        int rows = 0;
        while (!walk.Exhausted())
            rows += static_cast<int>(walk.Next(session, kCountingRows).RowCount());
        recordCount_ = rows;
        return rows;
    }
    // The select's own columns are not wanted, so the database can leave out the joins that only look
    // them up; SQLite keeps the inner query apart from the count (LIMIT) to see that.
    std::string inner = "SELECT 1 AS ONE FROM (" + query_.select + ") Q";
    if (query_.limit > 0)
        inner += " LIMIT " + IntToStr(query_.limit);
    else if (session.Db().Backend() == DbBackend::SQLite)
        inner += " LIMIT -1";
    recordCount_ =
        QueryClientSql(session, "SELECT COUNT(*) FROM (" + inner + ") C", query_.params).Scalar().AsInteger();
    return *recordCount_;
}
