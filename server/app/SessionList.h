// The session list that "SvrData" answers: name=value lines (CR LF between them) the client keeps for
// the session.
//
//   USER_GROUP   the user's group
//   EX_POWER     the component-enable list ("name=Y;name=N") of the rights row the user's rights come
//                from (ADMMG.MG010: the user's own row, else the group's); "" when it holds none
//   GROUP_LIST   the groups whose records count as the user's group's, each in single quotes
//   POWER_DATA   the user's rights to the program, comma-separated: the program code; "Y" when the user
//                may use the program; the owner-rights switch ("N": rights apply to every record); the
//                right letters at the positions the form reads them (1 use, 2 edit, 3 delete, 4 confirm,
//                5 unconfirm, 6 print, 7 prices Y/R, 8 amounts Y/R, 9 add, 10 void, 11 and 12 spare:
//                the form's own use of positions 4, 5 and 10 to 12 is none, positions 7 and 8 are its two
//                protected field lists, shown or read-only); the seven letters for records of the user's
//                group and the seven for other groups. Empty when the user has no right to use the
//                program.
//   BaseLimited  "Y" when the user is limited to some base data, else "N" (BaseDataRights.h)
//   MAX_RECORD   the head rows per packet
// followed by the program's settings (M11_TABLE, M11_KEY, D11_TABLE, ..., M11_SELECT, D11_SELECT, ...).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/base/SysTypes.h"
#include "server/app/ServerSession.h"

AnsiString BuildSessionList(TServerSession& session);

// The EX_POWER value of the session's user for its program.
AnsiString ComponentEnableList(TServerSession& session);

// The POWER_DATA value of the session's user for its program.
AnsiString BuildPowerData(TServerSession& session);

// The session user's right letters for its program, as the rights table keeps them (12 letters: 1 use,
// 2 add, 3 edit, 4 delete, 5 confirm, 6 unconfirm, 7 prices, 8 amounts, 9 print, 10 void, 11 and 12
// spare); "" when the user may not use the program.
AnsiString ProgramRights(TServerSession& session);
// The same for another program.
AnsiString ProgramRights(TServerSession& session, const AnsiString& program);

// The same in parts, for a reader that takes the rows with others in one query (UserRights.h): the
// query of the rows of the rights table that may give the user's letters, two columns (LETTERS, RANK:
// "0" for the user's own row, "1" for the group's), its parameters, and the letters those rows give.
using TRightRows = std::vector<std::pair<AnsiString, AnsiString>>;  // (letters, rank)
std::string ProgramRightsQuery();
DbParams ProgramRightsParams(const TSessionIdentity& id, const AnsiString& program);
AnsiString RightLettersOf(const TSessionIdentity& id, const TRightRows& rows);
