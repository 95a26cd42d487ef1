/*
 * Builds and runs the colour filter dialog. The constructor loads the form resource, copies the
 * given conditions into the dialog's own TColorConditions and lays out one TBitCheckBox per
 * condition inside boxMain. Run seeds the head box and the condition boxes from the caller's
 * state, then shows the dialog modally. On OK only, FormCloseQuery copies each box's check back
 * into the dialog's conditions, and Run then assigns them to the caller's. Boxes and conditions
 * are paired by index, so every loop stops at the shorter of the two lists.
 */
#include "documents/QvColorQBE.h"

#include "controls/BtChkBox.h"
#include "framework/BaseCF.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "runtime/Brokers.h"

// Binds each resource name to its member or handler, so loading the form resource fills these
// pointers and hooks these events.
ZTRQ_PUBLISHED(TColorQBEForm) {
    c.Component("pnlHead", &TColorQBEForm::pnlHead);
    c.Component("chkColorManage", &TColorQBEForm::chkColorManage);
    c.Component("pnlMain", &TColorQBEForm::pnlMain);
    c.Component("boxMain", &TColorQBEForm::boxMain);
    c.Component("pnlFoot", &TColorQBEForm::pnlFoot);
    c.Component("BBOK", &TColorQBEForm::BBOK);
    c.Component("BBCancel", &TColorQBEForm::BBCancel);
    c.Method("FormCreate", &TColorQBEForm::FormCreate);
    c.Method("FormDestroy", &TColorQBEForm::FormDestroy);
    c.Method("FormShow", &TColorQBEForm::FormShow);
    c.Method("FormCloseQuery", &TColorQBEForm::FormCloseQuery);
    c.Method("chkColorManageClick", &TColorQBEForm::chkColorManageClick);
}

