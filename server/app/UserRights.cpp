/*
 * Gathers a user's function letters, price and amount columns, base-data limits and, on request,
 * layout settings in one tagged UNION query. The session caches the result against the rights
 * version. The same data then hides columns and filters rows on reads, and judges every change of
 * a save. CheckChange runs its checks in a fixed order, and the first refusal raised ends the
 * save's judgement. Refuse puts the user in front of each refusal's arguments.
 */
#include "server/app/UserRights.h"

#include "platform/base/SysUtils.h"
#include "server/app/ConfirmColumns.h"
#include "server/app/SessionList.h"
#include "server/app/SignOffColumns.h"

namespace {

// The codes of the refusals (server/schema/0050_save_refusals.sql): no right to add, change or delete
// the program's documents, to void or unvoid them, to change prices or amounts, to use base data.
constexpr const char* kNoAdd = "900012";
constexpr const char* kNoChange = "900013";
constexpr const char* kNoDelete = "900014";
constexpr const char* kNoVoid = "900015";
constexpr const char* kNoUnvoid = "900016";
constexpr const char* kNoPrices = "900017";
constexpr const char* kNoAmounts = "900018";
constexpr const char* kNoBaseData = "900019";

// The changes a save stamps on every row it touches: they alone make no edit.
bool IsChangeStamp(const std::string& column) {
    // CheckFunction skips these columns, so a row touched only by a save's stamping needs no edit
    // right.
    return column == "FLAG" || column == "MODIFIER" || column == "MODI_DATE";
}

// A value that says something: not Null, empty, blank or zero.
bool Meaningful(const Variant& value) {
    // Decides whether an inserted price or amount counts as written. " " is false, 0 and 0.0 are
    // false, a Boolean is its own value, and any other type is judged by AsFloat.
    const int type = VarType(value);
    if (type == varNull || type == varEmpty) return false;
    if (type == varString || type == varOleStr) return !Trim(VarToStr(value)).empty();
    if (type == varBoolean) return value.AsBoolean();
    return value.AsFloat() != 0;
}

}  // namespace

// The delegating constructors pass no layout and always read afresh. Only the layout constructor
// uses the session's cache.
TUserRights::TUserRights(TServerSession& session)
    : TUserRights(session, session.Identity().program, nullptr) {}

TUserRights::TUserRights(TServerSession& session, const AnsiString& program)
    : TUserRights(session, program, nullptr) {}

TUserRights::TUserRights(TServerSession& session, TDocumentLayout& layout)
    : db_(session.Db()), confirmed_(session.Db(), session.Identity().program) {
    // The version is read on every save, and the cached data and layout are reused only when it
    // equals the version they were read at. Any other version rereads both and replaces the
    // session's entry through the reference below.
    const Int64 version = db_.QueryScalar("SELECT VERSION FROM SYS_RIGHTS_VERSION WHERE ID = 1").AsInt64();
    std::shared_ptr<TSessionRights>& saved = session.savedRights;
    if (saved && saved->version == version) {
        data_ = saved->data;
        layout = saved->layout;
        return;
    }
    data_ = Read(session, session.Identity().program, &layout);
    saved = std::make_shared<TSessionRights>(TSessionRights{version, data_, layout});
}

TUserRights::TUserRights(TServerSession& session, const AnsiString& program, TDocumentLayout* layout)
    : db_(session.Db()), confirmed_(session.Db(), program), data_(Read(session, program, layout)) {}

