/*
 * Builds declaration body lines from one confirmed shipping instruction. It checks the request and
 * the instruction's head, then reads its lines joined with their prepaid purchase and purchase
 * order lines. From these it derives quantities, amounts and duty, and withholds amounts from
 * users without the declaration program's amount right.
 */
#include "server/app/ShippingInstructions.h"

#include "platform/base/SysUtils.h"
#include "server/app/AppServerErrors.h"
#include "server/app/ServerArgs.h"
#include "server/app/UserRights.h"

namespace {

// The program whose data the lines are.
constexpr const char* kProgram = "ZTRQ31";

// Null or Empty columns, as unmatched left joins give, count as 0, so the arithmetic below never
// meets a missing value.
double NumberOr0(const Variant& v) {
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

Variant ShippingInstructionLines(TServerSession& session, const Variant& params) {
    TRequest r("ZTRQ31", params);
    r.RequireCount(3, "[S/I number, currency, exchange rate]");
    const AnsiString number = r.RequiredText(0, "the S/I number");
    const AnsiString currency = Trim(r.Text(1, "the currency"));
    // An omitted or blank rate becomes 0, which makes every duty 0 instead of failing the request.
    const double rate =
        VarIsEmpty(r.Value(2)) || VarToStr(r.Value(2)).empty() ? 0.0 : r.Number(2, "the exchange rate");
    DbConnection& db = session.Db();

    DbResult head = db.Query("SELECT TE005, TE009 FROM IPSTE WHERE TE001 = ?", {Variant(number)});
    if (head.Empty()) r.Fail("the shipping instruction '" + number + "' does not exist");
    if (VarToStr(head.Value(0, 1)) != "Y")
        r.Fail("the shipping instruction '" + number + "' is not confirmed");
    const AnsiString siCurrency = VarToStr(head.Value(0, 0));
    // An empty currency skips the comparison; otherwise letter case is ignored.
    if (!currency.empty() && !SameText(currency, siCurrency))
        r.Fail("the shipping instruction is in " + siCurrency + ", the declaration in " + currency);

    // The IPSTA join keeps only rows with TA009 'Y', so any other prepaid purchase leaves TA008
    // Null and the offset 0.
    DbResult lines = db.Query(
        "SELECT TF003, TF004, TF005, TF006, TF013, TF014, TF015, TF007, TF008, TF010, TA008, TF016, TF011, "
        "TF012, "
        "TD008, TD023, TD022 FROM IPSTF "
        "LEFT JOIN IPSTA ON TA001 = TF013 AND TA002 = TF014 AND TA009 = 'Y' "
        "LEFT JOIN PURTD ON TD001 = TF003 AND TD002 = TF004 AND TD003 = TF005 "
        "WHERE TF001 = ? ORDER BY TF002",
        {Variant(number)});
    // An instruction without lines answers Empty before any rights are read.
    if (lines.Empty()) return Variant();
    // The lines are the declaration program's data: its amount right shows their amounts.
    const bool seesAmounts = TUserRights(session, kProgram).SeesAmounts();
    const auto amountOf = [seesAmounts](double value) {
        return seesAmounts ? Variant(value) : Variant::Null();
    };
    std::vector<Variant> rows;
    for (std::size_t i = 0; i < lines.RowCount(); ++i) {
        auto v = [&](const char* column) { return lines.Value(i, column); };
        const double quantity = NumberOr0(v("TF007"));
        const double amount = NumberOr0(v("TF010"));
        const double dutyRate = NumberOr0(v("TF016"));
        const double ordered = NumberOr0(v("TD008"));
        // Scales the order line's pricing quantity by the share shipped: ordered 100, pricing 50
        // and quantity 20 give 10. With no order line, a Null pricing quantity or ordered 0, the
        // quantity itself is used.
        const double pricingQuantity =
            ordered != 0 && !v("TD023").IsNull() ? NumberOr0(v("TD023")) * quantity / ordered : quantity;
        rows.push_back(VarArrayOf({
            v("TF003"),
            v("TF004"),
            v("TF005"),
            v("TF006"),
            v("TF013"),
            v("TF014"),
            v("TF015"),
            Variant(quantity),
            Variant(quantity),
            v("TF008"),
            amountOf(amount),
            amountOf(amount * NumberOr0(v("TA008"))),
            Variant(dutyRate),
            amountOf(amount * rate * dutyRate),
            Variant(NumberOr0(v("TF011"))),
            Variant(NumberOr0(v("TF011"))),
            v("TF012"),
            Variant(pricingQuantity),
            v("TD022").IsNull() ? v("TF008") : v("TD022"),
        }));
    }
    return VarArrayOf(rows);
}
