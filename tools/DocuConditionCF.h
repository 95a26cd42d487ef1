// TfrmDocuCondition: asks for the name under which the query form saves its scheme. An empty name is
// refused; a name the user already has for the program is replaced only after the user agrees.
//
// Run returns [name, replace flag] when confirmed and [""] when cancelled.
#pragma once

#include <functional>

#include "framework/QVForm.h"
#include "platform/base/Variant.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"

class TfrmDocuCondition : public TQVForm {
    ZTRQ_CLASS(TfrmDocuCondition, TQVForm)
  public:
    explicit TfrmDocuCondition(TComponent* owner);

    // Published components.
    TLabel* lblName = nullptr;
    TEdit* edtName = nullptr;
    TBitBtn* btnOk = nullptr;
    TBitBtn* btnCancel = nullptr;

    // Published handlers.
    void FormCreate(TObject* Sender);
    void FormKeyPress(TObject* Sender, char& Key);
    void btnOkClick(TObject* Sender);

    // Whether the user already has a scheme of that name (the name as it goes to the check).
    std::function<bool(const AnsiString& name)> NameExists;
    // Turns the typed name into the text the check receives (edition 7.0.10: the database code page).
    std::function<AnsiString(const AnsiString& name)> CheckName;

    // Shows the dialog modally: [name, replace flag] when confirmed, [""] when cancelled.
    Variant Run(const AnsiString& caption);
    const AnsiString& SchemeName() const noexcept { return name_; }
    bool Replace() const noexcept { return replace_; }

  private:
    AnsiString name_;
    bool replace_ = false;
};
