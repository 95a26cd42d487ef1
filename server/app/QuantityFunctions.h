// Server functions of quantities and prices that the search window's derived columns ask for.
//
//   "ChangeTax" [price, "N" or "Y", tax kind, currency, tax rate] -> the price without tax ("N") or with
//       tax ("Y"): tax kind "1" prices include the tax, "2" exclude it, any other kind is not taxed and
//       keeps the price. The rate is a fraction (0.17) and may not be negative.
//   "QtyDToS" [item, quantity, second quantity, unit, second unit] -> the two quantities of an item kept
//       in two units, as one quantity in the item's stock unit (a blank unit is the stock unit itself).
//   "QtyAdd" [item, quantity, quantity, unit] -> the two quantities added (both in the unit given).
// Blank quantities count 0; a value that is not a number, or an unknown item, raises EBadRequest.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant ChangeTax(TServerSession& session, const Variant& params);
Variant QuantityInStockUnit(TServerSession& session, const Variant& params);
Variant AddQuantities(TServerSession& session, const Variant& params);
