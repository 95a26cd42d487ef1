#include "server/app/DocumentResolver.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/AppServerErrors.h"
#include "server/app/CatalogueRefusals.h"
#include "server/app/DocumentNumbering.h"
#include "server/app/ServerDates.h"
#include "server/app/UserRights.h"

namespace {

constexpr const char* kFlag = "FLAG";
constexpr int kFlagModulo = 1000;

// The date whose numbering prefix the proposed number begins with (today when it begins with none).
AnsiString DateOfProposal(const AnsiString& number) {
    auto valid = [](const AnsiString& d) {
        return d.size() == 8 &&
               std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
               IsValidDate(StrToInt(d.substr(0, 4)), StrToInt(d.substr(4, 2)), StrToInt(d.substr(6, 2)));
    };
    if (number.size() >= 8 && valid(number.substr(0, 8))) return number.substr(0, 8);
    if (number.size() >= 6 && valid(number.substr(0, 6) + "01")) return number.substr(0, 6) + "01";
    if (number.size() >= 4 && valid(number.substr(0, 4) + "0101")) return number.substr(0, 4) + "0101";
    return TodayText();
}

// Where a table's columns sit among the fields of a packet, worked out once per table and field list
// for the whole apply rather than looked up again for every value of every row.
struct TColumnMap {
    std::vector<std::string> stored;  // per field: its column name when the table stores it, else empty
    std::vector<int> keys;            // per key column of the table: its field (-1 when the packet has none)
    int flag = -1;                    // the FLAG field (-1 when none)
};

TColumnMap MapColumns(const TDocumentTable& table, const std::vector<std::string>& tableColumns,
                      const TPacketFieldDefs& fields) {
    const std::unordered_set<std::string> has(tableColumns.begin(), tableColumns.end());
    std::unordered_map<std::string, int> byName;  // the first field of each (upper-case) name
    TColumnMap map;
    map.stored.resize(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        std::string name = UpperCase(fields[f].name);
        byName.emplace(name, static_cast<int>(f));
        if (has.count(name)) map.stored[f] = std::move(name);
    }
    auto fieldOf = [&byName](const std::string& name) {
        const auto found = byName.find(UpperCase(name));
        return found == byName.end() ? -1 : found->second;
    };
    for (const auto& k : table.keys)
        map.keys.push_back(fieldOf(k));
    map.flag = fieldOf(kFlag);
    return map;
}

// The position of a field the server needs; raises when the packet lacks it.
std::size_t Required(int at, const std::string& name) {
    if (at < 0)
        throw EAppServerError("The packet has no column " + name + ", which the server needs to save");
    return static_cast<std::size_t>(at);
}

// The rows of table whose first key columns hold key (one value per key column matched), with the values
// of the fields the table stores (Empty for the others and for dataset fields).
std::vector<std::vector<Variant>> ReadRows(DbConnection& db, const TDocumentTable& table,
                                           const TColumnMap& map, const TPacketFieldDefs& fields,
                                           const DbParams& key) {
    std::string columns;
    std::vector<std::size_t> at;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        if (fields[f].dataType == ftDataSet || map.stored[f].empty()) continue;
        columns += (columns.empty() ? "" : ", ") + map.stored[f];
        at.push_back(f);
    }
    std::vector<std::vector<Variant>> out;
    if (columns.empty()) return out;
    std::string where;
    for (std::size_t k = 0; k < key.size() && k < table.keys.size(); ++k)
        where += (where.empty() ? " WHERE " : " AND ") + table.keys[k] + " = ?";
    const DbResult rows = db.Query("SELECT " + columns + " FROM " + table.table + where, key);
    for (std::size_t r = 0; r < rows.RowCount(); ++r) {
        std::vector<Variant>& values = out.emplace_back(fields.size());
        for (std::size_t c = 0; c < at.size(); ++c)
            values[at[c]] = rows.Value(r, c);
    }
    return out;
}

// The key values of a row (from its values in packet field order).
DbParams KeyOf(const TDocumentTable& table, const TColumnMap& map, const std::vector<Variant>& values) {
    DbParams key;
    for (std::size_t k = 0; k < table.keys.size(); ++k)
        key.push_back(values.at(Required(map.keys[k], table.keys[k])));
    return key;
}

class TDocumentResolver : public IDeltaResolver {
  public:
    TDocumentResolver(TServerSession& session, TDocumentLayout layout)
        : session_(session), db_(session.Db()), layout_(std::move(layout)), rights_(session) {}

    void InsertRow(TDeltaChange& change) override;
    void UpdateRow(TDeltaChange& change) override;
    void DeleteRow(TDeltaChange& change) override;

