// The options dialog: its creation, the settings it loads and saves, and the number-format examples.
#include "tools/OptionsCF.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include <pugixml.hpp>

#include "framework/BaseCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibXml.h"

// Maps each component and handler name to its member, so the names given here are the ones by
// which the form's stored layout and events find these members.
ZTRQ_PUBLISHED(TfrmOptions) {
    c.Component("pgMain", &TfrmOptions::pgMain);
    c.Component("tsGeneral", &TfrmOptions::tsGeneral);
    c.Component("tsDisplay", &TfrmOptions::tsDisplay);
    c.Component("chkKeepOnAdd", &TfrmOptions::chkKeepOnAdd);
    c.Component("chkFocusPageOne", &TfrmOptions::chkFocusPageOne);
    c.Component("chkColorManage", &TfrmOptions::chkColorManage);
    c.Component("chkFastInput", &TfrmOptions::chkFastInput);
    c.Component("lblStart", &TfrmOptions::lblStart);
    c.Component("lbl02", &TfrmOptions::lbl02);
    c.Component("lstType", &TfrmOptions::lstType);
    c.Component("pnlNumber", &TfrmOptions::pnlNumber);
    c.Component("chkNumberThousand", &TfrmOptions::chkNumberThousand);
    c.Component("chkNumberAutoZero", &TfrmOptions::chkNumberAutoZero);
    c.Component("lblNumberExample", &TfrmOptions::lblNumberExample);
    c.Component("pnlMoney", &TfrmOptions::pnlMoney);
    c.Component("chkMoneyThousand", &TfrmOptions::chkMoneyThousand);
    c.Component("chkMoneyAutoZero", &TfrmOptions::chkMoneyAutoZero);
    c.Component("lblMoneyExample", &TfrmOptions::lblMoneyExample);
    c.Component("lblNumberHint", &TfrmOptions::lblNumberHint);
    c.Component("mmoMsg", &TfrmOptions::mmoMsg);
    c.Component("btnOK", &TfrmOptions::btnOK);
    c.Component("btnCancel", &TfrmOptions::btnCancel);
    c.Method("FormCreate", &TfrmOptions::FormCreate);
    c.Method("FormShow", &TfrmOptions::FormShow);
    c.Method("lstTypeClick", &TfrmOptions::lstTypeClick);
    c.Method("btnOKClick", &TfrmOptions::btnOKClick);
    c.Method("chkNumberClick", &TfrmOptions::chkNumberClick);
    c.Method("chkMoneyClick", &TfrmOptions::chkMoneyClick);
}

namespace {

// The four %s are filled in the order quantity auto-zero, quantity thousand, money auto-zero,
// money thousand, the same order as kNumberElements, NumberBoxes() and NumberSettingsDocument;
// reordering any one of them would swap the stored values.
constexpr const char* kNumberSettingsDocument =
    "<NumberFieldsSetting Enabled=\"True\">  <QuantityFieldAutoZero>%s</QuantityFieldAutoZero>  "
    "<QuantityFieldThousand>%s</QuantityFieldThousand>  <MoneyFieldAutoZero>%s</MoneyFieldAutoZero>  "
    "<MoneyFieldThousand>%s</MoneyFieldThousand></NumberFieldsSetting>";
// The elements of the number settings document, in the order of NumberBoxes().
constexpr const char* kNumberElements[4] = {"QuantityFieldAutoZero", "QuantityFieldThousand",
                                            "MoneyFieldAutoZero", "MoneyFieldThousand"};

// The exact "True"/"False" text is what Changed compares with the recorded initial states, and
// what LoadNumberSettings tests (ignoring case) when reading the stored document.
AnsiString BoolText(bool value) {
    return value ? "True" : "False";
}

// "#,##0.00"-style formats: the thousand separator when asked, then the decimals as "0" (padded) or "#".
AnsiString DisplayFormat(bool thousand, bool autoZero, int decimals) {
    // A negative decimals count is clamped to 0, and with 0 decimals the fraction is empty, so the
    // text ends at the point. For example, thousand and autoZero with 2 give "#,##0.00", and
    // thousand without autoZero with 3 gives "#,##0.###".
    const AnsiString fraction(static_cast<std::size_t>(std::max(decimals, 0)), autoZero ? '0' : '#');
    return Format("#%s##0.%s", {thousand ? "," : "", fraction});
}

}  // namespace

