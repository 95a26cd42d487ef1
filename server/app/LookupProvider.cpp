/*
 * Keeps the last prepared lookup and serves its rows as packets. Prepare stores the definition,
 * keys, search text and limits and rewinds position_ to the first row. Each call of Run builds the
 * statement afresh with BuildLookupQuery, after checking that the stored base query only reads.
 * Fields runs it for zero rows to learn the column names. NextPacket queries from position_,
 * copies the rows into a packet of read-only fields and moves position_ on by the rows it sent.
 */
#include "server/app/LookupProvider.h"

#include "platform/data/PacketBuilder.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ClientSql.h"
#include "server/app/PacketFields.h"

void TLookupProvider::Prepare(TLookupDefinition definition, std::vector<Variant> keys, WideString searchText,
                              TBaseLimits limits) {
    definition_ = std::move(definition);
    keys_ = std::move(keys);
    searchText_ = std::move(searchText);
    limits_ = std::move(limits);
    position_ = 0;
    prepared_ = true;
}

DbResult TLookupProvider::Run(DbConnection& db, int rows, int offset, std::size_t maxBytes) const {
    if (!prepared_)
        throw EAppServerError(AnsiString("\"") + kName + "\" is not open: \"GetF2Data\" prepares it first");
    // The definition is data: make sure it can only read, whatever was stored.
    CheckReadOnlySql(definition_.sql);
    const TLookupQuery q = BuildLookupQuery(definition_, keys_, searchText_, limits_, rows, offset);
    return db.Query(q.sql, q.params, maxBytes);
}

std::vector<std::string> TLookupProvider::Fields(DbConnection& db) {
    std::vector<std::string> fields;
    // Passing rows 0 adds LIMIT 0, so the result carries the columns but no row.
    const DbResult none = Run(db, 0, 0);
    for (const auto& c : none.Columns())
        fields.push_back(c.name);
    return fields;
}

TDataPacket TLookupProvider::NextPacket(DbConnection& db, int count, int& recsOut, std::size_t maxBytes) {
    // If count > 0, count + 1 rows are asked from position_: with count 20 at position 40 that is
    // LIMIT 21 OFFSET 40. If count is 0, LIMIT 0 returns the structure only. If count < 0, every
    // row is read from the start.
    const int offset = static_cast<int>(position_);
    // One row more than asked tells whether rows remain.
    const DbResult result =
        count < 0 ? Run(db, -1, 0, maxBytes) : Run(db, count == 0 ? 0 : count + 1, offset, maxBytes);
    // A count below 0 reads from offset 0, so the rows already sent (position_) are skipped here
    // instead of in the query.
    const std::size_t first = count < 0 ? position_ : 0;
    const std::size_t available = result.RowCount() > first ? result.RowCount() - first : 0;
    const std::size_t take =
        count < 0 ? available : std::min<std::size_t>(available, static_cast<std::size_t>(count));

    TPacketSource source;
    for (const auto& c : result.Columns()) {
        TPacketFieldDef f = PacketField(c);
        f.readOnly = true;
        // Empty provider flags plus readOnly mean no field is offered as a key or for update.
        f.providerFlags = TProviderFlags{};
        source.fields.push_back(f);
    }
    for (std::size_t i = 0; i < take; ++i)
        source.rows.push_back(result.Row(first + i));
    TPacketBuilder builder(std::move(source));
    builder.Params().Set(kPacketProviderName, kName);
    TDataPacket packet = builder.Build(0, -1);
    position_ += take;
    // For the 21 rows asked above, 21 returned gives take 20 < available, so rows remain. With 15
    // returned, take equals available and the data ends. A count of 0 never ends the data.
    packet.SetEndOfData(count != 0 && take == available);
    recsOut = static_cast<int>(take);
    return packet;
}