    const AnsiString& SavedNumber() const noexcept { return savedNumber_; }
    // The rows written, read back as they now stand (in the transaction): those whose stored values
    // differ from what the client sent (a number or FLAG the server assigned, a key taken from the head),
    // each with the differing values only (Empty for the others).
    std::vector<TAppliedRow> ReadBack();
    // The row a refused update or delete met, as it now stands; empty when there is none.
    std::vector<Variant> CurrentRow(const TDataPacket& delta, const EDeltaResolveError& error);

  private:
    struct TWritten {
        TPacketRowPath path;
        TUpdateStatus kind;
        const TDocumentTable* table;
        const TPacketFieldDefs* fields;
        const TColumnMap* columns;
        DbParams key;
        std::vector<Variant> sent;
    };
    struct TTarget {
        const TDocumentTable* table;
        const TColumnMap* columns;  // the table's columns among the change's fields
    };
    void NoteWritten(const TDeltaChange& change, const TTarget& target, std::vector<Variant> sent);
    TTarget Target(const TDeltaChange& change);
    // The map of table's columns among fields (made on first use, kept for the apply).
    const TColumnMap& Columns(const TDocumentTable& table, const TPacketFieldDefs& fields);
    // " WHERE key = ? AND ... AND FLAG = ?" with the original values.
    static std::string MatchOriginal(const TDeltaChange& change, const TTarget& target, DbParams& params);
    static std::string KeyText(const TDeltaChange& change, const TTarget& target);
    void Number(TDeltaChange& change);
    // Before a change of a line or fee of an existing document whose head the packet leaves unchanged:
    // the head's FLAG is matched and counted on, once per document and save.
    void TouchDocument(const TDeltaChange& change);

    TServerSession& session_;
    DbConnection& db_;
    TDocumentLayout layout_;
    TUserRights rights_;
    // The heads (by row index) whose FLAG this save counted on already.
    std::set<std::size_t> touched_;
    AnsiString savedNumber_;
    std::map<std::string, std::vector<std::string>> columns_;  // per table
    std::map<std::pair<const TDocumentTable*, const TPacketFieldDefs*>, TColumnMap> maps_;
    std::vector<TWritten> written_;
};

void TDocumentResolver::NoteWritten(const TDeltaChange& change, const TTarget& target,
                                    std::vector<Variant> sent) {
    written_.push_back({change.path, change.kind, target.table, change.fields, target.columns,
                        KeyOf(*target.table, *target.columns, change.newValues), std::move(sent)});
}

std::vector<TAppliedRow> TDocumentResolver::ReadBack() {
    // The lines of a document are read in one query per table and head key, not one per line.
    auto keyText = [](const DbParams& key, std::size_t count) {
        std::string text;
        for (std::size_t k = 0; k < count && k < key.size(); ++k)
            text += VarToStr(key[k]) + '\x1f';
        return text;
    };
    std::map<std::string, std::map<std::string, std::vector<Variant>>> groups;
    std::vector<TAppliedRow> applied;
    for (const TWritten& w : written_) {
        const std::size_t prefix =
            w.path.size() > 1 ? std::min(layout_.head.keys.size(), w.key.size()) : w.key.size();
        const DbParams groupKey(w.key.begin(), w.key.begin() + static_cast<std::ptrdiff_t>(prefix));
        const std::string group = w.table->table + '\x1e' + keyText(groupKey, prefix);
        auto found = groups.find(group);
        if (found == groups.end()) {
            std::map<std::string, std::vector<Variant>>& byKey = groups[group];
            for (auto& row : ReadRows(db_, *w.table, *w.columns, *w.fields, groupKey))
                byKey.emplace(keyText(KeyOf(*w.table, *w.columns, row), w.key.size()), std::move(row));
            found = groups.find(group);
        }
        const auto stored = found->second.find(keyText(w.key, w.key.size()));
        if (stored == found->second.end())
            throw EAppServerError("The row just written to " + w.table->table + " could not be read back");
        // Only the values that differ from what the client sent travel back (Empty for the others).
        std::vector<Variant> values(stored->second.size());
        bool same = true;
        for (std::size_t f = 0; f < values.size(); ++f) {
            const Variant& now = stored->second[f];
            const Variant& sent = w.sent[f];
            if (now.IsEmpty() || (now.IsNull() && sent.IsNull()) ||
                (VarType(now) == VarType(sent) && !now.IsNull() && now == sent))
                continue;
            values[f] = now;
            same = false;
        }
        if (!same) applied.push_back({w.path, w.kind, std::move(values)});
    }
    return applied;
}