std::shared_ptr<const TUserRights::TData> TUserRights::Read(TServerSession& session,
                                                            const AnsiString& program,
                                                            TDocumentLayout* layout) {
    auto data = std::make_shared<TData>();
    data->user = session.Identity().user;
    data->program = program;
    // Everything in one round trip: the price and amount columns (C), the user's right letters (R), his
    // base-data limits (L) and the columns they limit (F), and the settings of the document's layout (S)
    // when asked for.
    const TSessionIdentity& id = session.Identity();
    // The 'C' rows come for every user. For a super user the R, L and F parts are left out, so
    // there are no limit rows and no limited columns.
    std::string sql = "SELECT 'C', TABLE_NAME, COLUMN_NAME, RIGHT_KIND FROM SYS_RIGHT_COLUMN";
    DbParams params;
    // Parameters are appended in the same order as their subqueries are appended to the SQL, so
    // the placeholders line up with their values.
    auto add = [&params](const DbParams& more) { params.insert(params.end(), more.begin(), more.end()); };
    if (!id.superUser) {
        sql += " UNION ALL SELECT 'R', LETTERS, RANK, '' FROM (" + ProgramRightsQuery() + ") AS R";
        add(ProgramRightsParams(id, program));
        sql +=
            " UNION ALL SELECT 'L', BASE_KIND, CODE_PATTERN, GROUP_ID FROM (" + BaseLimitsQuery() + ") AS L";
        add(BaseLimitsParams(id));
        sql += " UNION ALL SELECT 'F', TABLE_NAME, COLUMN_NAME, BASE_KIND FROM SYS_BASE_LIMIT_FIELD";
    }
    if (layout) {
        sql += " UNION ALL SELECT 'S', NAME, VALUE, '' FROM (" + LayoutSettingsQuery() + ") AS S";
        add(LayoutSettingsParams(program));
    }
    const DbResult rows = session.Db().Query(sql, params);
    TRightRows letterRows;
    std::vector<TBaseLimitRow> limitRows;
    std::vector<std::size_t> limitedRows;
    TLayoutSettings settings;
    // Column 0 carries the tag, and every row not tagged R, L, F or S is a 'C' row.
    for (std::size_t i = 0; i < rows.RowCount(); ++i) {
        const AnsiString tag = VarToStr(rows.Value(i, 0));
        if (tag == "R") {
            letterRows.emplace_back(VarToStr(rows.Value(i, 1)), VarToStr(rows.Value(i, 2)));
        } else if (tag == "L") {
            // The third member is true when the limit row's GROUP_ID is not empty.
            limitRows.push_back({VarToStr(rows.Value(i, 1)), VarToStr(rows.Value(i, 2)),
                                 !VarToStr(rows.Value(i, 3)).empty()});
        } else if (tag == "F") {
            // F rows are only remembered here, because they can be kept or dropped only once the
            // limits are built below.
            limitedRows.push_back(i);
        } else if (tag == "S") {
            settings.emplace(VarToStr(rows.Value(i, 1)), VarToStr(rows.Value(i, 2)));
        } else {
            // Table, column and kind are trimmed and upper-cased, so the UpperCase lookups in the
            // other methods match them.
            data->columns[UpperCase(Trim(VarToStr(rows.Value(i, 1))))]
                         [UpperCase(Trim(VarToStr(rows.Value(i, 2))))] =
                UpperCase(Trim(VarToStr(rows.Value(i, 3))));
        }
    }
    data->letters = RightLettersOf(id, letterRows);
    data->limits = BaseLimitsFromRows(limitRows);
    for (std::size_t i : limitedRows) {
        const std::string kind = UpperCase(Trim(VarToStr(rows.Value(i, 3))));
        // A column whose kind the user has no limit for is dropped. Every kind kept therefore has
        // an entry in limits, and the later limits.at(kind) calls find it.
        if (!data->limits.count(kind)) continue;
        data->limitedColumns[UpperCase(Trim(VarToStr(rows.Value(i, 1))))].emplace_back(
            UpperCase(Trim(VarToStr(rows.Value(i, 2)))), kind);
    }
    if (layout) *layout = LayoutFromSettings(program, settings);
    return data;
}

