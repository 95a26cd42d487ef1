// User settings (table SYS_USERDEFINE): values addressed by company, user, a program identity (a program
// code, or the all-programs mask of twenty asterisks) and a path such as
// "InputSettings001/IsFocusPageOne". A session reads and writes its own user's settings only.
//
//   "GetUserDefine" [company, user, program code, section] -> text: the value stored under the path
//       section itself; else the settings under "section/..." as an XML document
//       "<section><key>value</key>...</section>"; else a whole document stored under the path "." whose
//       root element is section; "" when there is none. The program's own settings win over those of
//       the all-programs mask.
//   "SetUserDefine" [company, user, program identity, path, value] -> "" once stored (a setting is
//       created or replaced).
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant GetUserDefine(TServerSession& session, const Variant& params);
Variant SetUserDefine(TServerSession& session, const Variant& params);
