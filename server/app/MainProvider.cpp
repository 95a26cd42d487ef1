/*
 * Serves "pvdMain", a document of head rows with nested detail rows. Open must come first: it
 * loads the document layout and reads the requested order and condition. It then learns the head
 * and detail fields from queries that return no row, works out each table's read rights (a row
 * filter and hidden columns) and starts the head pager. NextPacket takes the next heads from the
 * pager and reads each detail's rows for them with at most 500 heads per query. It drops the rows
 * the rights do not permit, blanks hidden columns and takes end-of-data from the pager.
 */
#include "server/app/MainProvider.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "platform/data/PacketBuilder.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/PacketFields.h"
#include "server/app/ServerArgs.h"
#include "server/app/SqlLexer.h"
#include "server/app/UserRights.h"

namespace {

// Example: names {K1, K2} with prefix "D." give "D.K1, D.K2".
std::string JoinColumns(const std::vector<std::string>& names, const std::string& prefix) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + prefix + n;
    return out;
}

// The heads whose nested rows one query reads: a whole list is read a page of heads at a time, each page
// a join of the detail's rows with the page's keys (a list of values), so that neither the statement nor
// its plan grows with the list.
constexpr std::size_t kHeadsPerDetailQuery = 500;

// The nested rows of the given heads: the detail's select text as a sub-query joined with the head keys.
std::string DetailQuery(const TDocumentTable& detail, std::size_t headKeyCount, std::size_t heads) {
    // With 2 keys and 2 heads this gives SELECT D.* FROM (sel) D JOIN (VALUES (?, ?), (?, ?)) K ON
    // D.k1 = K.column1 AND D.k2 = K.column2 ORDER BY D.k1, D.k2. The parameters are bound head by
    // head.
    std::string sql = "SELECT D.* FROM (" + detail.select + ") D";
    // With no heads the query returns no row, but still returns the detail's columns, which Open
    // uses for the structure.
    if (heads == 0) return sql + " WHERE 1 = 0";
    std::string row = "(";
    for (std::size_t k = 0; k < headKeyCount; ++k)
        row += k ? ", ?" : "?";
    row += ")";
    sql += " JOIN (VALUES " + row;
    for (std::size_t h = 1; h < heads; ++h)
        sql += ", " + row;
    sql += ") K ON ";
    // Detail key k is matched by position with head key k, so detail.keys needs at least
    // headKeyCount entries. The ON clause uses the names column1, column2, ... that the database
    // gives a VALUES list's columns.
    for (std::size_t k = 0; k < headKeyCount; ++k)
        sql += (k ? " AND D." : "D.") + detail.keys[k] + " = K.column" + std::to_string(k + 1);
    return sql + " ORDER BY " + JoinColumns(detail.keys, "D.");
}

// The packet fields named among hidden.
std::vector<std::size_t> FieldsAmong(const TPacketFieldDefs& fields, const std::set<std::string>& hidden) {
    std::vector<std::size_t> at;
    // Names are upper-cased before the lookup, so the names in hidden must be upper case to match.
    for (std::size_t f = 0; f < fields.size(); ++f)
        if (hidden.count(UpperCase(fields[f].name))) at.push_back(f);
    return at;
}

std::vector<DbColumn> ColumnsOf(const TPacketFieldDefs& fields) {
    std::vector<DbColumn> columns;
    for (const auto& f : fields)
        columns.push_back({UpperCase(f.name), DbFieldType::Unknown, 0});
    return columns;
}

}  // namespace

std::vector<Variant> TMainProvider::Shown(const std::vector<Variant>& row, const TReadRights& rights) {
    std::vector<Variant> shown = row;
    // An index past the row's end is skipped, not an error.
    for (std::size_t f : rights.hidden)
        if (f < shown.size()) shown[f] = Variant::Null();
    return shown;
}

TPacketFieldDefs TMainProvider::StructureOf(TServerSession& session, const TDocumentTable& table,
                                            const std::string& sql, bool asClient) {
    // The head is read as the client's SQL and the details directly, as the asClient argument
    // decides.
    const DbResult none = asClient ? QueryClientSql(session, sql) : session.Db().Query(sql);
    std::vector<std::string> names;
    for (const auto& c : none.Columns())
        names.push_back(c.name);
    // The stored flags are indexed like names, so stored[i] describes result column i.
    const auto stored = session.tableColumns.Find(session.Db(), table.table, names);
    TPacketFieldDefs fields;
    for (std::size_t i = 0; i < none.ColumnCount(); ++i) {
        const DbColumn& c = none.Columns()[i];
        TPacketFieldDef f = PacketField(c);
        const bool isKey = std::find(table.keys.begin(), table.keys.end(), c.name) != table.keys.end();
        const bool isStored = stored[i].stored;
        // Columns stored in the table get the default flags and stay writable. Other columns get
        // no flags and are read-only, and key columns also get pfInKey.
        f.providerFlags = isStored ? kDefaultProviderFlags : TProviderFlags{};
        if (isKey) f.providerFlags.Include(pfInKey);
        f.readOnly = !isStored;
        fields.push_back(f);
    }
    return fields;
}

