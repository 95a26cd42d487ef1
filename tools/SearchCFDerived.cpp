// TfrmSearch: the derived cost and margin columns of the sales and inventory programs.
//
//   RANQ45 (master)  CalcMarginColumnsTB   RANQ46 (master)  CalcMarginColumnsTD
//   RANQ48 (master)  CalcMarginColumnsTH   DELQ51 (detail)  AddBodyQuantities
//
// Every computation walks its set from the first row and writes each row in edit state. A row whose
// computation fails keeps its values and the walk goes on. The quantity and tax helpers ("ChangeTax",
// "QtyDToS", "QtyAdd", "UnitConvert") are named server functions reached through the broker's counter.
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"
#include "runtime/LibSys.h"
#include "tools/SearchCF.h"

namespace {

// The field names one margin computation reads and writes.
struct TMarginFields {
    const char* price;      // unit price
    const char* taxKind;    // tax kind of the document
    const char* currency;   // document currency
    const char* taxRate;    // tax rate of the line
    const char* rate;       // exchange rate
    const char* amount;     // line amount
    const char* quantity;   // line quantity
    const char* item;       // item code
    const char* unit;       // line unit
    const char* priceOut;   // converted price
    const char* amountOut;  // net amount
};
// The sales-line names serve CalcMarginColumnsTD (RANQ46) and the invoice-line names serve
// CalcMarginColumnsTB (RANQ45). Both sets list their names in the order of the TMarginFields
// members.
constexpr TMarginFields kSalesLines{"TD011", "TC016", "TC008", "TD037",  "TC009", "TD012",
                                    "TD008", "TD004", "TD010", "TD011C", "TD012C"};
constexpr TMarginFields kInvoiceLines{"TB009", "TA022", "TA007", "TB026",  "TA008", "TB010",
                                      "TB007", "TB004", "TB008", "TB009C", "TB010C"};

// A missing or null field gives an Unassigned variant, so the server functions get an empty
// argument instead of failing on the field.
Variant Value(TDataSet* dataSet, const AnsiString& name) {
    TField* field = dataSet->FindField(name);
    return field && !field->IsNull() ? field->Value() : Variant();
}

// A missing field, a null field or text that does not parse all read as 0. For example, " 12.5 "
// gives 12.5 and "abc" gives 0.
double Number(TDataSet* dataSet, const AnsiString& name) {
    TField* field = dataSet->FindField(name);
    if (!field || field->IsNull()) return 0;
    double value = 0;
    return TryStrToFloat(Trim(field->AsString()), value) ? value : 0;
}

// A column absent from the result set reads as an empty string. The unit comparison in
// CalcMarginColumns relies on this.
AnsiString FieldText(TDataSet* dataSet, const AnsiString& name) {
    TField* field = dataSet->FindField(name);
    return field ? field->AsString() : AnsiString();
}

// These are the digit settings (MF003, MF004, MF006) carried in each row. The fallback is used
// when the column is missing, null or not an integer.
int Decimals(TDataSet* dataSet, const AnsiString& name, int fallback) {
    TField* field = dataSet->FindField(name);
    if (!field || field->IsNull()) return fallback;
    return StrToIntDef(Trim(field->AsString()), fallback);
}

// A number from a server function's answer: the value itself, or the first element of an array.
double AnswerNumber(const Variant& answer, int index = 0) {
    // The index counts from the array's low bound. With bounds 1..3, index 2 reads element 3, and
    // an index past the high bound gives 0. An Unassigned or non-numeric value also gives 0.
    Variant value = answer;
    if (VarIsArray(answer)) {
        const int at = VarArrayLowBound(answer, 1) + index;
        if (at > VarArrayHighBound(answer, 1)) return 0;
        value = answer[at];
    }
    double number = 0;
    return !VarIsClear(value) && TryStrToFloat(Trim(VarToStr(value)), number) ? number : 0;
}

void SetNumber(TDataSet* dataSet, const AnsiString& name, double value) {
    if (TField* field = dataSet->FindField(name)) {
        // The read-only flag is cleared before writing, so a result column marked read-only still
        // takes the value. A column the set lacks is skipped without error.
        field->SetReadOnly(false);
        field->SetAsFloat(value);
    }
}

// Walks the set from the first row, computing each row in edit state; a failing row is cancelled and
// keeps its values.
template <class F>
void EachRow(TDataSet* dataSet, F compute) {
    // A null or closed set is left alone. The walk ends with the cursor past the last row.
    if (!dataSet || !dataSet->Active()) return;
    dataSet->First();
    while (!dataSet->Eof()) {
        try {
            // The row enters edit state before the computation, so every SetNumber write lands in
            // this row, and Post commits them together.
            dataSet->Edit();
            compute();
            dataSet->Post();
        } catch (const std::exception& e) {
            // One row's failure leaves that row as it was; the others are still computed.
            if (IsSilentAbort(e)) throw;
            // Cancel discards whatever the failed computation had already written, and runs only
            // when the row is still being edited. A silent abort is rethrown so it still stops the
            // whole walk.
            if (dataSet->State() != dsBrowse) dataSet->Cancel();
        }
        // Next runs outside the try block, so a failed row moves on like any other.
        dataSet->Next();
    }
}

}  // namespace

