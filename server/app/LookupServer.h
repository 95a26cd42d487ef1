// The lookup server object ("KivrelS.Class1"): the pick windows' data source. Its members
// ("GetF2Data", the provider "pvdKivrel") are not served yet: every call raises "Method ... not
// supported by automation object".
#pragma once

#include "platform/base/OleAuto.h"

class TLookupServer : public TAutoObject {};