// The inherited form resource is loaded only when a resource exists under this class's name.
TfrmOptions::TfrmOptions(TComponent* owner) : TfrmQVDialog(owner) {
    if (FindResource(TfrmOptions::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    // Each of the four members is set to nullptr before its control is freed, so it never points
    // at a freed control. Later code (InputSettings, ColorManage) tests these pointers for null.
    if constexpr (Edition::Is7010) {
        // Edition 7.0.10 has neither colour management nor fast input.
        for (TComponent** component :
             {reinterpret_cast<TComponent**>(&chkColorManage), reinterpret_cast<TComponent**>(&chkFastInput),
              reinterpret_cast<TComponent**>(&lblStart), reinterpret_cast<TComponent**>(&lbl02)}) {
            TComponent* c = *component;
            *component = nullptr;
            if (c) c->Free();
        }
    }
}

// --- Creation and show -------------------------------------------------------------------------------------

void TfrmOptions::FormCreate(TObject* Sender) {
    TfrmQVDialog::FormCreate(Sender);
    // The caption comes from the memo's first line. It is reverted from UI text, then converted
    // with mode 2 when the system code page is "950" and with mode 0 otherwise.
    if (mmoMsg && mmoMsg->Lines()->Count() > 0 && QvConverter) {
        const AnsiString stored = QvConverter->RevertTextUI(mmoMsg->Lines()->Strings(0));
        SetCaption(QvConverter->ConvertText(QvConverter->SystemCodePage() == "950" ? 2 : 0, stored));
    }
    pgMain->SetActivePageIndex(0);
    // Every panel on the display page starts hidden. Item 0 is selected, and the show-time
    // lstTypeClick then shows pnlNumber.
    for (int i = 0; i < tsDisplay->ControlCount(); ++i)
        if (auto* panel = dynamic_cast<TPanel*>(tsDisplay->Controls(i))) panel->Hide();
    lstType->SetItemIndex(0);
    // The AfterCreate hook runs last, after the page, the panels and the list have been set up.
    AfterCreate();
}

void TfrmOptions::FormShow(TObject* Sender) {
    TfrmQVDialog::FormShow(Sender);
    // Loading must come before RefreshOnShow, which records the initial states. Reversed, Changed
    // would compare against the boxes' states before loading and would write settings the user
    // never touched.
    LoadSettings();
    RefreshOnShow();
}

void TfrmOptions::RefreshOnShow() {
    lstTypeClick(lstType);
    RefreshExamples();
    // The list is rebuilt from scratch on each show, so states from an earlier show are not
    // compared.
    initialStates_.Clear();
    for (const TInputSetting& s : InputSettings())
        initialStates_.Add(s.box->Name() + "=" + BoolText(s.box->Checked()));
    for (TBitCheckBox* box : NumberBoxes())
        initialStates_.Add(box->Name() + "=" + BoolText(box->Checked()));
}

// Index 0 shows the quantity panel and index 1 the money panel; any other index leaves every panel
// hidden.
void TfrmOptions::lstTypeClick(TObject*) {
    for (int i = 0; i < tsDisplay->ControlCount(); ++i)
        if (auto* panel = dynamic_cast<TPanel*>(tsDisplay->Controls(i))) panel->Hide();
    if (lstType->ItemIndex() == 0) pnlNumber->Show();
    if (lstType->ItemIndex() == 1) pnlMoney->Show();
}

// --- Examples ----------------------------------------------------------------------------------------------

int TfrmOptions::MoneyDecimals() const {
    auto* owner = dynamic_cast<TfrmBase*>(Owner());
    TdmBase* module = owner ? owner->BaseModule() : nullptr;
    // Both a TfrmBase owner with a base module and a broker are needed to ask for the digits;
    // without either, 2 is used.
    if (!module || !Broker()) return 2;
    // The module is asked for the money digits of the currency named by the system parameter
    // "SYS003".
    const int digits = module->GetCurrencyDigits(Broker()->SysParam("SYS003"), cdtMoney);
    // The local currency's setting could not be read: the usual two decimals.
    return digits < 0 ? 2 : digits;
}

AnsiString TfrmOptions::NumberFormat() const {
    // Quantities always show 3 decimals; for example, both boxes checked give "#,##0.000".
    return DisplayFormat(chkNumberThousand->Checked(), chkNumberAutoZero->Checked(), 3);
}

AnsiString TfrmOptions::MoneyFormat() const {
    return DisplayFormat(chkMoneyThousand->Checked(), chkMoneyAutoZero->Checked(), MoneyDecimals());
}

void TfrmOptions::RefreshExamples() {
    // The handlers ignore their sender, so nullptr is enough to refresh both examples.
    chkNumberClick(nullptr);
    chkMoneyClick(nullptr);
}

void TfrmOptions::chkNumberClick(TObject*) {
    // The sample 9999999.9 is large enough to show the thousand separator, and its one decimal
    // shows the difference between padded and unpadded decimals.
    lblNumberExample->SetCaption(FormatFloat(NumberFormat(), 9999999.9));
}

void TfrmOptions::chkMoneyClick(TObject*) {
    lblMoneyExample->SetCaption(FormatFloat(MoneyFormat(), 9999999.9));
}

// --- Settings ----------------------------------------------------------------------------------------------

std::vector<TfrmOptions::TInputSetting> TfrmOptions::InputSettings() const {
    // The vector is rebuilt on every call, so it follows the boxes that exist; chkColorManage and
    // chkFastInput join it only when the constructor kept them.
    std::vector<TInputSetting> settings{
        {chkFocusPageOne, "InputSettings001", "IsFocusPageOne", true, true},
        {chkKeepOnAdd, "InputSettings002", "IsKeepOnAdd", true, true},
    };
    if (chkColorManage)
        settings.push_back({chkColorManage, "InputSettings003", "IsColorManage", false, false});
    if (chkFastInput) settings.push_back({chkFastInput, "InputSettings004", "FastInputEnabled", true, false});
    return settings;
}

std::vector<TBitCheckBox*> TfrmOptions::NumberBoxes() const {
    return {chkNumberAutoZero, chkNumberThousand, chkMoneyAutoZero, chkMoneyThousand};
}

// The input boxes are read only when the owner is a TfrmBase; otherwise they keep their form
// state. The number settings are read either way.
void TfrmOptions::LoadSettings() {
    if (auto* owner = dynamic_cast<TfrmBase*>(Owner())) {
        for (const TInputSetting& s : InputSettings())
            s.box->SetChecked(owner->ReadUserSetting(s.section, s.key, s.defaultValue));
    }
    LoadNumberSettings();
}

void TfrmOptions::LoadNumberSettings() {
    TBrokers* broker = Broker();
    if (!broker) return;
    // Each element missing from the document leaves its box True.
    bool values[4] = {true, true, true, true};
    try {
        Variant answer;
        // The stored document is looked up by company, user, program and the name
        // "NumberFieldsSetting".
        broker->GetCounter("GetUserDefine",
                           VarArrayOf({Variant(broker->CompanyCode()), Variant(broker->UserCode()),
                                       Variant(broker->ProgramCode()), Variant("NumberFieldsSetting")}),
                           answer);
        pugi::xml_document document;
        LoadXmlDocument(VarToStr(answer), document);
        const pugi::xml_node root = document.document_element();
        for (int i = 0; i < 4; ++i) {
            const pugi::xml_node node = root.child(kNumberElements[i]);
            // Only the text "True" (in any case) checks a box, so any other text, including an
            // empty element, unchecks it.
            if (node && node.type() == pugi::node_element) values[i] = SameText(node.text().get(), "True");
        }
    } catch (const std::exception& e) {
        // No stored document (or an unreadable one): the boxes keep the form's defaults.
        if (IsSilentAbort(e)) throw;
        return;
    }
    // The boxes are set only after the whole document has been read without error, so a failure
    // leaves all four boxes untouched.
    const std::vector<TBitCheckBox*> boxes = NumberBoxes();
    for (int i = 0; i < 4; ++i)
        boxes[static_cast<std::size_t>(i)]->SetChecked(values[i]);
}

// A box missing from the recorded list yields an empty value, which never equals "True" or
// "False", so such a box always counts as changed.
bool TfrmOptions::Changed(const TBitCheckBox* box) const {
    return initialStates_.Values(box->Name()) != BoolText(box->Checked());
}

AnsiString TfrmOptions::NumberSettingsDocument() const {
    return Format(kNumberSettingsDocument,
                  {BoolText(chkNumberAutoZero->Checked()), BoolText(chkNumberThousand->Checked()),
                   BoolText(chkMoneyAutoZero->Checked()), BoolText(chkMoneyThousand->Checked())});
}

void TfrmOptions::WriteSetting(const AnsiString& identity, const AnsiString& path, const AnsiString& value) {
    TBrokers* broker = Broker();
    // Without a broker nothing is written, and no error is reported.
    if (!broker) return;
    try {
        Variant answer;
        // The stored entry is keyed by company, user, the program identity given and the path; the
        // value is written as text.
        broker->GetCounter("SetUserDefine",
                           VarArrayOf({Variant(broker->CompanyCode()), Variant(broker->UserCode()),
                                       Variant(identity), Variant(path), Variant(value)}),
                           answer);
    } catch (const std::exception& e) {
        // A setting that cannot be stored only costs the user the choice next time; the dialog closes
        // as asked.
        if (IsSilentAbort(e)) throw;
    }
}

void TfrmOptions::SaveChangedSettings() {
    // The program code is empty when there is no broker, but WriteSetting then writes nothing
    // anyway.
    const AnsiString program = Broker() ? Broker()->ProgramCode() : AnsiString();
    for (const TInputSetting& s : InputSettings()) {
        if (!Changed(s.box)) continue;
        // The identity is the all-programs mask when the setting is shared or the edition is
        // 7.0.10, else the current program code. The path is section and key, for example
        // "InputSettings003/IsColorManage".
        WriteSetting(s.allPrograms || Edition::Is7010 ? AnsiString(AllProgramsMask) : program,
                     AnsiString(s.section) + "/" + s.key, BoolText(s.box->Checked()));
    }
    bool numbersChanged = false;
    for (TBitCheckBox* box : NumberBoxes())
        numbersChanged = numbersChanged || Changed(box);
    if (numbersChanged) WriteSetting(AllProgramsMask, ".", NumberSettingsDocument());
}

void TfrmOptions::btnOKClick(TObject*) {
    // The modal result is set before saving, and WriteSetting swallows every failure except a
    // silent abort, so a failed save does not keep the dialog open.
    SetModalResult(mrOk);
    SaveChangedSettings();
}