std::set<std::string> TUserRights::HiddenColumns(const std::string& table) const {
    std::set<std::string> hidden;
    const auto t = data_->columns.find(UpperCase(table));
    if (t == data_->columns.end()) return hidden;
    for (const auto& [column, kind] : t->second) {
        // A kind other than PRICE or AMOUNT never hides. For example, letters with 'R' at position
        // 6 and 'N' at position 7 leave PRICE columns visible and hide AMOUNT columns.
        if ((kind == "PRICE" && !SeesPrices()) || (kind == "AMOUNT" && !SeesAmounts())) hidden.insert(column);
    }
    return hidden;
}

std::map<std::string, std::set<std::string>> TUserRights::HiddenColumns() const {
    std::map<std::string, std::set<std::string>> all;
    for (const auto& entry : data_->columns) {
        std::set<std::string> hidden = HiddenColumns(entry.first);
        // Tables with nothing hidden are left out of the map.
        if (!hidden.empty()) all[entry.first] = std::move(hidden);
    }
    return all;
}

TUserRights::TRowFilter TUserRights::RowFilter(const std::string& table,
                                               const std::vector<DbColumn>& columns) const {
    const auto found = data_->limitedColumns.find(UpperCase(table));
    if (found == data_->limitedColumns.end()) return nullptr;
    // The filter outlives these rights: it keeps its own copy of the patterns.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> checks;
    for (const auto& [column, kind] : found->second) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (SameText(columns[c].name, column)) checks.emplace_back(c, data_->limits.at(kind));
    }
    if (checks.empty()) return nullptr;
    return [checks = std::move(checks)](const std::vector<Variant>& row) {
        for (const auto& [at, patterns] : checks)
            if (at < row.size() && !CodePermitted(row[at], patterns)) return false;
        return true;
    };
}

TUserRights::TTableChecks TUserRights::ChecksOf(const TDocumentTable& table,
                                                const std::vector<std::string>& stored) const {
    TTableChecks checks;
    // The confirmation fields are worked out even for a table without price or amount columns.
    checks.confirm = ConfirmFieldsOf(data_->program, table, stored);
    const auto columns = data_->columns.find(UpperCase(table.table));
    if (columns == data_->columns.end()) return checks;
    for (std::size_t f = 0; f < stored.size(); ++f) {
        // Fields that write no column, and columns whose kind is empty, carry no price check.
        const auto found = stored[f].empty() ? columns->second.end() : columns->second.find(stored[f]);
        if (found != columns->second.end() && !found->second.empty())
            checks.priced.emplace_back(f, found->second);
    }
    return checks;
}

void TUserRights::Refuse(const char* code, std::vector<AnsiString> args) const {
    args.insert(args.begin(), data_->user);
    throw ERightsRefused(code, std::move(args));
}

void TUserRights::CheckChange(const TDeltaChange& change, const TDocumentTable& table,
                              const TDocumentTable& head, const std::vector<std::string>& stored,
                              const TTableChecks& checks) const {
    // Function rights, confirmation, frozen documents, sign-off, price and amount columns, then
    // base-data limits. Each raises, so an earlier refusal hides any later one.
    CheckFunction(change, table, stored);
    CheckConfirmation(change, table, checks.confirm);
    confirmed_.Check(change, table, head, stored);
    JudgeSavedSignOff(db_, data_->program, head, change, stored);
    CheckColumns(change, table.table, stored, checks);
    if (data_->limits.empty()) return;
    // New values are checked for an insert, old values for a delete, and both for a modify. Moving
    // a row's code into or out of the user's reach is refused either way.
    if (change.kind == usInserted || change.kind == usModified)
        CheckLimits(table.table, *change.fields, change.newValues);
    if (change.kind == usModified || change.kind == usDeleted)
        CheckLimits(table.table, *change.fields, change.oldValues);
    // A line belongs to its document: the head must be within the limits too.
    if (change.master) CheckLimits(head.table, *change.master->fields, change.master->CurrentValues());
}

