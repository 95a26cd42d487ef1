// The further blocks of a lookup's layout text (table SYS_LOOKUP_BLOCK, migration 0030), which tell the
// search window how to treat the rows beyond their captions:
//     LINK         the programs a double-clicked row opens: items "program,source 1,source 2,target 1,
//                  target 2" separated by ";" (a result column "LINKS" picks the item of its row)
//     PMID         the program whose price and amount rights the user must have to see the columns below
//     PRICEFIELDS  result columns of prices, hidden without the price right (comma-separated)
//     MONEYFIELDS  result columns of amounts, hidden without the amount right (comma-separated)
//     MAP<column>  the texts a column's stored values are shown as: one line "text<TAB>value" each
// A block is general or belongs to one language (CHS, CHT, ENG), in whose part of the layout it is sent so
// that it overrides the general one for clients of that language.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "server/app/LookupDefinitions.h"
#include "server/db/DbConnection.h"

struct TLookupBlock {
    AnsiString name;    // upper case: LINK, PMID, PRICEFIELDS, MONEYFIELDS or MAP and a column
    int language = -1;  // -1 general; else the index into kLookupLanguageCodes
    AnsiString text;    // its lines, joined by CR LF
};

// The blocks of the lookup, general ones first. fields: the columns the lookup's query returns. Raises
// EDatabaseError for a block that is broken: an unknown name or language, a column the query does not
// return, a line that would start another block or part of the layout, a LINK item without its five
// parts, a MAP line without its TAB.
std::vector<TLookupBlock> LoadLookupBlocks(DbConnection& db, const TLookupDefinition& definition,
                                           const std::vector<std::string>& fields);

// The blocks of one language (-1: the general ones) as layout lines: "--NAME", its lines, CR LF after each.
AnsiString LookupBlocksText(const std::vector<TLookupBlock>& blocks, int language);
