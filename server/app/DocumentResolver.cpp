#include "server/app/DocumentResolver.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/AnswerRelease.h"
#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/AppServer.h"
#include "platform/data/DeltaResolver.h"
#include "server/app/AppServerErrors.h"
#include "server/app/CatalogueRefusals.h"
#include "server/app/ConfirmColumns.h"
#include "server/app/DocumentNumbering.h"
#include "server/app/ServerDates.h"
#include "server/app/UserRights.h"

namespace {

constexpr const char* kFlag = "FLAG";
// FLAG counts changes from 1 to 999 and then 1 again, as the client counts it: the next value after the
// stored one (an empty one counts as 0).
double NextFlag(const Variant& flag) {
    const double old = flag.IsNull() || flag.IsEmpty() ? 0 : std::fabs(flag.AsFloat());
    return std::fmod(old, 999) + 1;
}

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
    // The fields the table stores, in field order: what an insert may bind.
    struct TStoredField {
        std::size_t field;
        bool defaulted;  // its column has a default of its own
        bool key;        // a key column of the table
    };
    std::vector<TStoredField> storedFields;
    std::vector<int> keys;  // per key column of the table: its field (-1 when the packet has none)
    int flag = -1;          // the FLAG field (-1 when none)
    // The table's confirm-code column and its field (-1 when the table or the packet has none).
    std::string code;
    int codeField = -1;
    // What the user's rights judge of the table's columns (TUserRights::ChecksOf).
    TUserRights::TTableChecks checks;
};

TColumnMap MapColumns(TServerSession& session, const TDocumentTable& table, const TPacketFieldDefs& fields,
                      const char* codeColumn) {
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (const auto& f : fields)
        names.push_back(UpperCase(f.name));
    const auto columns = session.tableColumns.Find(session.Db(), table.table, names);
    std::unordered_map<std::string, int> byName;  // the first field of each (upper-case) name
    TColumnMap map;
    map.stored.resize(fields.size());
    for (std::size_t f = 0; f < fields.size(); ++f) {
        byName.emplace(names[f], static_cast<int>(f));
        if (!columns[f].stored || fields[f].dataType == ftDataSet) continue;
        map.stored[f] = names[f];
        map.storedFields.push_back({f, columns[f].defaulted, false});
    }
    auto fieldOf = [&byName](const std::string& name) {
        const auto found = byName.find(UpperCase(name));
        return found == byName.end() ? -1 : found->second;
    };
    for (const auto& k : table.keys)
        map.keys.push_back(fieldOf(k));
    for (TColumnMap::TStoredField& stored : map.storedFields)
        stored.key =
            std::find(map.keys.begin(), map.keys.end(), static_cast<int>(stored.field)) != map.keys.end();
    map.flag = fieldOf(kFlag);
    if (codeColumn) {
        map.codeField = fieldOf(codeColumn);
        if (map.codeField >= 0) map.code = UpperCase(std::string(codeColumn));
    }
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

// The type of a value of a row: the rows of a packet hold no references, which this looks through all
// the same (a row's every value is looked at: VarType would make that a call per value).
int TypeOf(const Variant& value) {
    return value.IsByRef() ? VarType(value) : value.VType();
}

// A value the server wrote differs from what the client sent (Empty: nothing was written).
bool Differs(const Variant& now, const Variant& sent) {
    const int type = VarType(now);
    if (type == varEmpty || (type == varNull && VarType(sent) == varNull)) return false;
    if (type != VarType(sent) || type == varNull) return true;
    // Two texts (the keys a head gives its lines) are equal byte for byte, as the comparison of variants
    // has them, without copies of both.
    if (type == varString) return *now.Deref().StoredString() != *sent.Deref().StoredString();
    return !(now == sent);
}

bool SamePath(const TPacketRowPath& a, const TPacketRowPath& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.row == y.row && x.dataset == y.dataset; });
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

class TDocumentResolver : public IDeltaResolver {
  public:
    // together: the inserts are sent together (DbConnection::ExecuteDeferred), a failure raised by a
    // later statement, not by the change that caused it; the rows of new documents numbered here wait
    // for Finish, which takes the numbers just before it sends them, so that the counters are held from
    // there to the commit only. The document's layout is read with the user's rights, in one round trip.
    TDocumentResolver(TServerSession& session, bool together)
        : session_(session), db_(session.Db()), rights_(session, layout_), together_(together) {}