void TUserRights::CheckFunction(const TDeltaChange& change, const TDocumentTable& table,
                                const std::vector<std::string>& stored) const {
    const TDeltaChange* head = change.master;
    switch (change.kind) {
        case usInserted:
            // A new head needs the add right. A line added under a head that already exists is a
            // change of that document and needs the edit right. Lines inserted with a new head
            // need only the head's add right.
            if (!head && !CanAdd()) Refuse(kNoAdd, {data_->program});
            if (head && head->kind != usInserted && !CanEdit()) Refuse(kNoChange, {data_->program});
            return;
        case usDeleted:
            // Deletes follow the same rule: removing the head needs the delete right, and removing
            // a line from a head that stays needs the edit right.
            if (!head && !CanDelete()) Refuse(kNoDelete, {data_->program});
            if (head && head->kind != usDeleted && !CanEdit()) Refuse(kNoChange, {data_->program});
            return;
        case usModified: {
            // Voiding and unvoiding change the confirm code alone: the void right's business
            // (CheckConfirmation), no edit.
            const char* code = ConfirmCodeColumn(data_->program, table);
            // The first changed stored column that is neither a stamp nor the confirm code decides
            // the case. For example, a change of FLAG, MODIFIER and the confirm code alone needs
            // no edit right.
            for (std::size_t f = 0; f < stored.size() && f < change.changed.size(); ++f) {
                if (!change.changed[f] || stored[f].empty() || IsChangeStamp(stored[f])) continue;
                if (code && SameText(stored[f], code)) continue;
                if (!CanEdit()) Refuse(kNoChange, {data_->program});
                return;
            }
            return;
        }
        default:
            return;
    }
}

void TUserRights::CheckConfirmation(const TDeltaChange& change, const TDocumentTable& table,
                                    const TConfirmFields& fields) const {
    const TSavedConfirmation confirmation = JudgeSavedConfirmation(db_, table, change, fields);
    // A change that neither voids nor unvoids, or a user with the void right, passes. Otherwise
    // the refusal names voiding or unvoiding.
    if (confirmation == TSavedConfirmation::kNone || CanVoid()) return;
    Refuse(confirmation == TSavedConfirmation::kVoids ? kNoVoid : kNoUnvoid, {data_->program});
}

void TUserRights::CheckColumns(const TDeltaChange& change, const std::string& table,
                               const std::vector<std::string>& stored, const TTableChecks& checks) const {
    // Deletes write no values, so they need no price or amount right.
    if (change.kind != usInserted && change.kind != usModified) return;
    // A user who sees prices and amounts may write them: no value need be looked at.
    if (SeesPrices() && SeesAmounts()) return;
    for (const auto& [f, kind] : checks.priced) {
        const bool inserted = change.kind == usInserted;
        // An insert counts only meaningful values, so a row inserted with a zero price needs no
        // price right. A modify counts any changed field, even one set to zero.
        if (inserted ? !Meaningful(change.newValues.at(f)) : !change.changed.at(f)) continue;
        if ((kind == "PRICE" && !SeesPrices()) || (kind == "AMOUNT" && !SeesAmounts()))
            Refuse(kind == "PRICE" ? kNoPrices : kNoAmounts, {table + "." + stored[f]});
    }
}

void TUserRights::CheckLimits(const std::string& table, const TPacketFieldDefs& fields,
                              const std::vector<Variant>& values) const {
    const auto found = data_->limitedColumns.find(UpperCase(table));
    if (found == data_->limitedColumns.end()) return;
    for (const auto& [column, kind] : found->second) {
        // A limited column absent from the change's fields is not checked.
        const int at = FindPacketField(fields, column.c_str());
        if (at < 0) continue;
        const Variant& value = values.at(static_cast<std::size_t>(at));
        // The refusal names the kind, the trimmed code and "table.column". Refuse then puts the
        // user in front of them.
        if (!CodePermitted(value, data_->limits.at(kind)))
            Refuse(kNoBaseData, {kind, Trim(VarToStr(value)), table + "." + column});
    }
}