void TfrmSearch::ComputeDerivedColumns(const AnsiString& programs) {
    // Tokens are trimmed and upper-cased. For " ranq46 ; delq51" the master gets the TD columns,
    // and the detail gets AddBodyQuantities only when a detail result is present. masterProgram_
    // is set even when no program matches.
    const AnsiString first = UpperCase(Trim(GetTokenN(programs, ";", 1)));
    const AnsiString second = UpperCase(Trim(GetTokenN(programs, ";", 2)));
    masterProgram_ = first;
    if (first == "RANQ45") CalcMarginColumnsTB(cdsMain);
    if (first == "RANQ46") CalcMarginColumnsTD(cdsMain);
    if (first == "RANQ48") CalcMarginColumnsTH(cdsMain);
    if (second == "DELQ51" && detailPresent_) AddBodyQuantities(cdsbody);
}

void TfrmSearch::CalcMarginColumnsTD(TDataSet* dataSet) {
    CalcMarginColumns(dataSet, true);
}

void TfrmSearch::CalcMarginColumnsTB(TDataSet* dataSet) {
    CalcMarginColumns(dataSet, false);
}

void TfrmSearch::CalcMarginColumns(TDataSet* dataSet, bool salesLines) {
    if (!broker_) return;
    const TMarginFields& f = salesLines ? kSalesLines : kInvoiceLines;
    // SYS003 is passed to CalcAmountTax as the local currency. When SYS024 is "2", the stock
    // quantity is converted through QtyDToS before dividing.
    const AnsiString localCurrency = broker_->SysParam("SYS003");
    const bool dualUnits = broker_->SysParam("SYS024") == "2";
    EachRow(dataSet, [&] {
        Variant answer;
        // ChangeTax receives the price, "N", the tax kind, the currency and the tax rate. Its
        // first answer element is multiplied by the exchange rate and rounded to the MF003 digits,
        // 6 by default. For example, an answer of 100 at rate 0.5 gives 50.
        broker_->GetCounter("ChangeTax",
                            VarArrayOf({Value(dataSet, f.price), "N", Value(dataSet, f.taxKind),
                                        Value(dataSet, f.currency), Value(dataSet, f.taxRate)}),
                            answer);
        const double price =
            RoundTo(Decimals(dataSet, "MF003", 6), AnswerNumber(answer) * Number(dataSet, f.rate));
        SetNumber(dataSet, f.priceOut, price);

        const int amountDecimals = Decimals(dataSet, "MF004", 2);
        Variant split;
        // CalcAmountTax gets the amount digits twice. The element two places past the low bound of
        // its answer is taken as the net amount, and an answer that is not an array gives 0.
        CalcAmountTax(
            VarArrayOf({Value(dataSet, f.currency), localCurrency, Value(dataSet, f.taxRate),
                        Value(dataSet, f.taxKind), Value(dataSet, f.rate), amountDecimals, amountDecimals,
                        Value(dataSet, f.amount), Value(dataSet, f.quantity), Value(dataSet, f.price)}),
            split);
        const double net = VarIsArray(split) ? AnswerNumber(split, 2) : 0;
        SetNumber(dataSet, f.amountOut, net);

        double unitCost = 0;
        const double stockCost = Number(dataSet, "MB065");
        if (!dualUnits) {
            const double stockQty = Number(dataSet, "MB064");
            // The unit cost is the stock cost over the stock quantity, for example 1000 / 200 = 5.
            // A zero quantity gives a cost of 0 rather than a division error.
            unitCost = stockQty != 0 ? stockCost / stockQty : 0;
        } else {
            Variant divisor;
            broker_->GetCounter("QtyDToS",
                                VarArrayOf({Value(dataSet, f.item), Value(dataSet, "MB064"), 0,
                                            Value(dataSet, "MB004"), Value(dataSet, "MB004")}),
                                divisor);
            const double d = AnswerNumber(divisor);
            unitCost = d != 0 ? stockCost / d : 0;
        }
        // When the line unit differs from MB004 and MD003 is not zero, the unit cost is scaled by
        // MD004 / MD003. For example, 5 × 12 / 1 = 60.
        if (FieldText(dataSet, f.unit) != FieldText(dataSet, "MB004") && Number(dataSet, "MD003") != 0)
            unitCost = unitCost * Number(dataSet, "MD004") / Number(dataSet, "MD003");

        // The cost is rounded to the MF006 digits, 2 by default. With net 100 and cost 60, SUMML
        // is 40 and SUMRATE is 0.4. A zero net gives a rate of 0.
        const double cost = RoundTo(Decimals(dataSet, "MF006", 2), Number(dataSet, f.quantity) * unitCost);
        SetNumber(dataSet, "SUMCOST", cost);
        SetNumber(dataSet, "SUMML", net - cost);
        SetNumber(dataSet, "SUMRATE", net != 0 ? (net - cost) / net : 0);
    });
}