    void InsertRow(TDeltaChange& change) override;
    void UpdateRow(TDeltaChange& change) override;
    void DeleteRow(TDeltaChange& change) override;
    // After the walk: takes the numbers and sends the inserts held back (together), and every write.
    void Finish();

    const AnsiString& SavedNumber() const noexcept { return savedNumber_; }
    // The rows written whose stored values differ from what the client sent (a number or FLAG the
    // server assigned, a key taken from the head, a column default), each with the differing values
    // only (Empty for the others), in the order they were written. The server knows them from what it
    // bound (and what an insert returned), so nothing is read again.
    std::vector<TAppliedRow>& Applied() noexcept { return applied_; }
    // The row a refused update or delete met, as it now stands; empty when there is none.
    std::vector<Variant> CurrentRow(const TPacketFieldDefs& fields, const EDeltaResolveError& error);

  private:
    struct TTarget {
        const TDocumentTable* table = nullptr;
        const TColumnMap* columns = nullptr;  // the table's columns among the change's fields
    };
    TTarget Target(const TDeltaChange& change);
    // The last target, and the fields and dataset it was for.
    TTarget lastTarget_;
    const TPacketFieldDefs* lastFields_ = nullptr;
    std::string lastDataSet_;
    // The map of table's columns among fields (made on first use, kept for the apply).
    const TColumnMap& Columns(const TDocumentTable& table, const TPacketFieldDefs& fields);
    // " WHERE key = ? AND ... AND FLAG = ?" with the original values, and the confirm code as it was read
    // (any open code for an open one): a void or unvoid that left FLAG as it was still tells whoever read
    // the document before it that the document changed.
    static std::string MatchOriginal(const TDeltaChange& change, const TTarget& target, DbParams& params);
    static std::string KeyText(const TDeltaChange& change, const TTarget& target);
    // Gives a new head its final number (none for a type numbered by hand), noting it among given; sets
    // field to the number's field and sent to the client's number. Together, the row gets a mark in
    // place of the number, which Finish takes: the result is then the mark's entry in pending_.
    std::size_t Number(TDeltaChange& change, std::vector<std::pair<std::size_t, Variant>>& given,
                       std::size_t& field, Variant& sent);
    // Before a change of a line or fee of an existing document whose head the packet leaves unchanged:
    // the head's FLAG is matched and counted on, once per document and save.
    void TouchDocument(const TDeltaChange& change);
    // The applied row of change with one value set.
    void NoteApplied(const TDeltaChange& change, std::size_t field, const Variant& value);
    // How an insert treats each field the table stores: left out, bound, or returned (its column's
    // default goes back).
    enum TInsertUse : char { kLeftOut, kBound, kReturned };
    // The INSERT of table for its stored fields as marked (one mark each, in the order of the column
    // map's storedFields), made once per apply.
    const std::string& InsertText(const TTarget& target, const TPacketFieldDefs& fields,
                                  const std::vector<TInsertUse>& uses);

    TServerSession& session_;
    DbConnection& db_;
    TDocumentLayout layout_;
    TUserRights rights_;
    // The heads (by row index) whose FLAG this save counted on already.
    std::set<std::size_t> touched_;
    AnsiString savedNumber_;
    std::map<std::pair<const TDocumentTable*, const TPacketFieldDefs*>, TColumnMap> maps_;
    std::map<std::pair<const TPacketFieldDefs*, std::vector<TInsertUse>>, std::string> inserts_;
    // The entry of inserts_ used last.
    const decltype(inserts_)::value_type* lastInsert_ = nullptr;
    std::vector<TAppliedRow> applied_;
    bool together_;
    // An insert held back till Finish: its statement and values, the fields whose column default comes
    // back, and its entry among applied_ for them (kNone when none come back).
    struct THeldInsert {
        const std::string* sql;
        DbParams params;
        std::vector<std::size_t> returned;
        std::size_t applied;
    };
    std::vector<THeldInsert> held_;
    // The values of the row being inserted, how it uses each field and the fields whose column default
    // comes back.
    DbParams rowParams_;
    std::vector<TInsertUse> uses_;
    std::vector<std::size_t> returned_;
    // A number Finish takes for a new head, and where it goes then.
    struct TPendingNumber {
        AnsiString type;
        TNumberingRule rule;
        Variant mark;
        std::vector<std::pair<std::size_t, std::size_t>> values;  // (held insert, its value)
        struct TNote {
            std::size_t entry, field;
            Variant sent;  // the client's number
        };
        std::vector<TNote> notes;  // among applied_
    };
    std::vector<TPendingNumber> pending_;
    std::map<std::size_t, std::size_t> pendingOfHead_;  // by the head's row
};

