// The single-table document form's bridges to tools built in other units: the host's calculator, the
// query-by-example form, the options dialog, colour rules and their filter form. The hooks let a test
// answer in place of a modal dialog.
#include <algorithm>

#include "controls/BtChkBox.h"
#include "controls/FDBGrid.h"
#include "documents/QvColorQBE.h"
#include "documents/SingleCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/ImgList.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibStrs.h"
#include "tools/OptionsCF.h"
#include "tools/QvQBE.h"
#include "tools/libColormanage.h"

namespace {

// Each hook is a function-local static, built on first use and shared by every form. An empty hook
// means the real dialog or service is used.
TfrmSingle::TCalculatorHook& CalculatorHook() {
    static TfrmSingle::TCalculatorHook hook;
    return hook;
}

TfrmSingle::TQueryDialogHook& QueryDialogHook() {
    static TfrmSingle::TQueryDialogHook hook;
    return hook;
}

TfrmSingle::TOptionsDialogHook& OptionsDialogHook() {
    static TfrmSingle::TOptionsDialogHook hook;
    return hook;
}

// Never returns; every caller relies on the throw to stop.
[[noreturn]] void NotAvailable(const char* what) {
    throw Exception(AnsiString(what) + " is not available");
}

}  // namespace

// The previous hook is returned so a test can put it back, and passing an empty hook restores the
// real calculator.
TfrmSingle::TCalculatorHook TfrmSingle::SetCalculatorHook(TCalculatorHook hook) {
    return std::exchange(CalculatorHook(), std::move(hook));
}

TfrmSingle::TQueryDialogHook TfrmSingle::SetQueryDialogHook(TQueryDialogHook hook) {
    return std::exchange(QueryDialogHook(), std::move(hook));
}

TfrmSingle::TOptionsDialogHook TfrmSingle::SetOptionsDialogHook(TOptionsDialogHook hook) {
    return std::exchange(OptionsDialogHook(), std::move(hook));
}

// --- Calculator --------------------------------------------------------------------------------------------

void TfrmSingle::CallCalculator(AnsiString& text) {
    // The hook is tried first, then the broker's calculator. Without either, the text is cleared.
    if (const TCalculatorHook& hook = CalculatorHook()) {
        hook(this, text);
    } else if (Broker()) {
        Broker()->GetCalcValue(text);
    } else {
        text.clear();
    }
}

// --- Query by example --------------------------------------------------------------------------------------

void TfrmSingle::SetupQBEForm() {
    TdmSingle* dm = SingleModule();
    if (!dm) return;
    try {
        auto* qbe = dynamic_cast<TQBEForm*>(QBEForm());
        // An existing query form is reused; otherwise one is created with this form as owner and
        // registered.
        if (!qbe) {
            qbe = new TQBEForm(this);
            SetQBEForm(qbe);
        }
        // The row limit is offered only where the server's SQL can cut the result (SQL type 0).
        qbe->SetupHeadQuery(dm->cdsMain, dm->MainTable(), SqlType() != 0, dm->MainSelectList(),
                            dm->KeyFields());
    } catch (const std::exception& e) {
        // Without its query form the document form still works; a query then reports the form missing.
        if (IsSilentAbort(e)) throw;
        // The failure is logged with a "SingleCF-QBE:" prefix, and the form carries on.
        LogAlert(AnsiString("SingleCF-QBE:") + e.what());
    }
}

bool TfrmSingle::RunQueryDialog(int& rowLimit, AnsiString& where, AnsiString& order) {
    // A set hook answers in place of the query form, with the same in and out arguments.
    if (const TQueryDialogHook& hook = QueryDialogHook()) return hook(this, rowLimit, where, order);
    auto* qbe = dynamic_cast<TQBEForm*>(QBEForm());
    if (!qbe) NotAvailable("The query-by-example form");
    qbe->SetTopRowLimit(rowLimit);
    // On cancel, rowLimit keeps the value passed in.
    if (!qbe->ExecuteQuery(where, order)) return false;
    // On accept, the limit chosen in the dialog is read back.
    rowLimit = qbe->GetTopRowLimit();
    return true;
}

bool TfrmSingle::ComposeSavedCondition(const AnsiString& activePage, const AnsiString& condition,
                                       AnsiString& where, AnsiString& order) {
    auto* qbe = dynamic_cast<TQBEForm*>(QBEForm());
    if (!qbe) NotAvailable("The query-by-example form");
    // The page text is trimmed and read as an integer, with 0 when it is not a number. For
    // example, " 3 " gives 3 and "x" gives 0. A condition that fails to load returns false.
    if (!qbe->LoadConditionText(StrToIntDef(Trim(activePage), 0), condition)) return false;
    qbe->ComposeCondition(where, order);
    return true;
}

// --- Options -----------------------------------------------------------------------------------------------