TColorQBEForm::TColorQBEForm(TComponent* owner)
    : TQVForm(owner), conditions_(std::make_unique<TColorConditions>()) {
    // The resource is streamed in only when one exists for this class; the check below throws
    // whether it was missing or lacked a component, since the dialog dereferences all four without
    // further checks.
    if (FindResource(TColorQBEForm::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    if (!chkColorManage || !boxMain || !BBOK || !BBCancel)
        throw EResNotFound(
            "The resource of TColorQBEForm does not hold chkColorManage, boxMain, BBOK and BBCancel");
}

// Delegating first means the resource is loaded before any boxes are laid out; with nil conditions
// the list stays empty and no boxes are made.
TColorQBEForm::TColorQBEForm(TComponent* owner, TColorConditions* conditions) : TColorQBEForm(owner) {
    if (conditions) conditions_->Assign(conditions);
    LayoutConditions();
}

TColorQBEForm::~TColorQBEForm() = default;

TColorQBEForm* TColorQBEForm::Build(TComponent* owner, TColorConditions* conditions) {
    // AfterConstruction runs only after the whole constructor, boxes included, so the creation
    // handlers see a complete dialog.
    auto* form = new TColorQBEForm(owner, conditions);
    form->AfterConstruction();
    return form;
}

void TColorQBEForm::LayoutConditions() {
    // One "0" of boxMain's font pads every box: a caption 100 pixels wide with a 7-pixel zero
    // gives 100 + 21 + 4 = 125.
    const int zeroWidth = FontMetrics().TextWidth(*boxMain->Font(), "0");
    for (int i = 0; i < conditions_->Count(); ++i) {
        const TColorCondition* condition = conditions_->Items(i);
        auto* box = new TBitCheckBox(this);
        box->SetName("chkColor" + IntToStr(i));
        box->SetParent(boxMain);
        box->SetCaption(condition->Msg);
        const int width = FontMetrics().TextWidth(*box->Font(), condition->Msg) + 3 * zeroWidth + 4;
        // Boxes stack 20 pixels apart from a top of 5, all at x = 20: box 0 at y = 5, box 2 at y =
        // 45.
        box->SetBounds(20, i * 20 + 5, width, box->Height());
        // Colours the rules do not give, or give as no colour value, leave the box's own.
        TColor color;
        if (TryColorValue(condition->BkColor, color)) box->SetColor(color);
        if (TryColorValue(condition->ColorX, color)) box->Font()->SetColor(color);
        // Index i here is condition i, the pairing Run and FormCloseQuery rely on.
        boxes_.push_back(box);
    }
}

bool TColorQBEForm::ColorManage() const {
    return chkColorManage->Checked();
}

void TColorQBEForm::FormCreate(TObject* Sender) {
    TQVForm::FormCreate(Sender);
    auto* owner = dynamic_cast<TfrmBase*>(Owner());
    // The setting is read only through an owner that is a TfrmBase; any other owner leaves colour
    // management off.
    chkColorManage->SetChecked(owner ? owner->ReadUserSetting(kSettingSection, kSettingKey, false) : false);
}

void TColorQBEForm::FormDestroy(TObject*) {
    // Only the pointers are dropped; the boxes were created with this form as their owner.
    boxes_.clear();
}

void TColorQBEForm::FormShow(TObject* Sender) {
    TQVForm::FormShow(Sender);
    ConvertTextsOnce();
}

void TColorQBEForm::chkColorManageClick(TObject*) {
    boxMain->SetEnabled(chkColorManage->Checked());
    // Checking only enables boxMain, leaving each box's state; unchecking also clears every box so
    // no condition stays selected behind a disabled panel.
    if (chkColorManage->Checked()) return;
    for (TBitCheckBox* box : boxes_)
        box->SetChecked(false);
}

bool TColorQBEForm::Run(bool colorManage, TColorConditions* conditions) {
    chkColorManage->SetChecked(colorManage);
    // Remembered so that FormCloseQuery stores the setting only when the user changed it.
    openedColorManage_ = colorManage;
    boxMain->SetEnabled(chkColorManage->Checked());
    // Assigning again picks up changes to the caller's conditions since Build, but no boxes are
    // made or removed here, so only the check states follow.
    if (conditions) conditions_->Assign(conditions);
    for (int i = 0; i < static_cast<int>(boxes_.size()) && i < conditions_->Count(); ++i)
        boxes_[i]->SetChecked(conditions_->Items(i)->Selected);
    const bool ok = ShowModal() == mrOk;
    // FormCloseQuery has already moved the check states into conditions_; on Cancel the caller's
    // list is not touched.
    if (ok && conditions) conditions->Assign(conditions_.get());
    return ok;
}

void TColorQBEForm::FormCloseQuery(TObject*, bool&) {
    // Any result other than OK leaves conditions_ and the stored setting as they were.
    if (ModalResult() != mrOk) return;
    for (int i = 0; i < static_cast<int>(boxes_.size()) && i < conditions_->Count(); ++i)
        conditions_->Items(i)->Selected = boxes_[i]->Checked();
    if (chkColorManage->Checked() != openedColorManage_) StoreColorManage(chkColorManage->Checked());
}

void TColorQBEForm::StoreColorManage(bool on) {
    auto* owner = dynamic_cast<TDLLForm*>(Owner());
    TBrokers* broker = owner ? owner->Broker() : nullptr;
    // Nothing is stored when the owner is not a TDLLForm or has no broker.
    if (!broker) return;
    // The setting goes under the all-programs mask, for every program, and under this program, where
    // the forms read it: a row the program already has would otherwise win over the new value.
    for (const AnsiString& program : {AnsiString(kAllPrograms), broker->ProgramCode()}) {
        // An empty program code is skipped, so then only the all-programs row is written.
        if (program.empty()) continue;
        try {
            Variant answer;
            // Each row carries company, user, program, the "section/key" path and the text "True"
            // or "False".
            broker->GetCounter(
                "SetUserDefine",
                VarArrayOf({Variant(broker->CompanyCode()), Variant(broker->UserCode()), Variant(program),
                            Variant(AnsiString(kSettingSection) + "/" + kSettingKey),
                            Variant(on ? "True" : "False")}),
                answer);
        } catch (const std::exception& e) {
            // The setting is a convenience for the next opening: the filter itself goes ahead without it.
            if (IsSilentAbort(e)) throw;
        }
    }
}
