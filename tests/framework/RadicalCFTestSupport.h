// The root document form's test form: a TfrmRadical whose data module is TdmRadical, whose module file is
// libZTRQ31C.so (whatever file the controller names), and which records the function-key operations it
// receives.
#pragma once

#include <string>

#include "framework/RadicalCD.h"
#include "framework/RadicalCF.h"

class TRadicalTestForm : public TfrmRadical {
    ZTRQ_CLASS(TRadicalTestForm, TfrmRadical)
  public:
    explicit TRadicalTestForm(TComponent* owner) : TfrmRadical(owner) { CreateDataModule(); }

    TClass DataModuleClass() const override { return TdmRadical::StaticClass(); }
    void SetModuleFileName(const AnsiString&) override { TfrmRadical::SetModuleFileName(ModuleFile()); }

    // Each Handle*Key call as "F2:113:edName;" (the control's name, "-" for none).
    void HandleF2Key(Word& key, TWinControl* control) override { Record("F2", key, control); }
    void HandleF3Key(Word& key, TWinControl* control) override { Record("F3", key, control); }
    void HandleF4Key(Word& key, TWinControl* control) override { Record("F4", key, control); }
    void HandleF11Key(Word& key, TWinControl* control) override { Record("F11", key, control); }
    void AfterInitialize() override { trace += "AfterInitialize;"; }

    static AnsiString& ModuleFile() {
        static AnsiString file = "/opt/trivane/client/C_PKG/libZTRQ31C.so";
        return file;
    }

    std::string trace;

  private:
    void Record(const char* name, Word key, TWinControl* control) {
        trace +=
            std::string(name) + ":" + std::to_string(key) + ":" + (control ? control->Name() : "-") + ";";
    }
};
