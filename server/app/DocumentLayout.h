// The tables of a program's document as its program settings (ADMMC) give them: the head (M11_TABLE,
// M11_KEY, M11_SELECT) and the nested datasets of each head row, the body (D11_...) as dataset field
// "qryBody" and the fee or sub-table lines (H11_...) as "qryHand". A nested table's first key columns
// are the head's key (TI001, TI002 for TG001, TG002).
//
// Table and column names come from data and are checked as plain identifiers before they reach SQL.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "server/app/ServerSession.h"

struct TDocumentTable {
    std::string fieldName;  // the nested dataset field ("" for the head)
    std::string table;
    std::vector<std::string> keys;
    std::string select;  // the select text of the program setting, or "SELECT * FROM table"
};

struct TDocumentLayout {
    TDocumentTable head;
    std::vector<TDocumentTable> details;

    // The table of a dataset path ("" the head, "qryBody", ...); raises EAppServerError for another.
    const TDocumentTable& TableOf(const std::string& fieldName) const;
};

// The layout of the session's program; raises EAppServerError when the program has no head table.
TDocumentLayout LoadDocumentLayout(TServerSession& session);
// The layout of another program's documents.
TDocumentLayout LoadDocumentLayout(TServerSession& session, const AnsiString& program);

// LoadDocumentLayout in its parts, for a caller that reads the settings with other rows in one round trip:
// the query of the program's settings that make the layout (its columns: the name, the value) and its
// parameters, and the layout those settings (by name) give.
std::string LayoutSettingsQuery();
DbParams LayoutSettingsParams(const AnsiString& program);
using TLayoutSettings = std::map<std::string, AnsiString>;
TDocumentLayout LayoutFromSettings(const AnsiString& program, const TLayoutSettings& settings);

// The program code is code (ASCII): blanks around it left out, in any case. (Asked for every row a
// save writes: nothing is copied.)
bool IsProgram(const AnsiString& program, const char* code) noexcept;

// The columns a table has (upper case).
std::vector<std::string> TableColumns(DbConnection& db, const std::string& table);
