// The session list that "SvrData" answers: name=value lines (CR LF between them) the client keeps for
// the session.
//
//   USER_GROUP   the user's group
//   EX_POWER     the component-enable list ("name=Y;name=N"); no component is switched by the server
//   GROUP_LIST   the groups whose records count as the user's group's, each in single quotes
//   POWER_DATA   the user's rights to the program, comma-separated: the program code; "Y" when the user
//                may use the program; the owner-rights switch ("N": rights apply to every record); the
//                right letters (position 2 add, 3 edit, 4 delete, 5 confirm, 6 unconfirm, 7 prices Y/R,
//                8 amounts Y/R, 9 print, 10 export, 11 and 12 spare); the seven letters for records of
//                the user's group and the seven for other groups. Empty when the user has no right to
//                use the program.
//   BaseLimited  "Y" when the user is limited to some base data, else "N" (BaseDataRights.h)
//   MAX_RECORD   the head rows per packet
// followed by the program's settings (M11_TABLE, M11_KEY, D11_TABLE, ..., M11_SELECT, D11_SELECT, ...).
#pragma once

#include "platform/base/SysTypes.h"
#include "server/app/ServerSession.h"

AnsiString BuildSessionList(TServerSession& session);

// The POWER_DATA value of the session's user for its program.
AnsiString BuildPowerData(TServerSession& session);

// The session user's right letters for its program (12 letters, positions as in POWER_DATA's fourth
// element: 1 use, 2 add, 3 edit, 4 delete, 5 confirm, 6 unconfirm, ...); "" when the user may not use
// the program.
AnsiString ProgramRights(TServerSession& session);
// The same for another program.
AnsiString ProgramRights(TServerSession& session, const AnsiString& program);
