// Business server functions of the declaration's field rules.
//
//   "ExchangeRate" [currency, kind, date] -> the rate in force on the date (the latest rate dated on or
//       before it): kind "W" the customs rate, "B" the bank buying rate, "S" the bank selling rate, "A"
//       or empty the book rate. An unknown currency, or one without a rate by that date, raises.
//   "Calendar" [kind, date, direction, factory] -> the date as "YYYYMMDD": kind "1" calendar days (the
//       date as given), kind "2" working days (a Saturday or Sunday moves to the next Monday, or with a
//       negative direction back to the Friday before).
//   "UnitConvert" [item, quantity, from unit, to unit, ...] -> [the quantity in the other unit], through
//       the item's stock unit (INVMB.MB004) and its unit conversions (INVMD: MD003 of unit MD002 make
//       MD004 of the stock unit); without a to unit (or a blank one) the stock unit. A unit the item
//       cannot convert raises.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"
#include "server/db/DbConnection.h"

Variant ExchangeRate(TServerSession& session, const Variant& params);
Variant WorkingDayCalendar(TServerSession& session, const Variant& params);
Variant UnitConvert(TServerSession& session, const Variant& params);

// How many stock units one of unit makes, for the item (1 for the stock unit itself). Raises
// EAppServerError when the item has no conversion of the unit.
double StockUnitsPer(DbConnection& db, const AnsiString& item, const AnsiString& stockUnit,
                     const AnsiString& unit);
