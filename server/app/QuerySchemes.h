// Saved query schemes (table SYS_CONDITION): the server methods behind the query form's scheme list.
// A session works on its own user's schemes in its own company only. Each method that answers with a
// text answers "" on success and the reason otherwise.
//
//   "LoadTable" [user, program code]: the schemes the provider "pvdConSave" lists from now on (before
//       it, the session program's).
//   "InsertConTable" [name, user, creation date "YYYYMMDD", program code, scheme text, active page,
//       replace flag]: stores a scheme; an existing name is replaced only with the replace flag set.
//   "DeleteConTable" [name, user, program code]
//   "ChangeConName" [name, user, program code], [new name, user, program code]
// Names are 1 to 20 characters (trimmed); the active page is 0, 1 or 2.
#pragma once

#include "platform/base/Variant.h"
#include "platform/data/DataPacket.h"
#include "server/app/ServerSession.h"

void LoadSchemeTable(TServerSession& session, const Variant& key);
// The provider "pvdConSave": the listed schemes (NCONDITION, CREATOR, PROGRAMME, CREATE_DATE,
// VCONDITION, ACTIVEPAGE), read-only: schemes change through the methods above only.
inline constexpr const char* kSchemeProviderName = "pvdConSave";
TDataPacket SchemePacket(TServerSession& session);
AnsiString InsertScheme(TServerSession& session, const Variant& scheme);
AnsiString DeleteScheme(TServerSession& session, const Variant& key);
AnsiString RenameScheme(TServerSession& session, const Variant& oldKey, const Variant& newKey);