void TMainProvider::Open(TServerSession& session, const Variant& request) {
    // The provider stays closed if anything below raises.
    open_ = false;
    DbConnection& db = session.Db();
    layout_ = LoadDocumentLayout(session);
    const TProviderOpening opening = ReadProviderOpening("pvdMain", request, db.CodePage());
    const std::string& order = opening.order;

    const std::string& select = layout_.head.select;
    headFields_ = StructureOf(session, layout_.head,
                              select + (HasOwnWhere(select) ? " AND 1 = 0" : " WHERE 1 = 0"), true);
    // Each head key must be in the head result, since the detail queries take their key values
    // from it.
    for (const auto& key : layout_.head.keys)
        if (FindPacketField(headFields_, key) < 0)
            throw EAppServerError("The head select text of the program returns no key column " + key);
    detailFields_.clear();
    for (const auto& d : layout_.details)
        detailFields_.push_back(StructureOf(session, d, DetailQuery(d, layout_.head.keys.size(), 0), false));

    const TUserRights rights(session);
    headRights_ = {rights.RowFilter(layout_.head.table, ColumnsOf(headFields_)),
                   FieldsAmong(headFields_, rights.HiddenColumns(layout_.head.table))};
    detailRights_.clear();
    for (std::size_t d = 0; d < layout_.details.size(); ++d) {
        const std::string& table = layout_.details[d].table;
        detailRights_.push_back({rights.RowFilter(table, ColumnsOf(detailFields_[d])),
                                 FieldsAmong(detailFields_[d], rights.HiddenColumns(table))});
    }

    THeadPager::TQuery query;
    query.select = WithCondition(select, opening.condition);
    query.keys = layout_.head.keys;
    for (const auto& key : layout_.head.keys)
        query.qualifiedKeys.push_back(layout_.head.table + "." + key);
    query.order = order;
    // topRow limits only this opening of the pager and is reset to 0 here.
    query.limit = session.topRow;
    session.topRow = 0;
    pager_.Start(std::move(query), headRights_.permitted);
    open_ = true;
}

TDataPacket TMainProvider::NextPacket(TServerSession& session, int count, int& recsOut) {
    if (!open_) throw EAppServerError("\"pvdMain\" is not open");
    DbConnection& db = session.Db();
    TPacketSource head{headFields_, {}, {}};
    // A count of 0 reads no heads, so the packet carries the structure only.
    if (count != 0) {
        DbResult heads = pager_.Next(session, count);
        for (std::size_t i = 0; i < heads.RowCount(); ++i)
            head.rows.push_back(heads.Row(i));
    }
    const std::size_t take = head.rows.size();
    const std::size_t headKeys = layout_.head.keys.size();
    for (std::size_t d = 0; d < layout_.details.size(); ++d) {
        const TDocumentTable& detail = layout_.details[d];
        TDetailSource nested{detail.fieldName, detail.table, {}, {detailFields_[d], {}, {}}};
        for (std::size_t k = 0; k < headKeys; ++k)
            nested.keys.push_back({layout_.head.keys[k], detail.keys[k]});
        // Example: 1200 heads give pages of 500, 500 and 200, so each detail takes three queries.
        for (std::size_t first = 0; first < take; first += kHeadsPerDetailQuery) {
            const std::size_t page = std::min(kHeadsPerDetailQuery, take - first);
            DbParams keys;
            // The key values are pushed head by head, in the same order as the rows of the VALUES
            // list.
            for (std::size_t h = first; h < first + page; ++h)
                for (std::size_t k = 0; k < headKeys; ++k)
                    keys.push_back(head.rows[h].at(
                        static_cast<std::size_t>(FindPacketField(headFields_, layout_.head.keys[k]))));
            const DbResult rows =
                db.Query(DetailQuery(detail, headKeys, page), keys, session.Config().maxAnswerBytes);
            const TReadRights& rights = detailRights_[d];
            // An empty row filter lets every row through.
            for (std::size_t i = 0; i < rows.RowCount(); ++i)
                if (!rights.permitted || rights.permitted(rows.Row(i)))
                    nested.source.rows.push_back(Shown(rows.Row(i), rights));
        }
        head.details.push_back(std::move(nested));
    }
    // Head columns are blanked only after the detail queries have read the key values, so a hidden
    // key column cannot turn into Null before it is used.
    for (auto& row : head.rows)
        row = Shown(row, headRights_);
    TPacketBuilder builder(std::move(head));
    builder.Params().Set(kPacketTableName, layout_.head.table);
    builder.Params().Set(kPacketProviderName, kName);
    TDataPacket packet = builder.Build(0, -1);
    // End of data comes from the pager, so a page of exactly count heads ends the data only when
    // the pager has none left.
    packet.SetEndOfData(pager_.Exhausted());
    recsOut = static_cast<int>(take);
    return packet;
}
