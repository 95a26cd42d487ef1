#include "documents/KnlDouble.h"

#include <cmath>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibStrs.h"

namespace {

// The value's text with the digits (see the header); "%10.*f" pads in front, which the trim removes.
AnsiString DigitsText(double value, int digits) {
    if (digits == -2) return FloatToStr(std::trunc(value));
    if (digits < 0) return FloatToStr(value);
    return Trim(Format("%10.*f", {digits, value}));
}

// The values of the names ("+"-separated) in the current row, each followed by a tab.
AnsiString KeyText(TDataSet* dataSet, const AnsiString& names) {
    AnsiString text;
    const int count = CountTokens(names, "+");
    for (int i = 1; i <= count; ++i) {
        TField* field = dataSet->FindField(Trim(GetTokenN(names, "+", i)));
        text += (field ? field->AsString() : AnsiString()) + "\t";
    }
    return text;
}

// Walks every record of the dataset from the first, with the controls disabled, and goes back to the
// record that was current. The visit returns true to stop the walk.
template <typename Visit>
void WalkRecords(TDataSet* dataSet, Visit visit) {
    if (dataSet->State() != dsBrowse)
        throw EDatabaseError(dataSet->Name() + ": records can only be walked while the dataset is browsing");
    const TBookmark mark = dataSet->GetBookmark();
    dataSet->DisableControls();
    try {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            if (visit()) break;
        if (!mark.empty() && dataSet->BookmarkValid(mark)) dataSet->GotoBookmark(mark);
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
}

// Edition 7.0.10 reads the raw value from the edit text: "," removed, a percent text as its fraction; a
// text that is not a number gives the stored value.
double RawValue(TField* field) {
    if constexpr (Edition::Is7010) {
        AnsiString text = StringReplace(field->Text(), ",", "", {rfReplaceAll});
        const bool percent = text.find('%') != AnsiString::npos;
        if (percent) text = StringReplace(text, "%", "", {rfReplaceAll});
        double value = 0;
        if (TryStrToFloat(Trim(text), value)) return percent ? value / 100 : value;
    }
    return field->AsFloat();
}

}  // namespace

double GetFieldFloatByDigits(TField* field, int digits) {
    if (!field || field->IsNull()) return 0;
    if (digits == -1 || digits < -2) return RawValue(field);
    const double value = field->AsFloat();
    return StrToFloat(DigitsText(value, digits));
}

void SetFieldFloatByDigits(TField* field, int digits, double value) {
    if (!field) return;
    AssignFieldText(field, DigitsText(value, digits), true);
}

void GetNextSerialValue(TDataSet* dataSet, const AnsiString& fieldName, AnsiString& text) {
    text.clear();
    TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
    if (!field) return;
    Int64 largest = 0;
    if (dataSet->Active() && !dataSet->IsEmpty()) {
        WalkRecords(dataSet, [&] {
            Int64 value = 0;
            if (!field->IsNull() && TryStrToInt64(Trim(field->AsString()), value) && value > largest)
                largest = value;
            return false;
        });
    }
    const AnsiString next = ZeroPadInt(field->DataSize() - 1, largest + 1);
    // A serial the column cannot hold would be cut to one that is already taken ("10000" to "1000").
    const bool isText = field->DataType() == ftString || field->DataType() == ftFixedChar ||
                        field->DataType() == ftWideString;
    if (isText && field->Size() > 0 && static_cast<int>(next.size()) > field->Size())
        throw ESerialsUsedUp(field->DisplayLabel(), ZeroPadInt(field->DataSize() - 1, largest));
    text = next;
}

bool IsValueDuplicate(TDataSet* dataSet, TField* field, const AnsiString& fieldNames) {
    if (!dataSet || !field || !field->DataSet() || !dataSet->Active() || dataSet->IsEmpty()) return false;
    TDataSet* current = field->DataSet();
    const AnsiString names = Trim(fieldNames).empty() ? field->FieldName() : fieldNames;
    const AnsiString key = KeyText(current, names);
    // A row being inserted has no record yet (an empty bookmark): every record is another one.
    const TBookmark self = current->State() == dsInsert ? TBookmark() : current->GetBookmark();
    bool duplicate = false;
    WalkRecords(dataSet, [&] {
        duplicate = KeyText(dataSet, names) == key && dataSet->GetBookmark() != self;
        return duplicate;
    });
    return duplicate;
}

bool CreateDataSetLike(TDataSet* source, TClientDataSet*& target, TComponent* owner) {
    if (!source) return false;
    TClientDataSet* made = nullptr;
    try {
        if (!target) target = made = new TClientDataSet(owner);
        target->Close();
        target->FieldDefs()->Clear();
        for (int i = 0; i < source->FieldCount(); ++i) {
            TField* field = source->Fields()->Fields(i);
            if (field->FieldKind() != fkData || field->DataType() == ftDataSet) continue;
            target->FieldDefs()->Add(field->FieldName(), field->DataType(), field->Size());
        }
        target->CreateDataSet();
        return true;
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // The caller is told by the result; a target made here is not left half built.
        if (made) {
            delete made;
            target = nullptr;
        }
        return false;
    }
}

bool CloneDataSetCursor(TClientDataSet* source, TClientDataSet* target) {
    if (!source || !target) return false;
    try {
        target->CloneCursor(source, true);
        return true;
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // The caller is told by the result.
        return false;
    }
}
