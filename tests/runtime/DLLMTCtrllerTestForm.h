// A small document form for the controller's tests: it records what the controller does to it, keeps
// its own event handlers (so that the tests see them chained with the controller's hooks), and takes
// the session from InitializeForm into its broker. The controller creates it through frmRadicalClass,
// so what a test wants of the next form is set beforehand in TDLLTestForm::Script().
#pragma once

#include <string>

#include "platform/base/Variant.h"
#include "runtime/DLLForm.h"

class TDLLTestForm : public TDLLForm {
    ZTRQ_CLASS(TDLLTestForm, TDLLForm)
  public:
    struct TScript {
        bool initializeResult = true;
        AnsiString initializeFailure;  // InitializeForm raises Exception with this text when set
        AnsiString closeFailure;       // the form's own OnClose handler raises it when set
        int created = 0;
        int destroyed = 0;
        TDLLTestForm* last = nullptr;  // the form made last (nullptr once it is freed)
        // The form's own handlers and the host's notifications append here, in order
        // ("FormShow;0x110;").
        std::string trace;
    };
    static TScript& Script();
    // Forgets everything recorded and sets the defaults back.
    static void ResetScript();

    explicit TDLLTestForm(TComponent* owner);
    ~TDLLTestForm() override;

    bool InitializeForm(const Variant& params) override;
    void UpdateCommandStates() override { ++updateCommandStatesCount; }

    int initializeCount = 0;
    int updateCommandStatesCount = 0;
    Variant lastParams;

    void FormShow(TObject* sender);
    void FormHide(TObject* sender);
    void FormDestroy(TObject* sender);
    void FormClose(TObject* sender, TCloseAction& action);
    // The sender each of the form's own handlers received last.
    TObject* lastSender = nullptr;
};
