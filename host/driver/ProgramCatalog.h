// The programs a signed-in user can start, read from the program definitions (ADMMB) through the
// application server, and the rights byte the host hands a program's SetMode.
#pragma once

#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

struct THostProgram {
    AnsiString code;       // "ZTRQ31"
    AnsiString name;       // in the user's language (ENG, CHT; the Simplified Chinese name otherwise)
    AnsiString subsystem;  // "IPS"
};

// The host's rights bits (SetMode's rights argument). The form takes 0x02 as its delete right and 0x08 as
// its edit right (the two change places), the others as they are: 0x20, 0x40 and 0x80 are its confirm,
// unconfirm and void rights.
enum : int {
    kRightAdd = 0x01,
    kRightDelete = 0x02,
    kRightQuery = 0x04,
    kRightEdit = 0x08,
    kRightPrint = 0x10,
    kRightConfirm = 0x20,
    kRightUnconfirm = 0x40,
    kRightVoid = 0x80,
    kAllRights = 0xFF,
};

// The rights byte of a rights text (ADMMG.MG006: one letter per right, 'Y' allowed, "R" read-only for
// the price and amount rights, which carry no host bit): letter 1 query, 2 add, 3 edit, 4 delete,
// 5 confirm, 6 unconfirm, 9 print, 10 void.
int HostRightsFromText(const AnsiString& rights);

// The program definitions in code order. server: a signed-in application server object. Raises the
// server's error when the query fails.
std::vector<THostProgram> ReadPrograms(const Variant& server, const AnsiString& language);

// The rights byte of user for program: every right for a super user; else the user's own row of the
// rights table, else the row of the user's group, else none.
int ReadHostRights(const Variant& server, const AnsiString& user, const AnsiString& program);
