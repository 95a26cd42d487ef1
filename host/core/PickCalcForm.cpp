/*
 * Builds the calculator dialog in code: an expression edit, a fault label under it, twenty key
 * buttons in a four-column grid, and Clear, OK and Cancel buttons. The key buttons and Clear all
 * go through Press, which edits the expression text. "=", OK and Enter in the edit all reach
 * Compute, which evaluates with EvaluateExpression, formats with CalcValueText and shows an
 * EPickError's message in the label instead of raising. Confirm stores the value in result_ before
 * closing with mrOk, so ResultText means something only after an mrOk close. Cancel closes with
 * mrCancel and leaves result_ untouched.
 */
#include "host/core/PickCalcForm.h"

#include "host/core/PickCalculator.h"
#include "host/core/PickErrors.h"
#include "host/core/PickTexts.h"
#include "platform/ui/Keyboard.h"

ZTRQ_PUBLISHED(TPickCalcForm) {}

namespace {

// The keys in rows of four, as laid out.
const char* const kKeys[] = {"7", "8", "9", "/", "4", "5", "6", "*", "1",  "2",
                             "3", "-", "0", ".", "%", "+", "(", ")", "BS", "="};

// Each symbol gets a fixed name; digits fall through to "btn" plus the digit, for example "7"
// becomes "btn7".
AnsiString KeyName(const AnsiString& key) {
    if (key == "/") return "btnDivide";
    if (key == "*") return "btnMultiply";
    if (key == "-") return "btnMinus";
    if (key == "+") return "btnPlus";
    if (key == ".") return "btnPoint";
    if (key == "%") return "btnPercent";
    if (key == "(") return "btnOpen";
    if (key == ")") return "btnClose";
    if (key == "=") return "btnEquals";
    if (key == "BS") return "btnBack";
    return "btn" + key;
}

}  // namespace

TPickCalcForm::TPickCalcForm(TComponent* owner) : TForm(owner) {
    SetName("frmPickCalc");
    SetBounds(0, 0, 232, 330);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    SetKeyPreview(true);
    edExpr_ = new TEdit(this);
    edExpr_->SetName("edExpr");
    edExpr_->SetParent(this);
    edExpr_->SetBounds(8, 8, 208, 24);
    edExpr_->OnKeyDown = TKeyEvent::Closure([this](TObject*, Word& key, TShiftState) {
        // Enter is swallowed by setting key to 0 and acts like OK.
        if (key == VK_RETURN) {
            key = 0;
            Confirm();
        }
    });
    lblFault_ = new TLabel(this);
    lblFault_->SetName("lblFault");
    lblFault_->SetParent(this);
    lblFault_->SetAutoSize(false);
    lblFault_->SetBounds(8, 36, 208, 16);
    lblFault_->SetCaption("");
    int i = 0;
    for (const char* key : kKeys) {
        auto* button = new TButton(this);
        button->SetName(KeyName(key));
        button->SetParent(this);
        // Column i % 4 and row i / 4. For example, "." is key 13: column 1, row 3, so x = 8 + 53 =
        // 61 and y = 58 + 108 = 166. The last row sits at y = 202, with Clear below it at 240.
        button->SetBounds(8 + (i % 4) * 53, 58 + (i / 4) * 36, 48, 30);
        // "BS" is shown as "<-", while Press still receives "BS".
        button->SetCaption(AnsiString(key) == "BS" ? AnsiString("<-") : AnsiString(key));
        // Each closure keeps its own copy of its key text.
        const AnsiString pressed = key;
        button->OnClick = TNotifyEvent::Closure([this, pressed](TObject*) { Press(pressed); });
        ++i;
    }
    btnClear_ = new TButton(this);
    btnClear_->SetName("btnClear");
    btnClear_->SetParent(this);
    btnClear_->SetBounds(8, 240, 48, 30);
    btnClear_->OnClick = TNotifyEvent::Closure([this](TObject*) { Press("C"); });
    btnOK_ = new TButton(this);
    btnOK_->SetName("btnOK");
    btnOK_->SetParent(this);
    btnOK_->SetBounds(64, 276, 72, 25);
    btnOK_->OnClick = TNotifyEvent::Closure([this](TObject*) { Confirm(); });
    btnCancel_ = new TButton(this);
    btnCancel_->SetName("btnCancel");
    btnCancel_->SetParent(this);
    btnCancel_->SetBounds(144, 276, 72, 25);
    // As the cancel button it answers Escape, and its mrCancel closes the window without touching
    // result_.
    btnCancel_->SetCancel(true);
    btnCancel_->SetModalResult(mrCancel);
    // Captions start in "CHS"; SetLanguage can switch them later. Clear keeps "C" in every
    // language.
    SetLanguage("CHS");
}

void TPickCalcForm::SetLanguage(const AnsiString& language) {
    SetCaption(PickText("Calculator", language));
    btnOK_->SetCaption(PickText("OK", language));
    btnCancel_->SetCaption(PickText("Cancel", language));
    btnClear_->SetCaption("C");
}

void TPickCalcForm::SetExpression(const AnsiString& text) {
    edExpr_->SetText(text);
    // Any change of the expression clears the fault shown.
    lblFault_->SetCaption("");
}

AnsiString TPickCalcForm::Expression() const {
    return edExpr_->Text();
}

AnsiString TPickCalcForm::Fault() const {
    return lblFault_->Caption();
}

bool TPickCalcForm::Compute(AnsiString& value) {
    try {
        // Both steps raise EPickError: evaluating for a bad expression such as "1/0", and
        // formatting for a result that is not finite.
        value = CalcValueText(EvaluateExpression(Expression()));
        lblFault_->SetCaption("");
        return true;
    } catch (const EPickError& e) {
        // The fault is the user's to correct: shown in the window, which stays open.
        lblFault_->SetCaption(e.Message());
        return false;
    }
}

bool TPickCalcForm::Press(const AnsiString& key) {
    if (key == "C") {
        SetExpression("");
    } else if (key == "BS") {
        AnsiString text = Expression();
        // Backspace on an empty expression leaves it empty.
        if (!text.empty()) text.pop_back();
        SetExpression(text);
    } else if (key == "=") {
        AnsiString value;
        // On failure the expression stays as typed so the user can correct it, and the fault is
        // already shown.
        if (!Compute(value)) return false;
        SetExpression(value);
    } else {
        // Keys are appended without checking, for example "12" then "+" gives "12+". Mistakes
        // surface only when computing.
        SetExpression(Expression() + key);
    }
    return true;
}

void TPickCalcForm::Confirm() {
    AnsiString value;
    if (!Compute(value)) return;
    // result_ changes only on a successful computation.
    result_ = value;
    SetModalResult(mrOk);
}
