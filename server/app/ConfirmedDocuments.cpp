#include "server/app/ConfirmedDocuments.h"

#include "platform/base/SysUtils.h"
#include "server/app/ConfirmColumns.h"

namespace {

// What a save may still change of a program's document that is no longer open (ConfirmedDocuments.h).
struct TStillChangeable {
    const char* program;
    // Confirmed or not approved: the head's columns, each body line's, and the dataset of the fee lines.
    std::vector<const char*> headColumns;
    std::vector<const char*> bodyColumns;
    const char* feeField;
    // Any: the head's sign-off status.
    const char* signOffStatus;
};

const TStillChangeable kPrograms[] = {
    {"ZTRQ31", {"TG030", "TG032", "TG033"}, {"TI022"}, "qryHand", "TG047"},
};

constexpr const char* kBodyField = "qryBody";

// The codes of the refusals (server/schema/0051_confirmed_documents.sql): a column, rows.
constexpr const char* kColumnFrozen = "900025";
constexpr const char* kRowsFrozen = "900026";

const TStillChangeable* FindRules(const AnsiString& program) {
    for (const TStillChangeable& p : kPrograms)
        if (IsProgram(program, p.program)) return &p;
    return nullptr;
}

bool IsStamp(const std::string& column) {
    return column == "FLAG" || column == "MODIFIER" || column == "MODI_DATE";
}

bool Listed(const std::vector<const char*>& columns, const std::string& column) {
    for (const char* c : columns)
        if (SameText(column, c)) return true;
    return false;
}

bool SaysNothing(const Variant& value) {
    return value.IsNull() || value.IsEmpty() ||
           ((VarType(value) == varString || VarType(value) == varOleStr) && Trim(VarToStr(value)).empty());
}

bool IsText(const Variant& value) {
    return VarType(value) == varString || VarType(value) == varOleStr;
}

// The same value: both say nothing, the same number or the same text.
bool Same(const Variant& a, const Variant& b) {
    if (SaysNothing(a) || SaysNothing(b)) return SaysNothing(a) && SaysNothing(b);
    if (!IsText(a) && !IsText(b)) return a.AsFloat() == b.AsFloat();
    return VarToStr(a) == VarToStr(b);
}

bool Confirmed(const AnsiString& code) {
    return code == "Y" || code == "U";
}

}  // namespace

TConfirmedDocuments::TConfirmedDocuments(DbConnection& db, const AnsiString& program)
    : db_(db), program_(program) {}

AnsiString TConfirmedDocuments::StoredCode(const TDeltaChange& headChange, const TDocumentTable& head) {
    const std::size_t row = headChange.path.front().row;
    if (const auto found = codes_.find(row); found != codes_.end()) return found->second;
    std::string where;
    DbParams key;
    for (const std::string& name : head.keys) {
        where += (where.empty() ? " WHERE " : " AND ") + name + " = ?";
        key.push_back(headChange.oldValues.at(static_cast<std::size_t>(headChange.FieldIndex(name))));
    }
    const DbResult stored = db_.Query(
        "SELECT " + std::string(ConfirmCodeColumn(program_, head)) + ", FLAG FROM " + head.table + where,
        key);
    AnsiString& code = codes_[row];
    if (stored.Empty() || IsOpenConfirmCode(stored.Value(0, 0))) return code;
    // A document changed (confirmed, say) since the client read it is no document of this rule: the
    // resolver refuses the save as another user's change, which tells the clerk to read it again.
    const int flag = FindPacketField(*headChange.fields, "FLAG");
    if (flag >= 0 && !Same(stored.Value(0, 1), headChange.oldValues.at(static_cast<std::size_t>(flag))))
        return code;
    return code = UpperCase(Trim(VarToStr(stored.Value(0, 0))));
}

bool TConfirmedDocuments::MayChange(const AnsiString& code, const TDocumentTable& table,
                                    const std::string& column) const {
    const TStillChangeable* rules = FindRules(program_);
    if (IsStamp(column)) return true;
    // Changes of the confirm codes are the confirmation rule's business.
    if (const char* confirmCode = ConfirmCodeColumn(program_, table);
        confirmCode && SameText(column, confirmCode))
        return true;
    if (table.fieldName.empty() && SameText(column, rules->signOffStatus)) return true;
    if (!Confirmed(code)) return false;
    if (table.fieldName.empty()) return Listed(rules->headColumns, column);
    if (SameText(table.fieldName, kBodyField)) return Listed(rules->bodyColumns, column);
    return SameText(table.fieldName, rules->feeField);
}

bool TConfirmedDocuments::MayChangeRows(const AnsiString& code, const TDocumentTable& table) const {
    return Confirmed(code) && !table.fieldName.empty() &&
           SameText(table.fieldName, FindRules(program_)->feeField);
}

void TConfirmedDocuments::Check(const TDeltaChange& change, const TDocumentTable& table,
                                const TDocumentTable& head, const std::vector<std::string>& stored) {
    const TDeltaChange& headChange = change.master ? *change.master : change;
    if (headChange.kind == usInserted) return;  // a new document is open
    if (!FindRules(program_) || !ConfirmCodeColumn(program_, head)) return;
    const AnsiString code = StoredCode(headChange, head);
    if (code.empty()) return;
    AnsiString document;
    for (const std::string& name : head.keys)
        document += (document.empty() ? "" : "-") +
                    VarToStr(headChange.oldValues.at(static_cast<std::size_t>(headChange.FieldIndex(name))));
    if (change.kind == usInserted || change.kind == usDeleted) {
        if (!MayChangeRows(code, table)) throw EDocumentFrozen(kRowsFrozen, {document, code, table.table});
        return;
    }
    if (change.kind != usModified) return;
    for (std::size_t f = 0; f < stored.size() && f < change.changed.size(); ++f) {
        if (!change.changed[f] || stored[f].empty() || Same(change.oldValues.at(f), change.newValues.at(f)))
            continue;
        if (!MayChange(code, table, stored[f]))
            throw EDocumentFrozen(kColumnFrozen, {document, code, table.table + "." + stored[f]});
    }
}
