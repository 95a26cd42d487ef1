// The single-table document form's user-defined fields: the edits and combo boxes of the UDF page bound
// to the head's UDF fields with their labels and hints, F2 on them (the lookup the customisation names,
// else the phrase window), and the related fields: head fields whose change has the server compute the
// user-defined fields that depend on them (set "Z01"), and the defaults a copied document takes.
#include <set>

#include "controls/QvrEdit.h"
#include "documents/SingleCF.h"
#include "documents/VarElements.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibStrs.h"
#include "runtime/MT_Doc.h"
#include "tools/libUDF.h"

namespace {

// The highest number probed; "%.2d" pads to at least two digits, so the names run UDF01 to UDF99
// and then UDF100.
constexpr int kMaxUDF = 100;
// The F2 lookup always sends exactly this many condition slots, and RefCondID names past the tenth
// are ignored.
constexpr int kConditionCount = 10;

// A customisation value; two NUL characters stand for an empty one.
AnsiString DocValue(const AnsiString& value) {
    return value == AnsiString(2, '\0') ? AnsiString() : value;
}

// True only for a non-blank data source other than "Custom" (any case); blank or "Custom" sends F2
// to the phrase window and gives the phrase hint.
bool LookupConfigured(const AnsiString& dataSource) {
    return !Trim(dataSource).empty() && !SameText(Trim(dataSource), "Custom");
}

}  // namespace

// --- Controls ----------------------------------------------------------------------------------------------

void TfrmSingle::SetupUDFControls() {
    TfrmBase::SetupUDFControls();
    TdmSingle* dm = SingleModule();
    // Without the module or the broker nothing is bound, though the base setup has already run.
    if (!dm || !Broker()) return;
    Variant definitions;
    bool queried = false;
    int bound = 0;
    for (int n = 1; n <= kMaxUDF; ++n) {
        const AnsiString name = Format("UDF%.2d", {n});
        auto* edit = dynamic_cast<TDBEdit*>(FindComponent("ed" + name));
        TField* field = dm->cdsMain->FindField(name);
        // A number is bound only when both the edit edUDFnn and the head field UDFnn exist; a gap
        // does not use up a number of the default labels.
        if (!edit || !field) continue;
        edit->SetDataSource(dm->dsMain);
        edit->SetDataField(name);
        // The field is hidden from the head's grid columns, so its value shows only through the
        // edit.
        field->SetVisible(false);
        // Only the edition-9.0 build binds a combo, to the same field, and moves it off-screen to
        // left -1000, where it stays bound but is not seen.
        auto* combo = Edition::Is90 ? dynamic_cast<TDBComboBox*>(FindComponent("cbo" + name)) : nullptr;
        if (combo) {
            combo->SetDataSource(dm->dsMain);
            combo->SetDataField(name);
            combo->SetLeft(-1000);
        }
        // Counts bound fields for the default label: with UDF02 and UDF05 bound and UDF01 missing,
        // they become the texts numbered 1 and 2.
        ++bound;
        // The definitions are asked for once, at the first bound field, so a form without UDF
        // controls never queries the server.
        if (!queried) {
            queried = true;
            Broker()->QueryData("ADMMD", "03", definitions,
                                VarArrayOf({Variant(Broker()->SessionList().Values("M11_TABLE"))}));
        }
        AnsiString label;
        const AnsiString page = GetUICodePage();
        for (const Variant& row : VarElements(definitions)) {
            if (!SameText(Trim(VarToStr(VarElement(row, 0))), name)) continue;
            // Each row is [field name, label, label]: code page 950 or 936 reads element 1, any
            // other page element 2; no matching row leaves the label empty.
            label = Trim(VarToStr(VarElement(row, page == "950" || page == "936" ? 1 : 2)));
            break;
        }
        // An empty label falls back to the sUdfFieldDisplay format with the bound count; a found
        // one is converted for the UI.
        field->SetDisplayLabel(label.empty() ? Format(SingleText("sUdfFieldDisplay", "自定义项%d"), {bound})
                                             : ToUIText(label));
        // The edit's and the combo's captions both copy the field's final display label.
        if (auto* labelled = dynamic_cast<TQvDBEdit*>(edit)) labelled->SetLabelCaption(field->DisplayLabel());
        if (auto* labelled = dynamic_cast<TQvDBComboBox*>(combo))
            labelled->SetLabelCaption(field->DisplayLabel());
    }
}

