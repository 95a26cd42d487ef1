// The layout text the lookup server returns with "GetF2Data": how a client shows the rows.
//
// Lines are joined by CR LF. The language part comes first, one block per language, then the marker line
// and the general blocks:
//     <CHS>
//     --TITLE
//     单别查询
//     --DISPLAY
//     单别$;单据名称$;$
//     </CHS>
//     <CHT> ... </CHT>
//     <ENG> ... </ENG>
//     ==============MI005 END=================
//     --KIND;kind and sub-kind
//     CMSMQ 01
//     --RETURN;the columns a pick returns, in order
//     MQ001,MQ002
//     --SEARCH;the column a search text matches
//     MQ001
//     --DISPLAY;one entry per field: caption$display kind
//     单别$;单据名称$;$
//     --TITLE
//     单别查询
// DISPLAY has one entry per result column in field order; a column without a definition gets an empty
// caption (hidden). The general DISPLAY and TITLE are the CHS ones.
#pragma once

#include <string>
#include <vector>

#include "platform/base/SysTypes.h"
#include "server/app/LookupBlocks.h"
#include "server/app/LookupDefinitions.h"

inline constexpr const char* kLookupLanguageMarker = "==============MI005 END=================";

// fields: the result columns in order. blocks: the further blocks (LINK, PMID, ...), each language's in its
// part of the text and the general ones after the marker.
AnsiString BuildLookupLayout(const TLookupDefinition& definition, const std::vector<std::string>& fields,
                             const std::vector<TLookupBlock>& blocks = {});