void TDocumentResolver::NoteApplied(const TDeltaChange& change, std::size_t field, const Variant& value) {
    if (applied_.empty() || !SamePath(applied_.back().path, change.path))
        applied_.push_back({change.path, change.kind, std::vector<Variant>(change.fields->size())});
    applied_.back().values.at(field) = value;
}

std::vector<Variant> TDocumentResolver::CurrentRow(const TPacketFieldDefs& deltaFields,
                                                   const EDeltaResolveError& error) {
    if (error.UpdateKind() != usModified && error.UpdateKind() != usDeleted) return {};
    const TDocumentTable& table = layout_.TableOf(error.Path().back().dataset);
    const TPacketFieldDefs& fields = PacketFieldsAt(deltaFields, error.Path());
    const TColumnMap& columns = Columns(table, fields);
    auto rows = ReadRows(db_, table, columns, fields, KeyOf(table, columns, error.OldValues()));
    return rows.size() == 1 ? std::move(rows[0]) : std::vector<Variant>();
}

void TDocumentResolver::TouchDocument(const TDeltaChange& change) {
    const TDeltaChange* head = change.master;
    if (!head || head->kind != usUnmodified || !touched_.insert(head->path.front().row).second) return;
    const TTarget target{&layout_.head, &Columns(layout_.head, *head->fields)};
    DbParams params;
    const std::size_t flagAt = Required(target.columns->flag, kFlag);
    const Variant counted(NextFlag(head->oldValues.at(flagAt)));
    params.push_back(counted);
    const std::string where = MatchOriginal(*head, target, params);
    if (db_.Execute("UPDATE " + layout_.head.table + " SET FLAG = ?" + where, params) != 1)
        RefuseConflict(layout_.head.table, KeyText(*head, target));
    if (Differs(counted, head->newValues.at(flagAt))) NoteApplied(*head, flagAt, counted);
}

TDocumentResolver::TTarget TDocumentResolver::Target(const TDeltaChange& change) {
    if (change.path.size() > 2) throw EAppServerError("The document has no nested datasets below its lines");
    // The rows of a dataset come one after another: the target of the last row serves the next.
    const std::string& dataset = change.path.back().dataset;
    if (lastTarget_.table && lastFields_ == change.fields && lastDataSet_ == dataset) return lastTarget_;
    const TDocumentTable& table = layout_.TableOf(dataset);
    lastTarget_ = {&table, &Columns(table, *change.fields)};
    lastFields_ = change.fields;
    lastDataSet_ = dataset;
    return lastTarget_;
}

const TColumnMap& TDocumentResolver::Columns(const TDocumentTable& table, const TPacketFieldDefs& fields) {
    const auto id = std::make_pair(&table, &fields);
    if (auto found = maps_.find(id); found != maps_.end()) return found->second;
    const char* code = ConfirmCodeColumn(session_.Identity().program, table);
    TColumnMap map = MapColumns(session_, table, fields, code);
    map.checks = rights_.ChecksOf(table, map.stored);
    return maps_.emplace(id, std::move(map)).first->second;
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
    if (target.columns->codeField >= 0) {
        const std::string& code = target.columns->code;
        const Variant& read = change.oldValues.at(static_cast<std::size_t>(target.columns->codeField));
        if (IsOpenConfirmCode(read)) {
            where +=
                " AND (" + code + " IS NULL OR TRIM(" + code + ") = '' OR UPPER(TRIM(" + code + ")) = 'N')";
        } else {
            where += " AND UPPER(TRIM(" + code + ")) = ?";
            params.push_back(Variant(UpperCase(Trim(VarToStr(read)))));
        }
    }
    return where;
}