void TfrmSearch::CalcMarginColumnsTH(TDataSet* dataSet) {
    if (!broker_) return;
    // When SYS014 is "1", the cost comes from the MB057–MB060 cost parts instead of the stock
    // average.
    const bool standardCost = broker_->SysParam("SYS014") == "1";
    const bool dualUnits = broker_->SysParam("SYS024") == "2";
    EachRow(dataSet, [&] {
        Variant answer;
        // QtyAdd combines TH008 and TH024 for item TH004. Its first answer element becomes the
        // line quantity.
        broker_->GetCounter("QtyAdd",
                            VarArrayOf({Value(dataSet, "TH004"), Value(dataSet, "TH008"),
                                        Value(dataSet, "TH024"), AnsiString()}),
                            answer);
        double quantity = AnswerNumber(answer);
        double cost = 0;
        if (!standardCost) {
            const double stockCost = Number(dataSet, "MB065");
            double unitCost = 0;
            if (!dualUnits) {
                const double stockQty = Number(dataSet, "MB064");
                unitCost = stockQty != 0 ? stockCost / stockQty : 0;
            } else {
                Variant divisor, converted;
                // Two conversions are made: the stock quantity in the MB004 unit, which becomes
                // the divisor, and the line quantity in the TH009 unit, which replaces the
                // quantity before it is multiplied.
                broker_->GetCounter("QtyDToS",
                                    VarArrayOf({Value(dataSet, "TH004"), Value(dataSet, "MB064"), 0,
                                                Value(dataSet, "MB004"), Value(dataSet, "MB004")}),
                                    divisor);
                broker_->GetCounter("QtyDToS",
                                    VarArrayOf({Value(dataSet, "TH004"), quantity, 0, Value(dataSet, "TH009"),
                                                Value(dataSet, "TH009")}),
                                    converted);
                quantity = AnswerNumber(converted);
                const double d = AnswerNumber(divisor);
                unitCost = d != 0 ? stockCost / d : 0;
            }
            cost = quantity * unitCost;
        } else {
            Variant converted;
            bool convertedOk = false;
            // Both a thrown error and an answer that is not an array fall back to TH008 + TH024.
            try {
                broker_->GetCounter("UnitConvert",
                                    VarArrayOf({Value(dataSet, "TH004"), quantity, Value(dataSet, "TH009")}),
                                    converted);
                convertedOk = VarIsArray(converted);
            } catch (const std::exception& e) {
                // A unit that cannot be converted counts the line's own quantities.
                if (IsSilentAbort(e)) throw;
            }
            quantity =
                convertedOk ? AnswerNumber(converted) : Number(dataSet, "TH008") + Number(dataSet, "TH024");
            // The four cost parts are summed per unit. For example, (2 + 1 + 0.5 + 0.5) × 10 = 40.
            cost = (Number(dataSet, "MB057") + Number(dataSet, "MB058") + Number(dataSet, "MB059") +
                    Number(dataSet, "MB060")) *
                   quantity;
        }
        // The cost is rounded to the MF004 digits and the margin to the MF006 digits. The rate
        // uses the unrounded cost. With amount 100 and cost 40, the rate is 0.6, and a zero amount
        // gives 0.
        const double amount = Number(dataSet, "TH037");
        SetNumber(dataSet, "SUMCOST", RoundTo(Decimals(dataSet, "MF004", 2), cost));
        SetNumber(dataSet, "SUMML", RoundTo(Decimals(dataSet, "MF006", 2), amount - cost));
        SetNumber(dataSet, "SUMRATE", amount != 0 ? (amount - cost) / amount : 0);
    });
}

void TfrmSearch::AddBodyQuantities(TDataSet* dataSet) {
    if (!broker_) return;
    EachRow(dataSet, [&] {
        Variant answer;
        // INVTG004 is the item passed with TI009 and TI009C. The first answer element overwrites
        // TI009, and an answer that is not a number writes 0.
        broker_->GetCounter("QtyADD",
                            VarArrayOf({Value(dataSet, "INVTG004"), Value(dataSet, "TI009"),
                                        Value(dataSet, "TI009C"), AnsiString()}),
                            answer);
        SetNumber(dataSet, "TI009", AnswerNumber(answer));
    });
}
