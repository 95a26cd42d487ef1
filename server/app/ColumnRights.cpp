/*
 * Decides which price and amount columns the session may see. A PRICE or AMOUNT column in
 * SYS_RIGHT_COLUMN is seen only when every program involved grants that kind: the session's own
 * program, each program whose document-table settings in ADMMC name the column's table, and the
 * column's own program if it names one. Seen columns are recorded as table-and-kind tokens; the
 * others are listed as hidden column names per table.
 */
#include "server/app/ColumnRights.h"

#include <vector>

#include "platform/base/SysUtils.h"
#include "server/app/SessionList.h"

namespace {

// The settings that name the tables of a program's documents.
constexpr const char* kDocumentTables = "('M11_TABLE', 'D11_TABLE', 'H11_TABLE', 'F11_TABLE')";

// The right letter of a kind (0-based positions of SessionList.h's letters: 7 prices, 8 amounts), "Y" or
// "R" seeing it.
bool Sees(const AnsiString& letters, const std::string& kind) {
    // Any other kind, or letters too short to reach the position, sees nothing.
    const std::size_t at = kind == "PRICE" ? 6 : kind == "AMOUNT" ? 7 : std::string::npos;
    return at < letters.size() && (letters[at] == 'Y' || letters[at] == 'R');
}

// Trimmed and upper-cased so that names read from different tables compare regardless of case or
// padding.
std::string Upper(const Variant& value) {
    return UpperCase(Trim(VarToStr(value)));
}

}  // namespace

// Table "T" and kind "PRICE" give "T:PRICE".
std::string SightToken(const std::string& table, const std::string& kind) {
    return table + ":" + kind;
}

TColumnSight ReadingColumnSight(TServerSession& session) {
    DbConnection& db = session.Db();
    const DbResult columns = db.Query(
        "SELECT TABLE_NAME, COLUMN_NAME, RIGHT_KIND, PROGRAM_ID FROM SYS_RIGHT_COLUMN WHERE RIGHT_KIND IN "
        "('PRICE', 'AMOUNT')");
    const DbResult holders = db.Query(std::string("SELECT MC003, MC001 FROM ADMMC WHERE MC002 IN ") +
                                      kDocumentTables + " AND MC003 IS NOT NULL AND MC003 <> ''");
    std::map<std::string, std::set<std::string>> programsOf;
    for (std::size_t i = 0; i < holders.RowCount(); ++i)
        programsOf[Upper(holders.Value(i, 0))].insert(Upper(holders.Value(i, 1)));
    // Each program's letters are read once.
    std::map<std::string, AnsiString> letters;
    // Returning a reference into the map holds because std::map insertions leave existing elements
    // in place.
    const auto lettersOf = [&](const std::string& program) -> const AnsiString& {
        auto found = letters.find(program);
        if (found == letters.end()) found = letters.emplace(program, ProgramRights(session, program)).first;
        return found->second;
    };
    const std::string own = UpperCase(session.Identity().program);
    TColumnSight sight;
    for (std::size_t i = 0; i < columns.RowCount(); ++i) {
        const std::string table = Upper(columns.Value(i, 0)), kind = Upper(columns.Value(i, 2));
        bool seen = Sees(lettersOf(own), kind);
        // Every program whose documents use this table must also grant the kind; any one that does
        // not hides the column.
        if (const auto holding = programsOf.find(table); holding != programsOf.end())
            for (const std::string& program : holding->second)
                seen = seen && Sees(lettersOf(program), kind);
        if (const std::string program = Upper(columns.Value(i, 3)); !program.empty())
            seen = seen && Sees(lettersOf(program), kind);
        if (seen)
            sight.seen.insert(SightToken(table, kind));
        else
            sight.hidden[table].insert(Upper(columns.Value(i, 1)));
    }
    return sight;
}
