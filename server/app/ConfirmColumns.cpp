#include "server/app/ConfirmColumns.h"

#include <string_view>

#include "platform/base/SysUtils.h"
#include "server/app/CatalogueRefusals.h"

namespace {

constexpr TConfirmColumns kPrograms[] = {
    {"ZTRQ31", "TG037", "TG041", "TG042", "TI025"},
};

// The codes of the refusals (server/schema/0050_save_refusals.sql), each adding that documents are
// confirmed and unconfirmed by the transaction manager only: the confirm code of a new row is not open,
// a code a save may not set, a code stored confirmed or not approved, the confirmer written, the confirm
// date of a confirmed or not approved document changed.
constexpr const char* kNewRowNotOpen = "900020";
constexpr const char* kCodeNotSettable = "900021";
constexpr const char* kCodeFixed = "900022";
constexpr const char* kConfirmerWritten = "900023";
constexpr const char* kDateFixed = "900024";

AnsiString CodeText(const Variant& code) {
    return code.IsNull() || code.IsEmpty() ? AnsiString() : UpperCase(Trim(VarToStr(code)));
}

bool IsOpen(const AnsiString& code) {
    return code.empty() || code == "N";
}

// The code of a new row is open: told of the codes clients send ("N", none) without making a text of it
// for each row, of any other value by its text.
bool IsOpenCode(const Variant& code) {
    if (code.IsNull() || code.IsEmpty()) return true;
    const AnsiString* text = code.Deref().StoredString();
    if (text && (text->empty() || *text == "N" || *text == "n")) return true;
    return IsOpen(CodeText(code));
}

// A value that says something: not Null, empty or blank.
bool Given(const Variant& value) {
    return !value.IsNull() && !value.IsEmpty() && !Trim(VarToStr(value)).empty();
}

[[noreturn]] void Refuse(const char* code, std::vector<AnsiString> args) {
    throw EConfirmationRefused(code, std::move(args));
}

// The fields of the change that write column.
std::vector<std::size_t> FieldsOf(const std::vector<std::string>& stored, const char* column) {
    // Column names are plain ASCII identifiers: compared without case, letter by letter.
    const std::string_view wanted(column);
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    // From the end: the columns of a table differ in their last letters.
    auto same = [&](const std::string& name) {
        if (name.size() != wanted.size()) return false;
        for (std::size_t i = name.size(); i-- > 0;)
            if (upper(name[i]) != upper(wanted[i])) return false;
        return true;
    };
    std::vector<std::size_t> fields;
    for (std::size_t f = 0; f < stored.size(); ++f)
        if (same(stored[f])) fields.push_back(f);
    return fields;
}

class TConfirmationJudge {
  public:
    TConfirmationJudge(DbConnection& db, const TDocumentTable& table, const TDeltaChange& change)
        : db_(db), table_(table), change_(change) {}

    // The confirm code (in fields): a new row is open; an update goes between open and voided only, on a
    // row not stored confirmed or not approved.
    TSavedConfirmation Code(const char* column, const std::vector<std::size_t>& fields) {
        if (change_.kind == usInserted) {
            for (std::size_t f : fields) {
                if (IsOpenCode(change_.newValues.at(f))) continue;
                Refuse(kNewRowNotOpen, {column, table_.table, CodeText(change_.newValues.at(f))});
            }
            return TSavedConfirmation::kNone;
        }
        bool changed = false;
        AnsiString wanted;
        for (std::size_t f : fields) {
            if (!change_.changed.at(f)) continue;
            wanted = CodeText(change_.newValues.at(f));
            if (!IsOpen(wanted) && wanted != "V") Refuse(kCodeNotSettable, {column, table_.table, wanted});
            changed = true;
        }
        if (!changed) return TSavedConfirmation::kNone;
        const AnsiString now = Stored(column);
        if (now == "Y" || now == "U") Refuse(kCodeFixed, {column, table_.table, now});
        if (wanted == "V") return now == "V" ? TSavedConfirmation::kNone : TSavedConfirmation::kVoids;
        return now == "V" ? TSavedConfirmation::kUnvoids : TSavedConfirmation::kNone;
    }

    // The confirmer (in fields): never written by a save.
    void Confirmer(const char* column, const std::vector<std::size_t>& fields) {
        for (std::size_t f : fields) {
            const bool writes =
                change_.kind == usInserted ? Given(change_.newValues.at(f)) : bool(change_.changed.at(f));
            if (writes) Refuse(kConfirmerWritten, {column, table_.table});
        }
    }

    // The confirm date (in fields): left as it was confirmed while the document is confirmed or not
    // approved.
    void Date(const char* date, const std::vector<std::size_t>& fields, const char* code) {
        if (change_.kind != usModified) return;
        for (std::size_t f : fields) {
            if (!change_.changed.at(f)) continue;
            const AnsiString now = Stored(code);
            if (now == "Y" || now == "U") Refuse(kDateFixed, {date, table_.table, now});
            return;
        }
    }

  private:
    // The code column's value as stored now, by the row's original key.
    AnsiString Stored(const char* column) {
        std::string where;
        DbParams key;
        for (const std::string& name : table_.keys) {
            where += (where.empty() ? " WHERE " : " AND ") + name + " = ?";
            key.push_back(change_.oldValues.at(static_cast<std::size_t>(change_.FieldIndex(name))));
        }
        return CodeText(
            db_.QueryScalar("SELECT " + std::string(column) + " FROM " + table_.table + where, key));
    }

    DbConnection& db_;
    const TDocumentTable& table_;
    const TDeltaChange& change_;
};

}  // namespace

const TConfirmColumns* FindConfirmColumns(const AnsiString& program) {
    for (const TConfirmColumns& c : kPrograms)
        if (IsProgram(program, c.program)) return &c;
    return nullptr;
}

const char* ConfirmCodeColumn(const AnsiString& program, const TDocumentTable& table) {
    const TConfirmColumns* columns = FindConfirmColumns(program);
    if (!columns) return nullptr;
    if (table.fieldName.empty()) return columns->code;
    return SameText(table.fieldName, "qryBody") ? columns->bodyCode : nullptr;
}

bool IsOpenConfirmCode(const Variant& code) {
    return IsOpen(CodeText(code));
}

TConfirmFields ConfirmFieldsOf(const AnsiString& program, const TDocumentTable& table,
                               const std::vector<std::string>& stored) {
    TConfirmFields fields;
    fields.code = ConfirmCodeColumn(program, table);
    if (!fields.code) return fields;
    fields.codeFields = FieldsOf(stored, fields.code);
    if (table.fieldName.empty()) {
        const TConfirmColumns* columns = FindConfirmColumns(program);
        fields.date = columns->date;
        fields.user = columns->user;
        fields.dateFields = FieldsOf(stored, columns->date);
        fields.userFields = FieldsOf(stored, columns->user);
    }
    return fields;
}

TSavedConfirmation JudgeSavedConfirmation(DbConnection& db, const TDocumentTable& table,
                                          const TDeltaChange& change, const TConfirmFields& fields) {
    if (!fields.code || change.kind == usDeleted) return TSavedConfirmation::kNone;
    TConfirmationJudge judge(db, table, change);
    if (fields.user) judge.Confirmer(fields.user, fields.userFields);
    if (fields.date) judge.Date(fields.date, fields.dateFields, fields.code);
    return judge.Code(fields.code, fields.codeFields);
}