void TfrmSingle::SetUDFHints() {
    TdmSingle* dm = SingleModule();
    // Hints need the head open, because the fields are walked from the dataset rather than from
    // the controls.
    if (!dm || !dm->cdsMain->Active()) return;
    TMT_Doc* doc = GetCustomizationDoc();
    for (int i = 0; i < dm->cdsMain->FieldCount(); ++i) {
        TField* field = dm->cdsMain->Fields()->Fields(i);
        // A prefix test: any field whose upper-cased name starts with "UDF".
        if (UpperCase(field->FieldName()).rfind("UDF", 0) != 0) continue;
        // Only button edits take a hint; plain edits and combos are skipped.
        auto* edit = dynamic_cast<TQvBtnDBEdit*>(FindComponent("ed" + field->FieldName()));
        if (!edit) continue;
        // Without a customisation document the source is empty, so the phrase hint is chosen.
        const AnsiString source = doc ? DocValue(doc->GetComponentProperty(edit->Name(), "DataSource")) : "";
        // A configured lookup puts the edit's label into the sQuery format; otherwise the fixed
        // phrase text is used.
        const AnsiString hint = LookupConfigured(source)
                                    ? Format(SingleText("sQuery", "%s查询"), {edit->LabelCaption()})
                                    : SingleText("sHINT_PHRASE", "常用语查询");
        edit->SetButtonHint(hint);
        // The control hint carries the "[F2]" prefix, but the button hint does not.
        edit->SetHint("[F2]" + hint);
    }
}

// --- F2 ----------------------------------------------------------------------------------------------------

void TfrmSingle::HandleF2Key(Word& key, TWinControl* control) {
    // The base handler goes first; when it consumed the key (set it to 0), the UDF lookup is not
    // tried.
    TfrmBase::HandleF2Key(key, control);
    if (key != 0 && HandleUDFEditF2(control)) key = 0;
}

bool TfrmSingle::HandleUDFEditF2(TWinControl* control) {
    auto* edit = dynamic_cast<TDBEdit*>(control);
    TdmSingle* dm = SingleModule();
    // Only a TDBEdit whose name starts with "EDUDF" (any case) is handled; anything else leaves
    // the key to others.
    if (!edit || !dm || UpperCase(edit->Name()).rfind("EDUDF", 0) != 0) return false;
    TField* field = dm->cdsMain->FindField(edit->DataField());
    if (!field) return false;
    TMT_Doc* doc = GetCustomizationDoc();
    // Each property read clears the two-NUL placeholder, and with no customisation document every
    // property is empty.
    const auto value = [&](const char* property) {
        return doc ? DocValue(doc->GetComponentProperty(edit->Name(), property)) : AnsiString();
    };
    TUDFLookup lookup{value("DataSource"), value("RefFileID"),  value("F2Field"),
                      value("F2FieldID"),  value("RefFieldID"), value("RefCondID")};
    // Condition names resolve against the head dataset, so RefCondID lists head field names.
    RunUDFLookup(field, lookup, [dm](const AnsiString& name) { return dm->cdsMain->FindField(name); });
    // F2 counts as handled even when the lookup returned early without changing the field.
    return true;
}

