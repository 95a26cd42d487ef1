// The sample form of the customisation and language tests (MT_DocSampleForm.h).
#include "tests/runtime/MT_DocSampleForm.h"

// The default of true matches the initial value of tabVisible_.
ZTRQ_PUBLISHED(TMtDocSamplePage) {
    c.Property("TabVisible", &TMtDocSamplePage::TabVisible, &TMtDocSamplePage::SetTabVisible).Default(true);
}

ZTRQ_PUBLISHED(TMtDocSampleList) {
    c.Property("Items", &TMtDocSampleList::Items);
    // The setter turns any index at or past Items' count into -1, so an out-of-range published
    // write clears the selection.
    c.Property("ItemIndex", &TMtDocSampleList::ItemIndex, &TMtDocSampleList::SetItemIndex);
}

namespace mtdoctest {

namespace {

// The control is owned by owner and placed in parent. An empty caption leaves the control's own
// caption as it is.
template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, const char* caption = "") {
    auto* control = new T(owner);
    control->SetName(name);
    control->SetParent(parent);
    if (*caption) control->SetCaption(caption);
    return control;
}

}  // namespace

// pgHead holds both pages, pnlHead holds the label, the edit and the combo, and btnSave sits on
// the form at width 75, which MT_Doc tests check against.
SampleForm::SampleForm() {
    form = new TForm(nullptr);
    form->SetName("frmSample");
    form->SetCaption("Design caption");
    pnlHead = Make<TWinControl>(form, form, "pnlHead", "Head");
    pnlFoot = Make<TWinControl>(form, form, "pnlFoot", "Foot");
    pgHead = Make<TWinControl>(form, form, "pgHead");
    tsMain = Make<TMtDocSamplePage>(form, pgHead, "tsMain", "Main");
    tsOther = Make<TMtDocSamplePage>(form, pgHead, "tsOther", "Other");
    lblCode = Make<TLabel>(form, pnlHead, "lblCode", "Code");
    edtCode = Make<TEdit>(form, pnlHead, "edtCode");
    btnSave = Make<TButton>(form, form, "btnSave", "Save");
    btnSave->SetWidth(75);
    cboKind = Make<TMtDocSampleList>(form, pnlHead, "cboKind");
    cboKind->Items()->Add("Normal");
    // Normal is added first so that index 0 is in range; otherwise SetItemIndex would store -1.
    cboKind->SetItemIndex(0);
}

SampleForm::~SampleForm() {
    // All controls were created with form as owner; the form is the only object freed here.
    form->Free();
}

}  // namespace mtdoctest
