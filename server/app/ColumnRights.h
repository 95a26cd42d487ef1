// The price and amount columns (SYS_RIGHT_COLUMN) a user sees when his own queries read the tables (the
// reading connection of clients' queries, ServerSession.h). A column is seen only with the right of its
// kind (UserRights.h: the price or the amount right) in the session's program and, of a table that a
// program's documents are kept in (the program's settings name it as head, lines, fees or sub-lines), in
// that program too, as in the program the column's row names (SYS_RIGHT_COLUMN.PROGRAM_ID) when it names
// one: a session of one program reads another program's data with no more of their prices and amounts
// than that program shows the user.
#pragma once

#include <map>
#include <set>
#include <string>

#include "server/app/ServerSession.h"

struct TColumnSight {
    // The columns read as Null, by table (upper case).
    std::map<std::string, std::set<std::string>> hidden;
    // What is seen, as the reading views of PostgreSQL ask it: a token (SightToken) for each table and
    // kind of its columns that the user sees.
    std::set<std::string> seen;
};

TColumnSight ReadingColumnSight(TServerSession& session);

// The token of the columns of a kind ("PRICE", "AMOUNT") of a table: "IPSTG:AMOUNT".
std::string SightToken(const std::string& table, const std::string& kind);
