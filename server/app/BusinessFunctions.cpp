/*
 * Server functions for the declaration's field rules: exchange rates from CMSMF and CMSMG,
 * working-day dates, and unit conversion through an item's stock unit in INVMB and INVMD. Each
 * reads its arguments with TRequest, which fails the call on a wrong shape, then queries the
 * session's connection.
 */
#include "server/app/BusinessFunctions.h"

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"
#include "server/app/ServerDates.h"

namespace {

const char* RateColumn(const AnsiString& kind, const TRequest& r) {
    // Kinds are trimmed and compared in upper case; an empty kind falls to the book rate column
    // MG006.
    const AnsiString k = UpperCase(Trim(kind));
    if (k == "W") return "MG005";
    if (k == "B") return "MG003";
    if (k == "S") return "MG004";
    if (k == "A" || k.empty()) return "MG006";
    r.Fail("the rate kind '" + kind + "' is not one of W, B, S, A");
}

}  // namespace

double StockUnitsPer(DbConnection& db, const AnsiString& item, const AnsiString& stockUnit,
                     const AnsiString& unit) {
    // A unit equal to the stock unit, case ignored, needs no row and gives 1.
    if (SameText(unit, stockUnit)) return 1;
    DbResult conversion = db.Query("SELECT MD003, MD004 FROM INVMD WHERE MD001 = ? AND MD002 = ?",
                                   {Variant(item), Variant(unit)});
    // A missing row, a null factor or a zero MD003 raises instead of dividing by zero.
    if (conversion.Empty() || conversion.Value(0, 0).IsNull() || conversion.Value(0, 1).IsNull() ||
        conversion.Value(0, 0).AsFloat() == 0) {
        throw EAppServerError("Item " + item + " has no conversion of unit " + unit + " to " + stockUnit);
    }
    // MD003 of the unit make MD004 stock units, so one unit makes MD004 / MD003: a box with MD003
    // 1 and MD004 12 gives 12.
    return conversion.Value(0, 1).AsFloat() / conversion.Value(0, 0).AsFloat();
}

Variant ExchangeRate(TServerSession& session, const Variant& params) {
    TRequest r("ExchangeRate", params);
    r.RequireCount(1, "[currency, kind, date]");
    const AnsiString currency = r.RequiredText(0, "the currency");
    const char* column = RateColumn(r.Text(1, "the rate kind"), r);
    const AnsiString date = ClientDate(r.Text(2, "the date"), "\"ExchangeRate\": the date");
    DbConnection& db = session.Db();
    // An unknown currency is told apart from a known one without a rate, each with its own
    // failure.
    if (db.QueryScalar("SELECT COUNT(*) FROM CMSMF WHERE MF001 = ?", {Variant(currency)}).AsInteger() == 0)
        r.Fail("the currency '" + currency + "' is not defined");
    // Dates are "YYYYMMDD" text, so <= and ORDER BY compare them as dates; the newest rate on or
    // before the date is the one in force.
    const Variant rate =
        db.QueryScalar(std::string("SELECT ") + column +
                           " FROM CMSMG WHERE MG001 = ? AND MG002 <= ? ORDER BY MG002 DESC LIMIT 1",
                       {Variant(currency), Variant(date)});
    if (rate.IsNull())
        throw EAppServerError("\"ExchangeRate\": currency " + currency + " has no rate on or before " + date);
    return Variant(rate.AsFloat());
}

Variant WorkingDayCalendar(TServerSession& session, const Variant& params) {
    session.Db();  // a signed-in session only
    TRequest r("Calendar", params);
    r.RequireCount(2, "[kind, date, direction, factory]");
    const AnsiString kind = Trim(r.Text(0, "the calendar kind"));
    const AnsiString date = ClientDate(r.RequiredText(1, "the date"), "\"Calendar\": the date");
    if (kind == "1") return Variant(date);
    if (kind != "2") r.Fail("the calendar kind '" + kind + "' is not 1 (calendar days) or 2 (working days)");
    // A missing or zero direction moves forward; any negative direction moves back.
    const int direction = VarIsEmpty(r.Value(2)) ? 1 : r.Integer(2, "the direction");
    // A weekday is returned unchanged; a Saturday goes forward to Monday by way of Sunday, or back
    // to Friday with a negative direction.
    TDateTime day = DateOfText(date);
    // DayOfWeek: 1 Sunday .. 7 Saturday.
    while (DayOfWeek(day) == 1 || DayOfWeek(day) == 7)
        day = IncDay(day, direction < 0 ? -1 : 1);
    return Variant(TextOfDate(day));
}

Variant UnitConvert(TServerSession& session, const Variant& params) {
    TRequest r("UnitConvert", params);
    r.RequireCount(3, "[item, quantity, from unit, to unit]");
    const AnsiString item = r.RequiredText(0, "the item");
    const double quantity = r.Number(1, "the quantity");
    const AnsiString from = r.RequiredText(2, "the unit converted from");
    DbConnection& db = session.Db();
    const Variant stockUnit = db.QueryScalar("SELECT MB004 FROM INVMB WHERE MB001 = ?", {Variant(item)});
    if (stockUnit.IsNull()) r.Fail("the item '" + item + "' is not defined");
    const AnsiString stock = VarToStr(stockUnit);
    // Without a unit to convert to, the quantity goes to the item's stock unit.
    AnsiString to = Trim(r.Text(3, "the unit converted to"));
    if (to.empty()) to = stock;
    const double converted =
        quantity * StockUnitsPer(db, item, stock, from) / StockUnitsPer(db, item, stock, to);
    // The answer is a one-element array, not a plain number.
    return VarArrayOf({Variant(converted)});
}
