#include "server/app/ConfirmColumns.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"

namespace {

constexpr TConfirmColumns kPrograms[] = {
    {"ZTRQ31", "TG037", "TG041", "TG042", "TI025"},
};

AnsiString CodeText(const Variant& code) {
    return code.IsNull() || code.IsEmpty() ? AnsiString() : UpperCase(Trim(VarToStr(code)));
}

// The confirm-code column of the table in the program's document: the head's, the body's, or none.
const char* CodeColumnOf(const TConfirmColumns& columns, const TDocumentTable& table) {
    if (table.fieldName.empty()) return columns.code;
    return SameText(table.fieldName, "qryBody") ? columns.bodyCode : nullptr;
}

[[noreturn]] void Refuse(const TDeltaChange& change, const char* column, const AnsiString& problem) {
    throw EAppServerError("The confirm code " + AnsiString(column) + " of " + change.tableName + " " +
                          problem +
                          "; documents are confirmed and unconfirmed by the transaction manager only");
}

}  // namespace

const TConfirmColumns* FindConfirmColumns(const AnsiString& program) {
    for (const TConfirmColumns& c : kPrograms)
        if (SameText(Trim(program), c.program)) return &c;
    return nullptr;
}

bool IsOpenConfirmCode(const Variant& code) {
    const AnsiString text = CodeText(code);
    return text.empty() || text == "N";
}

void CheckSavedConfirmCode(DbConnection& db, const AnsiString& program, const TDocumentTable& table,
                           const TDeltaChange& change) {
    const TConfirmColumns* columns = FindConfirmColumns(program);
    const char* column = columns ? CodeColumnOf(*columns, table) : nullptr;
    if (!column || change.kind == usDeleted) return;
    int at = -1;
    for (std::size_t f = 0; f < change.fields->size() && at < 0; ++f)
        if (SameText((*change.fields)[f].name, column)) at = static_cast<int>(f);
    if (at < 0) return;
    const Variant& value = change.newValues[static_cast<std::size_t>(at)];
    if (change.kind == usInserted) {
        if (!IsOpenConfirmCode(value))
            Refuse(change, column, "of a new row must be open, not " + CodeText(value));
        return;
    }
    if (!change.changed[static_cast<std::size_t>(at)]) return;
    const AnsiString wanted = CodeText(value);
    if (!wanted.empty() && wanted != "N" && wanted != "V")
        Refuse(change, column, "cannot be set to " + wanted + " by a save");
    std::string where;
    DbParams key;
    for (const std::string& name : table.keys) {
        where += (where.empty() ? " WHERE " : " AND ") + name + " = ?";
        key.push_back(change.oldValues.at(static_cast<std::size_t>(change.FieldIndex(name))));
    }
    const AnsiString stored =
        CodeText(db.QueryScalar("SELECT " + std::string(column) + " FROM " + table.table + where, key));
    if (stored == "Y" || stored == "U")
        Refuse(change, column, "is " + stored + " and cannot be changed by a save");
}
