/*
 * Reads program definitions and user rights through the server's "SimpleSql" counter. Select runs
 * a query and returns its rows, and Cell reads one trimmed column. ReadHostRights picks the rights
 * text of the user's row or the group's row and maps it to host bits with HostRightsFromText.
 */
#include "host/driver/ProgramCatalog.h"

#include "platform/base/SysUtils.h"

namespace {

// Rows of a read-only query run by the server's "SimpleSql" (an array of rows, Empty for none).
std::vector<Variant> Select(const Variant& server, const AnsiString& sql) {
    // A result that is not an array, as for no rows, gives an empty vector.
    const Variant rows = Variant(server).Exec(
        "GETCOUNTER",
        {Variant("SimpleSql"), VarArrayOf({Variant(sql), Variant(""), Variant(""), Variant("N")})});
    std::vector<Variant> result;
    if (!VarIsArray(rows)) return result;
    for (int i = VarArrayLowBound(rows, 1); i <= VarArrayHighBound(rows, 1); ++i)
        result.push_back(rows[i]);
    return result;
}

AnsiString Cell(const Variant& row, int column) {
    // column counts from the row's own low bound.
    return Trim(VarToStr(row[VarArrayLowBound(row, 1) + column]));
}

}  // namespace

int HostRightsFromText(const AnsiString& rights) {
    // Letters 7 and 8 have no entry, so they never set a bit.
    static const struct {
        int letter;  // 1-based position in the text
        int bit;
    } kLetters[] = {{1, kRightQuery},   {2, kRightAdd},       {3, kRightEdit},  {4, kRightDelete},
                    {5, kRightConfirm}, {6, kRightUnconfirm}, {9, kRightPrint}, {10, kRightVoid}};
    int bits = 0;
    for (const auto& l : kLetters) {
        // Letters past the end of the text count as no right; e.g. "YYNY" grants query, add and
        // delete, 0x04 | 0x01 | 0x02 = 0x07.
        if (static_cast<int>(rights.size()) >= l.letter && UpperCase(rights.substr(l.letter - 1, 1)) == "Y")
            bits |= l.bit;
    }
    return bits;
}

std::vector<THostProgram> ReadPrograms(const Variant& server, const AnsiString& language) {
    std::vector<THostProgram> programs;
    for (const Variant& row :
         Select(server, "SELECT MB001, MB002, MB011, MB012, MB013 FROM ADMMB ORDER BY MB001")) {
        THostProgram p;
        p.code = Cell(row, 0);
        p.name = Cell(row, 1);
        // The English or Traditional Chinese name replaces MB002 only when it is not blank.
        const AnsiString other = SameText(language, "ENG")   ? Cell(row, 2)
                                 : SameText(language, "CHT") ? Cell(row, 3)
                                                             : "";
        if (!other.empty()) p.name = other;
        p.subsystem = Cell(row, 4);
        programs.push_back(p);
    }
    return programs;
}

int ReadHostRights(const Variant& server, const AnsiString& user, const AnsiString& program) {
    const std::vector<Variant> users =
        Select(server, "SELECT MF004, MF005 FROM ADMMF WHERE MF001 = " + QuotedStr(user));
    // A user with no ADMMF row has no rights.
    if (users.empty()) return 0;
    // MF005 "Y" grants every right without reading the rights table.
    if (Cell(users[0], 1) == "Y") return kAllRights;
    // The user's own row sorts before the group's (its group column is empty).
    const std::vector<Variant> rows = Select(
        server, "SELECT MG006 FROM ADMMG WHERE MG002 = " + QuotedStr(program) +
                    " AND ((MG001 = " + QuotedStr(user) +
                    " AND MG009 = '') OR (MG001 = '**********' AND MG009 = " + QuotedStr(Cell(users[0], 0)) +
                    ")) ORDER BY MG009");
    // Only the first row counts, which is the user's own row when one exists.
    return rows.empty() ? 0 : HostRightsFromText(Cell(rows[0], 0));
}
