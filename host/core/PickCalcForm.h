// The host's calculator: an edit with the expression (the start text first), keys for digits,
// operators, parentheses, clear and backspace, "=" to compute in place, OK to answer the value and
// Cancel. A failing expression shows its fault below the edit and keeps the window open.
#pragma once

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

class TPickCalcForm : public TForm {
    ZTRQ_CLASS(TPickCalcForm, TForm)
  public:
    explicit TPickCalcForm(TComponent* owner);

    void SetLanguage(const AnsiString& language);
    void SetExpression(const AnsiString& text);
    AnsiString Expression() const;
    // One key of the calculator: "0".."9", ".", "+", "-", "*", "/", "(", ")", "%", "C" (clear), "BS"
    // (backspace) or "=" (compute in place). Returns false when "=" failed (the fault is shown).
    bool Press(const AnsiString& key);
    // The fault shown ("" when none).
    AnsiString Fault() const;
    // OK: computes the expression; closes with mrOk and the value in ResultText when it can.
    void Confirm();
    const AnsiString& ResultText() const noexcept { return result_; }

    TEdit* ExpressionEdit() const noexcept { return edExpr_; }

  private:
    bool Compute(AnsiString& value);

    TEdit* edExpr_;
    TLabel* lblFault_;
    TButton* btnOK_;
    TButton* btnCancel_;
    TButton* btnClear_;
    AnsiString result_;
};
