// The customs declaration program's own server function "ZTRQ31": the lines of a shipping instruction
// ready to become declaration body lines.
//
//   "ZTRQ31" [S/I number, currency, exchange rate] -> an array of rows (Empty when the instruction has
//   no line), in line order, each of 19 elements:
//     0-2 purchase order type, number, line; 3 item; 4-6 prepaid purchase type, number, line;
//     7, 8 quantity (received and actual); 9 unit; 10 amount; 11 prepaid offset (the amount times the
//     prepaid purchase's offset ratio); 12 duty rate (a fraction); 13 duty (amount x rate x duty rate);
//     14, 15 package quantity; 16 package unit; 17 pricing quantity (the order line's pricing quantity
//     in proportion to the quantity); 18 pricing unit.
//   An unknown or unconfirmed instruction, or one in another currency than the declaration's, raises.
//   The amounts (10, 11, 13) are Null for a user without the declaration program's amount right.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant ShippingInstructionLines(TServerSession& session, const Variant& params);