std::vector<Variant> TDocumentResolver::CurrentRow(const TDataPacket& delta,
                                                   const EDeltaResolveError& error) {
    if (error.UpdateKind() != usModified && error.UpdateKind() != usDeleted) return {};
    const TDocumentTable& table = layout_.TableOf(error.Path().back().dataset);
    const TPacketFieldDefs& fields = PacketFieldsAt(delta.fields, error.Path());
    const TColumnMap& columns = Columns(table, fields);
    auto rows = ReadRows(db_, table, columns, fields, KeyOf(table, columns, error.OldValues()));
    return rows.size() == 1 ? std::move(rows[0]) : std::vector<Variant>();
}

void TDocumentResolver::TouchDocument(const TDeltaChange& change) {
    const TDeltaChange* head = change.master;
    if (!head || head->kind != usUnmodified || !touched_.insert(head->path.front().row).second) return;
    TDeltaChange carrier = *head;
    const TTarget target{&layout_.head, &Columns(layout_.head, *carrier.fields)};
    DbParams params;
    const Variant& flag = carrier.oldValues.at(Required(target.columns->flag, kFlag));
    const double old = flag.IsNull() || flag.IsEmpty() ? 0 : std::fabs(flag.AsFloat());
    params.push_back(Variant(std::fmod(old + 1, kFlagModulo)));
    const std::string where = MatchOriginal(carrier, target, params);
    if (db_.Execute("UPDATE " + layout_.head.table + " SET FLAG = ?" + where, params) != 1)
        RefuseConflict(layout_.head.table, KeyText(carrier, target));
    NoteWritten(carrier, target, carrier.newValues);
}

TDocumentResolver::TTarget TDocumentResolver::Target(const TDeltaChange& change) {
    if (change.path.size() > 2) throw EAppServerError("The document has no nested datasets below its lines");
    const TDocumentTable& table = layout_.TableOf(change.path.back().dataset);
    return {&table, &Columns(table, *change.fields)};
}

const TColumnMap& TDocumentResolver::Columns(const TDocumentTable& table, const TPacketFieldDefs& fields) {
    const auto id = std::make_pair(&table, &fields);
    if (auto found = maps_.find(id); found != maps_.end()) return found->second;
    auto cached = columns_.find(table.table);
    if (cached == columns_.end())
        cached = columns_.emplace(table.table, TableColumns(db_, table.table)).first;
    return maps_.emplace(id, MapColumns(table, cached->second, fields)).first->second;
}

std::string TDocumentResolver::KeyText(const TDeltaChange& change, const TTarget& target) {
    const TDocumentTable& table = *target.table;
    std::string key;
    for (std::size_t k = 0; k < table.keys.size(); ++k) {
        if (k > 0) key += '/';
        key += VarToStr(change.oldValues.at(Required(target.columns->keys[k], table.keys[k])));
    }
    return key;
}

std::string TDocumentResolver::MatchOriginal(const TDeltaChange& change, const TTarget& target,
                                             DbParams& params) {
    const TDocumentTable& table = *target.table;
    std::string where;
    for (std::size_t k = 0; k < table.keys.size(); ++k) {
        where += (where.empty() ? " WHERE " : " AND ") + table.keys[k] + " = ?";
        params.push_back(change.oldValues.at(Required(target.columns->keys[k], table.keys[k])));
    }
    const Variant& flag = change.oldValues.at(Required(target.columns->flag, kFlag));
    if (flag.IsNull() || flag.IsEmpty()) {
        where += " AND FLAG IS NULL";
    } else {
        where += " AND FLAG = ?";
        params.push_back(flag);
    }
    return where;
}

void TDocumentResolver::Number(TDeltaChange& change) {
    const TDocumentTable& head = layout_.head;
    if (head.keys.size() < 2) return;
    const TColumnMap& columns = Columns(head, *change.fields);
    const std::size_t typeAt = Required(columns.keys[0], head.keys[0]);
    const std::size_t numberAt = Required(columns.keys[1], head.keys[1]);
    const AnsiString type = Trim(VarToStr(change.newValues[typeAt]));
    const auto rule = NumberingRule(db_, type, DateOfProposal(Trim(VarToStr(change.newValues[numberAt]))));
    if (!rule) return;  // numbered by hand
    change.newValues[numberAt] = Variant(TakeDocumentNumber(db_, session_.Identity().company, head.table,
                                                            head.keys[0], head.keys[1], type, *rule));
}