void TfrmSingle::RunUDFLookup(TField* field, const TUDFLookup& lookup,
                              const std::function<TField*(const AnsiString&)>& conditionField) {
    if (!field || !Broker()) return;
    // Phrase path: the window starts from the displayed text, and an empty answer leaves the field
    // as it was.
    if (!LookupConfigured(lookup.DataSource)) {
        AnsiString text = field->DisplayText();
        Broker()->GetPhrase2(text);
        if (!text.empty()) field->SetText(text);
        return;
    }
    AnsiString file = lookup.RefFileID;
    AnsiString part1;
    // RefFileID is cut at "-" into two parts, which the F2LINK check takes after "1".
    CutToken(file, "-", part1);
    Variant link;
    // A failed check or a non-array answer ends the lookup silently, leaving the field unchanged.
    if (!Broker()->CheckValue("F2LINK", "01", link,
                              VarArrayOf({Variant("1"), Variant(part1), Variant(file)})) ||
        !VarIsArray(link))
        return;
    Variant conditions = VarArrayCreate({0, kConditionCount - 1});
    for (int i = 0; i < kConditionCount; ++i)
        conditions[i] = Variant(AnsiString());
    // The i-th listed name fills slot i: names "A" and "B" give slots 0 and 1 their field values
    // and slots 2 to 9 stay empty; a name without a field also leaves its slot empty.
    const std::vector<AnsiString> names = SplitTrimmedList(lookup.RefCondID);
    for (std::size_t i = 0; i < names.size() && i < kConditionCount; ++i)
        if (TField* condition = conditionField(names[i]))
            conditions[static_cast<int>(i)] = Variant(condition->AsString());
    Variant result;
    // Element 0 of the link is sent as text and element 1 as is; the remaining numeric and text
    // arguments are fixed.
    Broker()->F2GetData(VarToStr(VarElement(link, 0)), VarElement(link, 1), result, lookup.F2Field,
                        lookup.F2FieldID, lookup.RefFieldID, 0, 0, 0, "", conditions);
    // The first element of the result is the picked row, and its values are joined by commas:
    // ("A01","Red") becomes "A01,Red".
    const Variant picked = VarElement(result, 0);
    // When the first element is not an array the field is left unchanged.
    if (!VarIsArray(picked)) return;
    AnsiString text;
    for (int i = VarArrayLowBound(picked, 1); i <= VarArrayHighBound(picked, 1); ++i)
        text += (i > VarArrayLowBound(picked, 1) ? "," : "") + VarToStr(picked[i]);
    field->SetText(text);
}

// --- Related fields ----------------------------------------------------------------------------------------

TField* TfrmSingle::FieldByTableField(const AnsiString& reference) {
    TdmSingle* dm = SingleModule();
    const std::size_t dot = reference.find('.');
    // A reference without a dot names no field.
    if (!dm || !Broker() || dot == AnsiString::npos) return nullptr;
    // The table part must equal the trimmed M11_TABLE exactly (case-sensitive) for the field to be
    // looked up in the head.
    if (reference.substr(0, dot) != Trim(Broker()->SessionList().Values("M11_TABLE"))) return nullptr;
    AnsiString name = reference.substr(dot + 1);
    // A reference as the definitions write it ends with ";".
    if (!name.empty() && name.back() == ';') name.pop_back();
    // "T.F1;" gives F1, while "T." or "T.;" leaves an empty name and so no field.
    return name.empty() ? nullptr : dm->cdsMain->FindField(name);
}

std::unique_ptr<TUDFFields> TfrmSingle::LoadUDFFields(const AnsiString& programCode,
                                                      const AnsiString& setCode, const AnsiString& flag) {
    TdmSingle* dm = SingleModule();
    // Without the module an empty collection is returned, so callers can walk it without a null
    // check.
    if (!dm) return std::make_unique<TUDFFields>();
    return dm->LoadUDFDefinitions(programCode, setCode, flag, [this](const AnsiString& reference) {
        return FieldByTableField(reference);
    });
}

void TfrmSingle::LoadRelatedUDFFields() {
    // Old definitions are unhooked and dropped first, so no earlier handler stays attached when
    // the new set loads.
    UnhookRelatedUDFFields();
    if (!SingleModule() || !Broker()) return;
    headUDFs_ = LoadUDFFields(Broker()->ProgramCode(), "Z01", "Y");
    // Hooks are made at once, so head changes trigger assignments from the start.
    RefreshRelatedUDFBindings();
}

bool TfrmSingle::IsHeadField(const TField* field) const {
    TdmSingle* dm = SingleModule();
    if (!dm || !field) return false;
    // Compared by address only: a field the head made on an earlier opening may be gone.
    for (int i = 0; i < dm->cdsMain->Fields()->Count(); ++i)
        if (dm->cdsMain->Fields()->Fields(i) == field) return true;
    return false;
}

