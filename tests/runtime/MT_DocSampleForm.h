// The sample form that the customisation and language tests apply their documents to: a form of the
// visual layer with a head panel, a foot panel, a page control with two pages, a label, an edit, a
// button and a combo box, as the document forms lay them out.
#pragma once

#include <memory>

#include "platform/base/Strings.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

// A page of a page control: hidden tabs are TabVisible false.
class TMtDocSamplePage : public TWinControl {
    ZTRQ_CLASS(TMtDocSamplePage, TWinControl)
  public:
    using TWinControl::TWinControl;
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool value) { tabVisible_ = value; }

  private:
    bool tabVisible_ = true;
};

// A list control with items and a selected item.
class TMtDocSampleList : public TWinControl {
    ZTRQ_CLASS(TMtDocSampleList, TWinControl)
  public:
    using TWinControl::TWinControl;
    TStringList* Items() const { return items_.get(); }
    int ItemIndex() const { return itemIndex_; }
    void SetItemIndex(int value) { itemIndex_ = value < Items()->Count() ? value : -1; }

  private:
    std::unique_ptr<TStringList> items_ = std::make_unique<TStringList>();
    int itemIndex_ = -1;
};

namespace mtdoctest {

struct SampleForm {
    SampleForm();
    ~SampleForm();
    SampleForm(const SampleForm&) = delete;
    SampleForm& operator=(const SampleForm&) = delete;

    TForm* form;
    TWinControl* pnlHead;
    TWinControl* pnlFoot;
    TWinControl* pgHead;
    TMtDocSamplePage* tsMain;
    TMtDocSamplePage* tsOther;
    TLabel* lblCode;
    TEdit* edtCode;
    TButton* btnSave;
    TMtDocSampleList* cboKind;
};

}  // namespace mtdoctest
