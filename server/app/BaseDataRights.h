// Base-data limits: a user or a group may be limited to some base data (items, suppliers, ...), kept as
// codes or code patterns by kind (SYS_BASE_LIMIT); the columns that hold base-data codes are listed by
// table (SYS_BASE_LIMIT_FIELD). A user's own rows of a kind win over his group's; a kind without rows is
// not limited; super users are never limited.
//
// "GetBaseLimitedRecs"(prefix, condition, record count) -> [permitted rows, key texts, reason]:
//   prefix "D11", "F11" or "H11" (a trailing "_" allowed) names the table by the program settings
//   prefix_TABLE and prefix_KEY; the condition is the client's SQL over that table (read-only). An
//   unlimited user, or a table with no limited column, gets [record count, "", ""]. Otherwise the rows
//   of the condition are read and a row is permitted when each limited column holds no code or a code
//   the user may use: [permitted rows, the permitted rows' key texts joined by ";", ""]. A key text is
//   the row's key values, each padded with blanks to its column's declared length, joined by "-" (the
//   client builds the same text from its rows to find those not permitted).
//   Fails closed: any fault (a bad prefix or count, an empty condition, a session not signed in, a
//   failing query) answers [0, "", reason], no row permitted, since the client lets every row pass when
//   the call raises.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

// The code patterns the session's user may use, by base-data kind (upper case); empty when the user is
// not limited.
using TBaseLimits = std::map<std::string, std::vector<std::string>>;
TBaseLimits LoadBaseLimits(TServerSession& session);

// LoadBaseLimits in its parts, for a caller that reads the limits with other rows in one round trip: the
// query (its columns BASE_KIND, CODE_PATTERN, GROUP_ID), its parameters for a user who is not a super
// user (a super user is never limited: nothing to read), and the limits its rows give.
std::string BaseLimitsQuery();
DbParams BaseLimitsParams(const TSessionIdentity& id);
struct TBaseLimitRow {
    std::string kind;
    std::string pattern;
    bool ofGroup = false;  // a row of the user's group (GROUP_ID not blank), not of the user's own
};
TBaseLimits BaseLimitsFromRows(const std::vector<TBaseLimitRow>& rows);

// True when the session's user is limited to some base data (the session value "BaseLimited").
bool IsBaseLimited(TServerSession& session);

// True when code matches the pattern: "%" any text (none included), "_" one character, the rest as it
// is (case-sensitive).
bool MatchesCodePattern(const std::string& code, const std::string& pattern);
// True when a column's value is a code the patterns permit, or no code at all (Null, empty or blank).
bool CodePermitted(const Variant& value, const std::vector<std::string>& patterns);
// The SQL condition that a column holds no code or a code of the patterns ("(C IS NULL OR C = '' OR
// C LIKE ? ...)"), the patterns appended to params.
std::string CodeCondition(const std::string& column, const std::vector<std::string>& patterns,
                          DbParams& params);

Variant BaseLimitedRecs(TServerSession& session, const Variant& prefix, const Variant& condition,
                        const Variant& count);
