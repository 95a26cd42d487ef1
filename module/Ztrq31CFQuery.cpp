// The customs declaration form's query menu: the sibling programs opened on the supplier, the purchase
// order, the receipt or the prepaid purchase of the declaration, and the shipping-instruction search.
#include "module/Ztrq31CF.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/Brokers.h"

// A null or closed dataset does nothing. Both values are trimmed. An empty first value, or an
// empty second one when a second field is given, shows E 200139 with the display names joined by
// memLNG's first line, or run together when the memo is missing or empty. For example, TI004 "A1"
// and TI005 "0001" give " PURTC.TC001 =" with A1 quoted, then " And PURTC.TC002 =" with 0001
// quoted.
void TfrmZtrq31::RunQuery(const AnsiString& program, TDataSet* dataSet, const char* field1,
                          const char* column1, const char* field2, const char* column2) {
    if (!dataSet || !dataSet->Active()) return;
    TField* first = dataSet->FieldByName(field1);
    TField* second = field2 ? dataSet->FieldByName(field2) : nullptr;
    const AnsiString value1 = Trim(first->AsString());
    const AnsiString value2 = second ? Trim(second->AsString()) : AnsiString();
    if (value1.empty() || (second && value2.empty())) {
        AnsiString names = first->DisplayName();
        if (second) {
            const AnsiString joining =
                memLNG && memLNG->Lines()->Count() > 0 ? memLNG->Lines()->Strings(0) : "";
            names += joining + second->DisplayName();
        }
        ShowMessageCode("E", "200139", {names});
        return;
    }
    AnsiString filter = " " + AnsiString(column1) + " =" + TBrokers::SqlQuote(value1);
    if (second) filter += " And " + AnsiString(column2) + " =" + TBrokers::SqlQuote(value2);
    RunProgram(program, filter);
}

// The supplier alone keys this query, so only one pair goes into the filter.
void TfrmZtrq31::miKMVQ41Click(TObject*) {
    if (TdmZtrq31* dm = Declaration()) RunQuery("KMVQ41", dm->cdsMain, "TG006", "PURMA.MA001");
}

void TfrmZtrq31::miKMVQ47Click(TObject*) {
    if (TdmZtrq31* dm = Declaration())
        RunQuery("KMVQ47", dm->cdsBody1, "TI004", "PURTC.TC001", "TI005", "PURTC.TC002");
}

void TfrmZtrq31::miKMVQ49Click(TObject*) {
    if (TdmZtrq31* dm = Declaration())
        RunQuery("KMVQ49", dm->cdsBody1, "TI007", "PURTG.TG001", "TI008", "PURTG.TG002");
}

void TfrmZtrq31::miZTRQ32Click(TObject*) {
    if (TdmZtrq31* dm = Declaration())
        RunQuery("ZTRQ32", dm->cdsBody1, "TI011", "IPSTA.TA001", "TI012", "IPSTA.TA002");
}

// Nothing happens without the data module, a broker or an open body. The current line's TI004,
// TI005 and TI006 key the search, which runs even when they are empty, and its result is not used.
void TfrmZtrq31::miIPSTF_01Click(TObject*) {
    TdmZtrq31* dm = Declaration();
    if (!dm || !Broker() || !dm->cdsBody1->Active()) return;
    TDataSet* body = dm->cdsBody1;
    const Variant keys = VarArrayOf({Variant(body->FieldByName("TI004")->AsString()),
                                     Variant(body->FieldByName("TI005")->AsString()),
                                     Variant(body->FieldByName("TI006")->AsString())});
    Variant result;
    Broker()->ShowSearchWindow("IPSTF", "01", keys, result);
}