void TfrmSingle::RefreshRelatedUDFBindings() {
    TdmSingle* dm = SingleModule();
    // The first pass is a cheap check, since this runs before every assignment: each entry's
    // stored field must equal what its name resolves to now and, when that is a head field, carry
    // UDFFieldChange as its OnChange.
    if (!headUDFs_ || !dm) return;
    // The head makes its fields anew when it opens: the related fields follow them by name.
    bool current = true;
    for (int i = 0; i < headUDFs_->Count() && current; ++i) {
        TUDFRelatedFields* related = headUDFs_->GetItem(i)->RelatedFields();
        for (int j = 0; j < related->Count() && current; ++j) {
            TUDFRelatedField* source = related->GetItem(j);
            TField* wanted = FieldByTableField(source->RelatedName);
            // Entries that resolve to nothing or to another dataset are never hooked, so for them
            // only the pointer has to match.
            const bool hooked = !wanted || wanted->DataSet() != dm->cdsMain ||
                                wanted->OnChange == TFieldNotifyEvent(this, &TfrmSingle::UDFFieldChange);
            current = source->Field == wanted && hooked;
        }
    }
    if (current) return;
    // Anything stale rebuilds all bindings from scratch.
    UnbindRelatedUDFFields();
    // A field several definitions depend on is hooked once: its handler serves them all.
    std::set<TField*> hooked;
    for (int i = 0; i < headUDFs_->Count(); ++i) {
        TUDFRelatedFields* related = headUDFs_->GetItem(i)->RelatedFields();
        for (int j = 0; j < related->Count(); ++j) {
            TUDFRelatedField* source = related->GetItem(j);
            // Every entry gets its resolved field, hooked or not, so QueryUDFData reads each one's
            // value.
            source->Field = FieldByTableField(source->RelatedName);
            // Fields of other datasets are never hooked, and a field already hooked for an earlier
            // entry is skipped.
            if (!source->Field || source->Field->DataSet() != dm->cdsMain ||
                !hooked.insert(source->Field).second)
                continue;
            // UDFFieldChange later finds this entry as the hooked one and passes the change on to
            // its OldOnChange.
            source->Hook(TFieldNotifyEvent(this, &TfrmSingle::UDFFieldChange));
        }
    }
}

void TfrmSingle::UnbindRelatedUDFFields() {
    if (!headUDFs_) return;
    for (int i = 0; i < headUDFs_->Count(); ++i) {
        TUDFRelatedFields* related = headUDFs_->GetItem(i)->RelatedFields();
        for (int j = 0; j < related->Count(); ++j) {
            TUDFRelatedField* source = related->GetItem(j);
            // A field that is gone is not touched: unhooking then only forgets the hook.
            if (!IsHeadField(source->Field)) source->Field = nullptr;
            source->Unhook();
        }
    }
}

void TfrmSingle::UnhookRelatedUDFFields() {
    UnbindRelatedUDFFields();
    // After this headUDFs_ is null, so the binding and assignment members return at once.
    headUDFs_.reset();
}

void TfrmSingle::UDFFieldChange(TField* Sender) {
    // Of all entries for Sender, only the hooked one runs the earlier handler, and it runs once
    // even when several definitions depend on the field.
    if (headUDFs_) {
        for (int i = 0; i < headUDFs_->Count(); ++i) {
            TUDFRelatedField* source = headUDFs_->GetItem(i)->RelatedFields()->FindByField(Sender);
            if (source && source->Hooked()) {
                if (source->OldOnChange) source->OldOnChange(Sender);
                break;
            }
        }
    }
    // Runs even with no definitions; AssignUDFValues then returns early.
    AssignUDFValues(Sender);
}

void TfrmSingle::QueryUDFData(const TUDFField* definition, const TStrings* values, AnsiString& text) {
    // Every early return leaves the text empty.
    text.clear();
    if (!definition || !Broker()) return;
    const TUDFRelatedFields* related = definition->RelatedFields();
    Variant texts = VarArrayCreate({0, related->Count() - 1});
    for (int j = 0; j < related->Count(); ++j) {
        const TUDFRelatedField* source = related->GetItem(j);
        // One value per related entry in order: from its bound field, else from the values list by
        // its related name, else empty.
        texts[j] = Variant(source->Field ? source->Field->AsString()
                           : values      ? values->Values(source->RelatedName)
                                         : AnsiString());
    }
    Variant answer;
    // Parameters are the definition's query name, an empty text, the database name, "N" and the
    // values array.
    Broker()->GetCounter("QueryUDFData",
                         VarArrayOf({Variant(definition->QueryName), Variant(AnsiString()),
                                     Variant(Broker()->DatabaseName()), Variant("N"), texts}),
                         answer);
    const Variant first = VarElement(answer, 0);
    // The answer's first element must itself be an array; its first element is the text, and
    // anything else leaves the text empty.
    if (VarIsArray(first)) text = VarToStr(VarElement(first, 0));
}

