/*
 * Implements the quantity and price functions used by derived columns. Each one reads its
 * arguments through a TRequest and returns one number as a Variant, and OptionalNumber turns blank
 * arguments into 0 and refuses numbers that are not finite.
 */
#include "server/app/QuantityFunctions.h"

#include <cmath>

#include "platform/base/SysUtils.h"
#include "server/app/BusinessFunctions.h"
#include "server/app/ServerArgs.h"

namespace {

// A quantity or price: blank counts 0; anything else must be a finite number.
double OptionalNumber(const TRequest& r, int i, const char* name) {
    if (Trim(r.Text(i, name)).empty()) return 0;
    const double value = r.Number(i, name);
    if (!std::isfinite(value)) r.Fail(AnsiString(name) + " must be a finite number");
    return value;
}

}  // namespace

Variant ChangeTax(TServerSession& session, const Variant& params) {
    session.Db();  // a signed-in session only
    TRequest r("ChangeTax", params);
    r.RequireCount(3, "[price, \"N\" or \"Y\", tax kind, currency, tax rate]");
    const double price = OptionalNumber(r, 0, "the price");
    const AnsiString target = UpperCase(Trim(r.Text(1, "the price wanted")));
    if (target != "N" && target != "Y") r.Fail("the price wanted must be N (without tax) or Y (with tax)");
    const AnsiString kind = Trim(r.Text(2, "the tax kind"));
    const double rate = OptionalNumber(r, 4, "the tax rate");
    if (rate < 0) r.Fail("the tax rate may not be negative");
    // Example: price 117, kind "1", rate 0.17, wanted "N" gives 117 / 1.17 = 100; price 100, kind
    // "2", wanted "Y" gives 117. Every other combination returns the price unchanged, and the
    // currency at index 3 is never read.
    if (kind == "1" && target == "N") return Variant(price / (1 + rate));
    if (kind == "2" && target == "Y") return Variant(price * (1 + rate));
    return Variant(price);
}

Variant QuantityInStockUnit(TServerSession& session, const Variant& params) {
    TRequest r("QtyDToS", params);
    r.RequireCount(2, "[item, quantity, second quantity, unit, second unit]");
    const AnsiString item = r.RequiredText(0, "the item");
    const double quantity = OptionalNumber(r, 1, "the quantity");
    const double second = OptionalNumber(r, 2, "the second quantity");
    DbConnection& db = session.Db();
    // Only the item's stock unit is read here; an item with no row yields Null and fails the
    // request.
    const Variant stockUnit = db.QueryScalar("SELECT MB004 FROM INVMB WHERE MB001 = ?", {Variant(item)});
    if (stockUnit.IsNull()) r.Fail("the item '" + item + "' is not defined");
    const AnsiString stock = VarToStr(stockUnit);
    auto unitOf = [&](int i, const char* name) {
        const AnsiString unit = Trim(r.Text(i, name));
        return unit.empty() ? stock : unit;
    };
    double total = 0;
    // A zero quantity skips its unit lookup entirely, so an unknown unit only matters when its
    // quantity is nonzero. Example: 2 in a unit worth 12 stock units plus 5 in the stock unit
    // gives 29.
    if (quantity != 0) total += quantity * StockUnitsPer(db, item, stock, unitOf(3, "the unit"));
    if (second != 0) total += second * StockUnitsPer(db, item, stock, unitOf(4, "the second unit"));
    return Variant(total);
}

Variant AddQuantities(TServerSession& session, const Variant& params) {
    session.Db();  // a signed-in session only
    TRequest r("QtyAdd", params);
    r.RequireCount(2, "[item, quantity, quantity, unit]");
    // The item is read only to check the argument, and the unit at index 3 is never read.
    r.Text(0, "the item");
    return Variant(OptionalNumber(r, 1, "the quantity") + OptionalNumber(r, 2, "the quantity added"));
}