std::size_t TDocumentResolver::Number(TDeltaChange& change,
                                      std::vector<std::pair<std::size_t, Variant>>& given, std::size_t& field,
                                      Variant& sent) {
    const TDocumentTable& head = layout_.head;
    if (head.keys.size() < 2) return kNone;
    const TColumnMap& columns = Columns(head, *change.fields);
    const std::size_t typeAt = Required(columns.keys[0], head.keys[0]);
    const std::size_t numberAt = Required(columns.keys[1], head.keys[1]);
    const AnsiString type = Trim(VarToStr(change.newValues[typeAt]));
    const auto rule = NumberingRule(db_, type, DateOfProposal(Trim(VarToStr(change.newValues[numberAt]))));
    if (!rule) return kNone;  // numbered by hand
    field = numberAt;
    sent = change.newValues[numberAt];
    if (together_) {
        // A mark no client number can be (it begins with a control character), unique in the save.
        Variant mark(AnsiString("\x01#") + IntToStr(static_cast<int>(pending_.size())));
        pending_.push_back({type, *rule, mark, {}, {}});
        pendingOfHead_[change.path.front().row] = pending_.size() - 1;
        given.emplace_back(numberAt, mark);
        change.newValues[numberAt] = std::move(mark);
        return pending_.size() - 1;
    }
    Variant number(TakeDocumentNumber(db_, session_.Identity().company, head.table, head.keys[0],
                                      head.keys[1], type, *rule));
    if (Differs(number, sent)) given.emplace_back(numberAt, number);
    change.newValues[numberAt] = std::move(number);
    return kNone;
}

const std::string& TDocumentResolver::InsertText(const TTarget& target, const TPacketFieldDefs& fields,
                                                 const std::vector<TInsertUse>& uses) {
    // The rows of a dataset mostly assign the same fields: the last statement serves the next.
    if (lastInsert_ && lastInsert_->first.first == &fields && lastInsert_->first.second == uses)
        return lastInsert_->second;
    const auto id = std::make_pair(&fields, uses);
    if (const auto found = inserts_.find(id); found != inserts_.end()) {
        lastInsert_ = &*found;
        return found->second;
    }
    std::string columns;
    std::string marks;
    std::string returning;
    for (std::size_t i = 0; i < uses.size(); ++i) {
        const std::string& column = target.columns->stored[target.columns->storedFields[i].field];
        if (uses[i] == kBound) {
            columns += (columns.empty() ? "" : ", ") + column;
            marks += marks.empty() ? "?" : ", ?";
        } else if (uses[i] == kReturned) {
            // A column the client left unassigned takes the table's default, which goes back to it.
            returning += (returning.empty() ? " RETURNING " : ", ") + column;
        }
    }
    if (columns.empty()) throw EAppServerError("The new row of " + target.table->table + " has no values");
    lastInsert_ = &*inserts_
                        .emplace(id, "INSERT INTO " + target.table->table + " (" + columns + ") VALUES (" +
                                         marks + ")" + returning)
                        .first;
    return lastInsert_->second;
}