void TDocumentResolver::InsertRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored);
    TouchDocument(change);
    const TDocumentTable& table = *target.table;
    std::vector<Variant> sent = change.newValues;
    const bool isHead = change.master == nullptr;
    if (isHead && session_.autoNumber) Number(change);
    if (!isHead && change.master->kind == usInserted) {
        // A new head's lines carry its key (which the server may just have given it).
        const TColumnMap& master = Columns(layout_.head, *change.master->fields);
        for (std::size_t k = 0; k < master.keys.size() && k < target.columns->keys.size(); ++k) {
            const int from = master.keys[k];
            const int to = target.columns->keys[k];
            if (from >= 0 && to >= 0)
                change.newValues[static_cast<std::size_t>(to)] =
                    change.master->newValues[static_cast<std::size_t>(from)];
        }
    }
    std::string columns;
    std::string marks;
    DbParams params;
    for (std::size_t f = 0; f < change.fields->size(); ++f) {
        const std::string& name = target.columns->stored[f];
        if (name.empty() || change.newValues[f].IsEmpty()) continue;
        columns += (columns.empty() ? "" : ", ") + name;
        marks += marks.empty() ? "?" : ", ?";
        params.push_back(change.newValues[f]);
    }
    if (columns.empty()) throw EAppServerError("The new row of " + table.table + " has no values");
    try {
        db_.Execute("INSERT INTO " + table.table + " (" + columns + ") VALUES (" + marks + ")", params);
    } catch (const ESqlError& e) {
        if (e.Kind() != DbErrorKind::UniqueViolation) throw;
        std::string key;
        for (const Variant& v : KeyOf(table, *target.columns, change.newValues))
            key += (key.empty() ? "" : "/") + VarToStr(v);
        RefuseDuplicateRow(table.table, key);
    }
    NoteWritten(change, target, std::move(sent));
    if (isHead && table.keys.size() >= 2)
        savedNumber_ = VarToStr(change.newValues[Required(target.columns->keys[1], table.keys[1])]);
}

void TDocumentResolver::UpdateRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored);
    TouchDocument(change);
    const TDocumentTable& table = *target.table;
    std::string set;
    DbParams params;
    bool flagSet = false;
    for (std::size_t f = 0; f < change.fields->size(); ++f) {
        const std::string& name = target.columns->stored[f];
        if (!change.changed[f] || name.empty()) continue;
        set += (set.empty() ? "" : ", ") + name + " = ?";
        params.push_back(change.newValues[f]);
        flagSet = flagSet || name == kFlag;
    }
    if (!flagSet) {
        const Variant& flag = change.oldValues.at(Required(target.columns->flag, kFlag));
        const double old = flag.IsNull() || flag.IsEmpty() ? 0 : std::fabs(flag.AsFloat());
        set += std::string(set.empty() ? "" : ", ") + "FLAG = ?";
        params.push_back(Variant(std::fmod(old + 1, kFlagModulo)));
    }
    const std::string where = MatchOriginal(change, target, params);
    if (db_.Execute("UPDATE " + table.table + " SET " + set + where, params) != 1)
        RefuseConflict(table.table, KeyText(change, target));
    NoteWritten(change, target, change.newValues);
}

void TDocumentResolver::DeleteRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored);
    TouchDocument(change);
    const TDocumentTable& table = *target.table;
    DbParams params;
    const std::string where = MatchOriginal(change, target, params);
    if (db_.Execute("DELETE FROM " + table.table + where, params) != 1)
        RefuseConflict(table.table, KeyText(change, target));
}

}  // namespace

TDataPacket ApplyDocumentDelta(TServerSession& session, const TDataPacket& delta, int& errorCount) {
    DbConnection& db = session.Db();
    TDocumentResolver resolver(session, LoadDocumentLayout(session));
    TApplyResult result;
    try {
        DbTransaction transaction(db);
        ResolveDelta(delta, resolver);
        result.applied = resolver.ReadBack();
        transaction.Commit();
    } catch (const EDeltaResolveError& e) {
        // The transaction was rolled back as it went out of scope: nothing of the packet is written.
        errorCount = 1;
        TUpdateErrorInfo error;
        error.path = e.Path();
        error.updateKind = e.UpdateKind();
        error.message = SaveRefusalText(session, e);
        error.errorClass = e.ErrorClassName();
        error.context = e.Where();
        error.errorCode = e.ErrorClassName() == "EUpdateConflict" ? 1 : 0;
        try {
            error.currentValues = resolver.CurrentRow(delta, e);
        } catch (const Exception&) {
            // The refusal is the answer; without the current row the client only cannot refresh from it.
        }
        return MakeErrorPacket({error});
    }
    errorCount = 0;
    if (!resolver.SavedNumber().empty()) session.lastSeqNo = resolver.SavedNumber();
    return result.Empty() ? TDataPacket{} : MakeApplyResultPacket(result);
}
