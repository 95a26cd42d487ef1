// The named server function "PrintData": what a print program prints of one document.
//
//   "PrintData" [print program, format name, [key values]] -> the print document, an XML text:
//     <printdocument program="ZTRQ31" printprogram="ZTRR35" format="进口报关单" keys="3301||20261200006"
//                    company="DEMO" companyname="..." user="CHEN">
//       <report .../>                      the format's layout (WARRANT.NT003), as stored
//       <head><f n="TG001">3301</f>...</head>
//       <rows source="qryBody"><row><f n="TI003">0001</f>...</row>...</rows>
//       <rows source="qryHand">...</rows>
//     </printdocument>
//
// The program is the one whose definition (ADMMB.MB003) names the print program and that the user may
// print (right letter 9); its document comes through the program's own select texts (M11_SELECT,
// D11_SELECT, H11_SELECT), and only the fields the layout names are sent, less the price and amount
// columns the user may not see in that program (whatever program the session is of). A document whose
// head holds base data out of the user's reach is not there for him, and its lines of such data are left
// out (UserRights.h). The format is the print program's WARRANT row of that name, else its
// first one (by NT001).
//
// The layout:
//   <report title="...">
//     <head columns="3"><field name="TG001" label="..." [format="date"] [decimals="2"]/>...</head>
//     <table source="qryBody" title="..."><column name="TI003" label="..." [decimals="2"] [total="Y"]/>...
//     </table>...
//     <totals><field .../>...</totals>
//     <remark field="TG038" label="..."/>
//   </report>
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant PrintData(TServerSession& session, const Variant& params);