void TDocumentResolver::InsertRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored, target.columns->checks);
    TouchDocument(change);
    const TDocumentTable& table = *target.table;
    const bool isHead = change.master == nullptr;
    // What the server gives the row in place of the client's values: the number, the head's key.
    std::vector<std::pair<std::size_t, Variant>> given;
    // The number Finish takes that this row carries (kNone: none), in which field, and the client's.
    std::size_t pending = kNone;
    std::size_t numberField = 0;
    Variant sentNumber;
    if (isHead && session_.autoNumber) pending = Number(change, given, numberField, sentNumber);
    if (!isHead && change.master->kind == usInserted) {
        // A new head's lines carry its key (which the server may just have given it).
        const TColumnMap& master = Columns(layout_.head, *change.master->fields);
        const auto head = pendingOfHead_.find(change.master->path.front().row);
        for (std::size_t k = 0; k < master.keys.size() && k < target.columns->keys.size(); ++k) {
            const int from = master.keys[k];
            const int to = target.columns->keys[k];
            if (from < 0 || to < 0) continue;
            const Variant& key = change.master->newValues[static_cast<std::size_t>(from)];
            Variant& value = change.newValues[static_cast<std::size_t>(to)];
            const bool number = k == 1 && head != pendingOfHead_.end();
            if (number) {
                pending = head->second;
                numberField = static_cast<std::size_t>(to);
                sentNumber = value;
            }
            if (number || Differs(key, value)) given.emplace_back(static_cast<std::size_t>(to), key);
            value = key;
        }
    }
    const std::size_t count = change.fields->size();
    const std::vector<TColumnMap::TStoredField>& stored = target.columns->storedFields;
    // A row that carries a number Finish takes is held back till then, and so is every row after it, so
    // that the rows reach the database in the order of the walk; any other row goes now.
    const bool hold = together_ && (pending != kNone || !held_.empty());
    std::vector<TInsertUse>& uses = uses_;
    uses.assign(stored.size(), kLeftOut);
    std::vector<std::size_t>& returned = returned_;
    returned.clear();
    DbParams& params = rowParams_;
    params.clear();
    std::size_t numberValue = kNone;  // the number's place among params
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const std::size_t f = stored[i].field;
        Variant& value = change.newValues[f];
        const int type = TypeOf(value);
        if (type == varEmpty) {
            uses[i] = kReturned;
            returned.push_back(f);
        } else if (type != varNull || stored[i].defaulted) {
            // A Null the column would take anyway is left out: fewer values to bind and to store.
            uses[i] = kBound;
            if (pending != kNone && f == numberField) numberValue = params.size();
            // A line's values other than its key are not looked at again: they move on. (A head's
            // stay: its lines' changes read them.)
            if (!isHead && !stored[i].key)
                params.push_back(std::move(value));
            else
                params.push_back(value);
        }
    }
    const std::string& sql = InsertText(target, *change.fields, uses);
    for (auto& [field, value] : given)
        NoteApplied(change, field, value);
    if (isHead && table.keys.size() >= 2)
        savedNumber_ = VarToStr(change.newValues[Required(target.columns->keys[1], table.keys[1])]);
    if (hold) {
        // What comes back of the insert goes to the row's own entry, kept in its place among applied_.
        if (!returned.empty() && (applied_.empty() || !SamePath(applied_.back().path, change.path)))
            applied_.push_back({change.path, change.kind, std::vector<Variant>(count)});
        const std::size_t entry = returned.empty() ? kNone : applied_.size() - 1;
        held_.push_back(
            {&sql, DbParams(std::make_move_iterator(params.begin()), std::make_move_iterator(params.end())),
             std::move(returned), entry});
        if (pending != kNone) {
            TPendingNumber& number = pending_[pending];
            if (numberValue != kNone) number.values.emplace_back(held_.size() - 1, numberValue);
            number.notes.push_back({applied_.size() - 1, numberField, sentNumber});
        }
        return;
    }
    DbResult defaults;
    try {
        if (!returned.empty())
            defaults = db_.Query(sql, params);
        else if (together_)
            db_.ExecuteDeferred(sql, params);
        else
            db_.Execute(sql, params);
    } catch (const ESqlError& e) {
        // Together, a failure may be another row's: the save is made again a statement at a time.
        if (together_ || e.Kind() != DbErrorKind::UniqueViolation) throw;
        std::string key;
        for (const Variant& v : KeyOf(table, *target.columns, change.newValues))
            key += (key.empty() ? "" : "/") + VarToStr(v);
        RefuseDuplicateRow(table.table, key);
    }
    for (std::size_t i = 0; i < returned.size() && defaults.RowCount() == 1; ++i) {
        const Variant& value = defaults.Value(0, i);
        if (Differs(value, change.newValues[returned[i]])) NoteApplied(change, returned[i], value);
    }
}

void TDocumentResolver::Finish() {
    const TDocumentTable& head = layout_.head;
    for (TPendingNumber& pending : pending_) {
        // The number goes to the database with the head's insert, keyed by it: one a stored document uses
        // fails the insert, and the save is made again a statement at a time, which skips it.
        const Variant number(
            TakeCounterNumber(db_, session_.Identity().company, head.table, pending.type, pending.rule));
        for (const auto& [insert, value] : pending.values)
            held_[insert].params[value] = number;
        for (const TPendingNumber::TNote& note : pending.notes)
            applied_[note.entry].values[note.field] = Differs(number, note.sent) ? number : Variant();
        if (savedNumber_ == VarToStr(pending.mark)) savedNumber_ = VarToStr(number);
    }
    for (const THeldInsert& insert : held_) {
        if (insert.returned.empty()) {
            db_.ExecuteDeferred(*insert.sql, insert.params);
            continue;
        }
        const DbResult defaults = db_.Query(*insert.sql, insert.params);
        for (std::size_t i = 0; i < insert.returned.size() && defaults.RowCount() == 1; ++i) {
            // The field was left unassigned (Empty): any value stored differs from it.
            const Variant& value = defaults.Value(0, i);
            if (Differs(value, Variant())) applied_[insert.applied].values[insert.returned[i]] = value;
        }
    }
    db_.SendDeferred();
    // The rows' values are not needed again: they are freed after the answer has gone.
    ReleaseAfterAnswer(std::move(held_));
    // Entries left with nothing the server gave: a number the client had right, defaults of Null.
    std::erase_if(applied_, [](const TAppliedRow& row) {
        return std::all_of(row.values.begin(), row.values.end(),
                           [](const Variant& v) { return v.IsEmpty(); });
    });
}