bool TfrmSingle::RunOptionsDialog(TOptionsResult& result) {
    if (const TOptionsDialogHook& hook = OptionsDialogHook()) return hook(this, result);
    // The dialog is freed on every path by the unique pointer.
    std::unique_ptr<TfrmOptions> dialog(new TfrmOptions(this));
    if (dialog->ShowModal() != mrOk) return false;
    result.keepOnAdd = dialog->KeepOnAdd();
    result.focusPageOne = dialog->FocusPageOne();
    // Without the check box, colorManage keeps whatever the caller put in the result.
    if (dialog->chkColorManage) result.colorManage = dialog->chkColorManage->Checked();
    result.moneyAutoZero = dialog->MoneyAutoZero();
    result.moneyThousand = dialog->MoneyThousand();
    result.quantityAutoZero = dialog->QuantityAutoZero();
    result.quantityThousand = dialog->QuantityThousand();
    return true;
}

// --- Colour rules ------------------------------------------------------------------------------------------

void TfrmSingle::ReloadColorRules() {
    // The flag is cleared first, so it stays false on an early return or a failure. Only
    // LoadColorRules sets it.
    colorRulesLoaded_ = false;
    try {
        Variant rows;
        // Reads the stored rule text for this program's code, upper-cased and quoted.
        Broker()->SimpleSql("SELECT NH003 FROM $$ADMNH WHERE NH001 = " +
                                TBrokers::SqlQuote(UpperCase(Broker()->ProgramCode())),
                            "NH003", rows);
        AnsiString xml;
        // Only the first row is used. It may come back as an array, whose first column is taken,
        // or as a single value.
        if (VarIsArray(rows) && VarArrayHighBound(rows, 1) >= VarArrayLowBound(rows, 1)) {
            const Variant row = rows[VarArrayLowBound(rows, 1)];
            xml = VarIsArray(row) ? VarToStr(row[VarArrayLowBound(row, 1)]) : VarToStr(row);
        }
        // Without rule text, no rules, menu or filter form are built.
        if (Trim(xml).empty()) return;
        // Rules are loaded before the menu and the filter form because both look up the grid rule.
        LoadColorRules(xml);
        ShowColorMenu();
        CreateColorFilterForm();
    } catch (const std::exception& e) {
        // Colour rules are an extra: without them the form shows its documents in its own colours.
        if (IsSilentAbort(e)) throw;
        colorRulesLoaded_ = false;
        LogAlert(AnsiString("SingleCF-colours:") + e.what());
    }
}

// The browse grid's rule: its conditions are the colour menu and the colour filter's check boxes.
TColorComponent* TfrmSingle::HeadGridColorRule() const {
    // Null when no rules are loaded or none names the browse grid.
    return colorRules_ ? colorRules_->FindByControlName("gdHead", "") : nullptr;
}

void TfrmSingle::LoadColorRules(const AnsiString& xml) {
    // Replaces any previous rules. The key and required field lists are copied as they stand at
    // load time.
    colorRules_ = std::make_unique<TColorComponents>(this, "head", xml);
    if (TdmSingle* dm = SingleModule()) colorRules_->KeyFields = dm->KeyFields();
    colorRules_->RequiredFields = RequiredFields();
    colorRulesLoaded_ = true;
}

void TfrmSingle::ShowColorMenu() {
    if (!pmColorCondition) return;
    // The menu is cleared even when no grid rule exists, so old items do not stay.
    pmColorCondition->Items()->Clear();
    TColorComponent* rule = HeadGridColorRule();
    if (!rule) return;
    for (int i = 0; i < rule->Conditions()->Count(); ++i) {
        // Item i stands for condition i; the draw handler relies on this through MenuIndex().
        auto* item = new TMenuItem(pmColorCondition);
        item->SetName("mnuColor" + IntToStr(i));
        item->SetCaption(ToUIText(rule->Conditions()->Items(i)->Msg));
        item->OnClick = TNotifyEvent(this, &TfrmSingle::BuildColorMenu);
        item->SetOwnerDraw(true);
        item->OnDrawItem = TMenuDrawItemEvent(this, &TfrmSingle::ColorMenuDrawItem);
        pmColorCondition->Items()->Add(item);
    }
}

