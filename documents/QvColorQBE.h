// TColorQBEForm: the colour filter dialog "颜色筛选" of the single-table form. It lists the conditions of
// the browse grid's colour rule as check boxes drawn in each condition's colours; the checked ones
// become the colour filter of the next query. Its head check box switches colour management on or off
// for the user (stored, when it changed, under the all-programs mask and under the program, where the
// forms read it).
//
// Usage:
//     TColorQBEForm* filter = TColorQBEForm::Build(form, rule->Conditions());   // once
//     if (filter->Run(colourRulesOn, rule->Conditions())) ...                   // each time
#pragma once

#include <memory>
#include <vector>

#include "framework/QVForm.h"
#include "tools/libColormanage.h"

class TPanel;
class TBitCheckBox;
class TBitBtn;

class TColorQBEForm : public TQVForm {
    ZTRQ_CLASS(TColorQBEForm, TQVForm)
  public:
    // The user-setting path of colour management and the program identity it is stored under.
    static constexpr const char* kSettingSection = "InputSettings003";
    static constexpr const char* kSettingKey = "IsColorManage";
    static constexpr const char* kAllPrograms = "********************";

    explicit TColorQBEForm(TComponent* owner);
    // Reads the resource, copies the conditions and lays out one check box per condition.
    TColorQBEForm(TComponent* owner, TColorConditions* conditions);
    ~TColorQBEForm() override;
    // Creates the dialog for the owner form and the conditions (constructed and OnCreate run).
    static TColorQBEForm* Build(TComponent* owner, TColorConditions* conditions);

    // Published components.
    TPanel* pnlHead = nullptr;
    TBitCheckBox* chkColorManage = nullptr;
    TPanel* pnlMain = nullptr;
    TPanel* boxMain = nullptr;
    TPanel* pnlFoot = nullptr;
    TBitBtn* BBOK = nullptr;
    TBitBtn* BBCancel = nullptr;

    // Published handlers.
    // The root form's creation; chkColorManage from the user's setting (default off).
    void FormCreate(TObject* Sender);
    void FormDestroy(TObject* Sender);
    // The root form's show, then the texts converted once.
    void FormShow(TObject* Sender);
    // With OK: the conditions take their check boxes; a changed colour-management state is stored.
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // boxMain follows the box; unchecking clears every condition's check box.
    void chkColorManageClick(TObject* Sender);

    // Shows the dialog for the state and the caller's conditions; with OK the caller's conditions take
    // the dialog's (selected flags included) and the result is true. Cancel changes nothing.
    bool Run(bool colorManage, TColorConditions* conditions);
    // The state of chkColorManage.
    bool ColorManage() const;
    TColorConditions* Conditions() const noexcept { return conditions_.get(); }
    // The condition check boxes ("chkColor0", ...), in condition order.
    const std::vector<TBitCheckBox*>& ConditionBoxes() const noexcept { return boxes_; }

  private:
    void LayoutConditions();
    void StoreColorManage(bool on);

    std::unique_ptr<TColorConditions> conditions_;
    std::vector<TBitCheckBox*> boxes_;
    bool openedColorManage_ = false;
};