namespace {

// Runs each assignment; the first failure of the run is told (E 000032 with the target's label), the
// later ones are not: one message already says the definitions do not fit the document.
class TUDFErrorReport {
  public:
    using TTell = std::function<void(const AnsiString& text)>;
    explicit TUDFErrorReport(TTell tell) : tell_(std::move(tell)) {}
    // Only std::exception is caught; a silent abort ends just this assignment, is not counted as
    // the first failure and does not stop the run.
    void Run(TField* target, const std::function<void()>& assign) {
        try {
            assign();
        } catch (const std::exception& e) {
            if (IsSilentAbort(e) || reported_) return;
            reported_ = true;
            AnsiString text;
            // The language message is looked up with the quoted text as its default, then
            // formatted with the target's display label.
            GetLanguageMessage(dtClient, "TfrmSingle", "sUDFError", text,
                               Utf8ToAnsi("自定义栏位(%s)赋值错误，可能是类型不匹配！！", 936));
            tell_(Format(text, {target->DisplayLabel()}));
        }
    }

  private:
    TTell tell_;
    // Per instance: each assignment pass builds its own report, so at most one message appears per
    // pass.
    bool reported_ = false;
};

}  // namespace

void TfrmSingle::AssignUDFValues(TField* changed) {
    TdmSingle* dm = SingleModule();
    // Only changes of head fields, with definitions loaded, lead to assignments.
    if (!dm || !changed || changed->DataSet() != dm->cdsMain || !headUDFs_ || headUDFs_->Count() == 0) return;
    // The head may have reopened and made new fields, so the bindings are checked before they are
    // used.
    RefreshRelatedUDFBindings();
    TUDFErrorReport report([this](const AnsiString& text) { ShowMessageCode("E", "000032", {text}); });
    for (int i = 0; i < headUDFs_->Count(); ++i) {
        const TUDFField* definition = headUDFs_->GetItem(i);
        // Only definitions that depend on the changed field are queried: with A on F1 and B on F1
        // and F2, a change of F1 queries both and a change of F2 only B.
        if (!definition->RelatedFields()->FindByField(changed)) continue;
        TField* target = dm->cdsMain->FindField(definition->FieldName);
        if (!target) continue;
        report.Run(target, [&] {
            AnsiString text;
            QueryUDFData(definition, nullptr, text);
            // When a target is itself a hooked related field, setting it fires UDFFieldChange
            // again, so dependent definitions follow in turn.
            target->SetText(text);
        });
    }
}

void TfrmSingle::AssignUDFValues(TDataSet*, const AnsiString&) {}

void TfrmSingle::AssignCopiedUDFValues(const AnsiString& programCode, const AnsiString& setCode,
                                       TDataSet* dataSet, const Variant& values) {
    if (!dataSet || !Broker()) return;
    Variant rows;
    Broker()->SimpleSql(" SELECT TJ003,TJ005 FROM ADMTJ ADMTJ  WHERE TJ002 = " + TBrokers::SqlQuote(setCode) +
                            " AND TJ001 = " + TBrokers::SqlQuote(programCode),
                        "TJ003,TJ005", rows);
    TStringList list;
    int i = 0;
    for (const Variant& row : VarElements(rows)) {
        const Variant value = VarElement(values, i++);
        // Row i pairs with values element i: row ("A","B") and value 5 give "other.AB=5", which a
        // related name "other.AB" finds in QueryUDFData.
        list.Add("other." + Trim(VarToStr(VarElement(row, 0))) + Trim(VarToStr(VarElement(row, 1))) + "=" +
                 VarToStr(value));
    }
    // "All" loads every definition of the set; related names that resolve to no head field take
    // their values from the list.
    const std::unique_ptr<TUDFFields> definitions = LoadUDFFields(programCode, setCode, "All");
    TUDFErrorReport report([this](const AnsiString& text) { ShowMessageCode("E", "000032", {text}); });
    for (int d = 0; d < definitions->Count(); ++d) {
        const TUDFField* definition = definitions->GetItem(d);
        // Targets are looked up in the given dataset, not in the head.
        TField* target = dataSet->FindField(definition->FieldName);
        if (!target) continue;
        report.Run(target, [&] {
            AnsiString text;
            QueryUDFData(definition, &list, text);
            target->SetText(text);
        });
    }
}
