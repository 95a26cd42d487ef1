// TDLLForm: the form a module's controller creates and drives.
//
// The controller (DLLMTCtrller.h) creates the module's document form through the class reference
// frmRadicalClass, which names a TDLLForm descendant. This class holds what the controller reads and
// writes on the form: the module's file name, the host's automation object (handed on to the form's
// broker when it has one), the command rights word and open mode that the host's SetMode sets, the
// parameter text and value of SetParams, and the two hooks InitializeForm and UpdateCommandStates that
// the document framework overrides. The result code and return value are the visual layer's
// (ResultCode, ReturnValue).
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/ui/Forms.h"

class TBrokers;

class TDLLForm : public TForm {
    ZTRQ_CLASS(TDLLForm, TForm)
  public:
    // Every command right: add, edit, query, delete, print and four more (bits 0x001 to 0x100).
    static constexpr Word AllCommandRights = 0x1FF;

    explicit TDLLForm(TComponent* owner);

    // --- Set by the controller after creation ----------------------------------------------------------
    // The module library's file name (the program code is derived from it).
    virtual void SetModuleFileName(const AnsiString& name) { moduleFileName_ = name; }
    const AnsiString& ModuleFileName() const noexcept { return moduleFileName_; }
    // The host's automation object: kept here and given to the broker when the form has one.
    virtual void SetHostObject(const Variant& host);
    const Variant& HostObject() const noexcept { return hostObject_; }
    // The form's broker (nil until the form gives itself one with SetBroker).
    TBrokers* Broker() const noexcept { return broker_; }

    // Initialises the form with the host's session array [user, company, database, window handle,
    // extra]; false when the form cannot be used. The default accepts every session.
    virtual bool InitializeForm(const Variant& params);
    // Brings the enabled state of the form's commands in line with the rights word. Empty here.
    virtual void UpdateCommandStates() {}

    // --- Rights, mode and parameters (SetMode, SetParams) ------------------------------------------------
    // The command rights word: 0x1FF at creation; the controller only ever clears bits of it.
    Word CommandRights() const noexcept { return commandRights_; }
    void SetCommandRights(Word rights) noexcept { commandRights_ = rights & AllCommandRights; }
    // The open mode (0 at creation) and the value that some open modes carry.
    Byte OpenMode() const noexcept { return openMode_; }
    void SetOpenMode(Byte mode) noexcept { openMode_ = mode; }
    const Variant& ModeParam() const noexcept { return modeParam_; }
    void SetModeParam(const Variant& param) { modeParam_ = param; }
    const AnsiString& ParamText() const noexcept { return paramText_; }
    void SetParamText(const AnsiString& text) { paramText_ = text; }
    const Variant& ParamValue() const noexcept { return paramValue_; }
    void SetParamValue(const Variant& value) { paramValue_ = value; }

    // The caption the host shows for the program; the form's caption by default.
    virtual AnsiString CaptionText() const { return Caption(); }
    // Puts the form's window above the others (the controller does it after showing the form).
    virtual void BringToTop();

    void Notification(TComponent* component, TOperation operation) override;

  protected:
    // Gives the form its broker (a component the form owns); the host object already held goes to it.
    void SetBroker(TBrokers* broker);

  private:
    AnsiString moduleFileName_;
    Variant hostObject_;
    TBrokers* broker_ = nullptr;
    Word commandRights_ = AllCommandRights;
    Byte openMode_ = 0;
    Variant modeParam_;
    AnsiString paramText_;
    Variant paramValue_;
};

using TDLLFormClass = TClass;