void TDocumentResolver::UpdateRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored, target.columns->checks);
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
    // A head change that voids or unvoids the document (a plain save may change its code in no other way)
    // and leaves its FLAG keeps the FLAG it has, as the older edition's clients store it; the match on the
    // confirm code refuses the saves of those who read the document before. Any other change that the
    // client did not count is counted here.
    const bool voidsKeepingFlag = !flagSet && target.columns->codeField >= 0 && change.master == nullptr &&
                                  change.changed[static_cast<std::size_t>(target.columns->codeField)];
    Variant counted;
    if (!flagSet && !voidsKeepingFlag) {
        counted = Variant(NextFlag(change.oldValues.at(Required(target.columns->flag, kFlag))));
        set += std::string(set.empty() ? "" : ", ") + "FLAG = ?";
        params.push_back(counted);
    }
    const std::string where = MatchOriginal(change, target, params);
    if (db_.Execute("UPDATE " + table.table + " SET " + set + where, params) != 1)
        RefuseConflict(table.table, KeyText(change, target));
    const std::size_t flagAt = static_cast<std::size_t>(target.columns->flag);
    if (!counted.IsEmpty() && Differs(counted, change.newValues.at(flagAt)))
        NoteApplied(change, flagAt, counted);
}

void TDocumentResolver::DeleteRow(TDeltaChange& change) {
    const TTarget target = Target(change);
    rights_.CheckChange(change, *target.table, layout_.head, target.columns->stored, target.columns->checks);
    TouchDocument(change);
    const TDocumentTable& table = *target.table;
    DbParams params;
    const std::string where = MatchOriginal(change, target, params);
    if (db_.Execute("DELETE FROM " + table.table + where, params) != 1)
        RefuseConflict(table.table, KeyText(change, target));
}

TDataPacket Applied(TServerSession& session, TDocumentResolver& resolver, int& errorCount) {
    errorCount = 0;
    if (!resolver.SavedNumber().empty()) session.lastSeqNo = resolver.SavedNumber();
    TApplyResult result;
    result.applied = std::move(resolver.Applied());
    return result.Empty() ? TDataPacket{} : MakeApplyResultPacket(result);
}

}  // namespace

TDataPacket ApplyDocumentDelta(TServerSession& session, const TPacketView& delta, int& errorCount) {
    DbConnection& db = session.Db();
    if (db.DefersWrites()) {
        // The inserts of the save travel to the database together. Should anything fail before the
        // commit, nothing was written, and the save is made again a statement at a time below, which
        // tells the change that failed and why. A failing commit is not made again: whether it was
        // written cannot be known.
        // The resolver reads the rights in the save's transaction.
        DbTransaction transaction(db);
        TDocumentResolver resolver(session, true);
        bool resolved = false;
        try {
            ResolveDelta(delta, resolver);
            resolver.Finish();
            resolved = true;
        } catch (const Exception&) {
            // Told below, where the save is made again.
        }
        if (resolved) {
            transaction.Commit();
            return Applied(session, resolver, errorCount);
        }
    }
    // The resolver outlives the transaction, which a refusal rolls back: it tells the row as it stands.
    std::optional<TDocumentResolver> resolver;
    try {
        DbTransaction transaction(db);
        resolver.emplace(session, false);
        ResolveDelta(delta, *resolver);
        resolver->Finish();
        transaction.Commit();
    } catch (const EDeltaResolveError& e) {
        // The transaction was rolled back as it went out of scope: nothing of the packet is written. The
        // columns the session knows are probed again next time, in case the failure was a column gone.
        session.tableColumns.Clear();
        errorCount = 1;
        TUpdateErrorInfo error;
        error.path = e.Path();
        error.updateKind = e.UpdateKind();
        error.message = SaveRefusalText(session, e);
        error.errorClass = e.ErrorClassName();
        error.context = e.Where();
        error.errorCode = e.ErrorClassName() == "EUpdateConflict" ? 1 : 0;
        try {
            error.currentValues = resolver->CurrentRow(delta.Fields(), e);
        } catch (const Exception&) {
            // The refusal is the answer; without the current row the client only cannot refresh from it.
        }
        return MakeErrorPacket({error});
    }
    return Applied(session, *resolver, errorCount);
}