void TfrmSingle::ColorMenuDrawItem(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, bool Selected) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    TColorComponent* rule = HeadGridColorRule();
    if (!item || !ACanvas || !rule) return;
    const int index = item->MenuIndex();
    // A menu index outside the condition list draws nothing.
    if (index < 0 || index >= rule->Conditions()->Count()) return;
    const TColorCondition* condition = rule->Conditions()->Items(index);
    TColor back = clMenu;
    // The highlight colour wins while selected. Otherwise the condition's back colour is used when
    // it parses, else the menu colour.
    if (Selected)
        back = clHighlight;
    else if (TColor color; TryColorValue(condition->BkColor, color))
        back = color;
    TColor fore = clBlack;
    // The text colour comes from ColorX when it parses, else black.
    if (TColor color; TryColorValue(condition->ColorX, color)) fore = color;
    ACanvas->Brush()->SetColor(back);
    ACanvas->FillRect(ARect);
    ACanvas->Font()->SetColor(fore);
    AnsiString text = item->Caption();
    // Ampersands are dropped because the raw caption is drawn as plain text.
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    // The text is centred in the item. For example, a 100-pixel-wide item with 40-pixel text draws
    // at Left + 30.
    const int x = ARect.Left + (ARect.Width() - ACanvas->TextWidth(text)) / 2;
    const int y = ARect.Top + (ARect.Height() - ACanvas->TextHeight(text)) / 2;
    ACanvas->TextRect(ARect, x, y, text);
}

void TfrmSingle::CreateColorFilterForm() {
    TColorComponent* rule = HeadGridColorRule();
    // The filter form is built once and kept until FreeColorTools.
    if (!rule || colorFilter_) return;
    colorFilter_ = TColorQBEForm::Build(this, rule->Conditions());
}

bool TfrmSingle::ColorFilterFormExists() const {
    return colorFilter_ != nullptr;
}

bool TfrmSingle::RunColorFilterForm() {
    TColorComponent* rule = HeadGridColorRule();
    // Returns false when there is no filter form or grid rule.
    if (!colorFilter_ || !rule) return false;
    const bool accepted = colorFilter_->Run(ColorManage, rule->Conditions());
    // Colour management switched off in the dialog stays off for the rest of the form's life.
    if (accepted) ColorManage = colorFilter_->ColorManage();
    return accepted;
}

void TfrmSingle::FreeColorTools() {
    colorRulesLoaded_ = false;
    // The pointer is cleared so that a later CreateColorFilterForm can build a new form.
    delete colorFilter_;
    colorFilter_ = nullptr;
    colorRules_.reset();
}

// Returns the values of the selected conditions, in condition order.
std::vector<AnsiString> TfrmSingle::SelectedColorValues() const {
    std::vector<AnsiString> values;
    if (TColorComponent* rule = HeadGridColorRule()) {
        for (int i = 0; i < rule->Conditions()->Count(); ++i) {
            const TColorCondition* condition = rule->Conditions()->Items(i);
            if (condition->Selected) values.push_back(condition->Value);
        }
    }
    return values;
}

void TfrmSingle::SelectColorCondition(int index) {
    TColorComponent* rule = HeadGridColorRule();
    if (!rule) return;
    for (int i = 0; i < rule->Conditions()->Count(); ++i)
        rule->Conditions()->Items(i)->Selected = i == index;
}

void TfrmSingle::SaveControlColors() {
    if (colorRules_) colorRules_->SaveControlColors();
}

void TfrmSingle::RestoreControlColors() {
    if (colorRules_) colorRules_->RestoreControlColors();
}

void TfrmSingle::PaintColorRuleCell(TField* field, TFont* font, TBrush* brush) {
    TdmSingle* dm = SingleModule();
    if (!colorRules_ || !dm || !gdHead) return;
    // The grid draws with the record of the row being drawn current: its keys find the colour row.
    std::vector<Variant> keys;
    const AnsiString keyFields = dm->KeyFields();
    // Key names are comma-separated and trimmed.
    for (int i = 1; i <= CountTokens(keyFields, ","); ++i) {
        TField* key = dm->cdsMain->FindField(Trim(GetTokenN(keyFields, ",", i)));
        // If any key field is missing, the cell is left uncoloured.
        if (!key) return;
        keys.push_back(key->Value());
    }
    // A single key is passed as a plain value and several as a zero-based array. For example,
    // "NO,LINE" gives [NO value, LINE value].
    Variant values = keys.size() == 1 ? keys.front() : VarArrayCreate({0, static_cast<int>(keys.size()) - 1});
    if (keys.size() > 1) {
        for (std::size_t i = 0; i < keys.size(); ++i)
            values[static_cast<int>(i)] = keys[i];
    }
    colorRules_->ApplyGridCellColors(gdHead, field, brush, font, dm->cdsMainColor, values, keyFields);
}

void TfrmSingle::ReopenMainColor(bool newRecord) {
    // A new record opens colour data for its keys; otherwise the colour data is reopened with the
    // main query's where and order.
    if (newRecord) {
        OpenMainColorForKeys();
    } else {
        OpenMainColor(MainWhere, MainOrder);
    }
}

void TfrmSingle::ResetColorComponents() {
    // Puts back the control colours saved by SaveControlColors.
    RestoreControlColors();
}

void TfrmSingle::ApplyColorRecord(TDataSet* colorRecord) {
    // Does nothing until colour rules are loaded.
    if (colorRules_) colorRules_->ApplyControlColors(colorRecord);
}
