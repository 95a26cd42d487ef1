#include "server/app/SessionList.h"

#include <algorithm>

#include "platform/base/SysUtils.h"
#include "server/app/BaseDataRights.h"

namespace {

constexpr const char* kGroupRightUser = "**********";
constexpr int kRightLetters = 12;
// Per position of POWER_DATA's letters as the form reads them, the letter of the rights table it takes:
// edit, delete, confirm, unconfirm, print, prices, amounts, add, void (SessionList.h).
constexpr int kFormPositions[kRightLetters] = {1, 3, 4, 5, 6, 9, 7, 8, 2, 10, 11, 12};

// A value on one line: line breaks would split the name=value list.
AnsiString OneLine(AnsiString value) {
    for (char& c : value)
        if (c == '\r' || c == '\n') c = ' ';
    return value;
}

void AddLine(AnsiString& list, const AnsiString& name, const AnsiString& value) {
    if (!list.empty()) list += "\r\n";
    list += name + "=" + OneLine(value);
}

}  // namespace

AnsiString ProgramRights(TServerSession& session) {
    return ProgramRights(session, session.Identity().program);
}

AnsiString ProgramRights(TServerSession& session, const AnsiString& program) {
    const TSessionIdentity& id = session.Identity();
    TRightRows rows;
    if (!id.superUser) {
        const DbResult found = session.Db().Query(ProgramRightsQuery(), ProgramRightsParams(id, program));
        for (std::size_t i = 0; i < found.RowCount(); ++i)
            rows.emplace_back(VarToStr(found.Value(i, 0)), VarToStr(found.Value(i, 1)));
    }
    return RightLettersOf(id, rows);
}

// The rows of the rights table that may hold the user's rights to a program, their rank ("0" the user's
// own row, "1" the group's) beside the column asked for.
std::string RightsRowsQuery(const char* column) {
    return std::string("SELECT ") + column +
           ", CASE WHEN MG009 = '' THEN '0' ELSE '1' END AS RANK FROM ADMMG "
           "WHERE MG002 = ? AND ((MG001 = ? AND MG009 = '') OR (MG001 = ? AND MG009 = ?))";
}

std::string ProgramRightsQuery() {
    return RightsRowsQuery("MG006 AS LETTERS");
}

AnsiString ComponentEnableList(TServerSession& session) {
    const TSessionIdentity& id = session.Identity();
    const DbResult found = session.Db().Query(RightsRowsQuery("MG010"), ProgramRightsParams(id, id.program));
    // The user's own row wins over the group's.
    AnsiString list;
    AnsiString rank = "2";
    for (std::size_t i = 0; i < found.RowCount(); ++i) {
        if (VarToStr(found.Value(i, 1)) >= rank) continue;
        rank = VarToStr(found.Value(i, 1));
        list = VarToStr(found.Value(i, 0));
    }
    return list;
}

DbParams ProgramRightsParams(const TSessionIdentity& id, const AnsiString& program) {
    return {Variant(program), Variant(id.user), Variant(kGroupRightUser), Variant(id.group)};
}

AnsiString RightLettersOf(const TSessionIdentity& id, const TRightRows& rows) {
    AnsiString rights;
    if (id.superUser) {
        rights = StringOfChar('Y', kRightLetters);
    } else {
        // A user's own row wins over the group's.
        const auto best = std::min_element(rows.begin(), rows.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        if (best == rows.end()) return "";
        rights = best->first;
        if (rights.size() < static_cast<std::size_t>(kRightLetters))
            rights += StringOfChar('N', kRightLetters - static_cast<int>(rights.size()));
    }
    if (rights.empty() || rights[0] != 'Y') return "";
    return rights;
}

AnsiString BuildPowerData(TServerSession& session) {
    const AnsiString rights = ProgramRights(session);
    if (rights.empty()) return "";
    AnsiString letters;
    for (int letter : kFormPositions)
        letters += rights.at(static_cast<std::size_t>(letter - 1));
    const AnsiString others = StringOfChar('Y', 7);
    return session.Identity().program + ",Y,N," + letters + "," + others + "," + others;
}

AnsiString BuildSessionList(TServerSession& session) {
    const TSessionIdentity& id = session.Identity();
    AnsiString list;
    AddLine(list, "USER_GROUP", id.group);
    AddLine(list, "EX_POWER", ComponentEnableList(session));
    AddLine(list, "GROUP_LIST", id.group.empty() ? AnsiString() : QuotedStr(id.group));
    AddLine(list, "POWER_DATA", BuildPowerData(session));
    AddLine(list, "BaseLimited", IsBaseLimited(session) ? "Y" : "N");
    AddLine(list, "MAX_RECORD", IntToStr(session.Config().maxRecord));
    DbResult settings = session.Db().Query("SELECT MC002, MC003 FROM ADMMC WHERE MC001 = ? ORDER BY MC002",
                                           {Variant(id.program)});
    for (std::size_t i = 0; i < settings.RowCount(); ++i)
        AddLine(list, VarToStr(settings.Value(i, 0)), VarToStr(settings.Value(i, 1)));
    return list;
}
