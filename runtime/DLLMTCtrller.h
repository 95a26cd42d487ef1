// TDLLMTCtrller: the controller of a module with one document form.
//
// It creates the form through frmRadicalClass on the first Open (after checking the host's dependency
// version), hands the form the library's file name and the host object, relays the form's show, hide,
// close and destroy events to the host as notifications 0x110, 0x120, 0x140 and 0x130 (0x100 after
// creation), and maps the host's rights bits and open mode onto the form.
//
// The version test accepts the host dependency versions of the edition: edition 9.0 exactly 8000, edition
// 7.0.10 a version whose hundreds are 70 (7000 to 7099). A version is compared as the number the host
// gives: 8000.4 is not 8000.
//
// The event hooks are installed once per form: the form's own handlers are saved and called first from
// the controller's. A form whose version test fails is freed at once (the host never hears of it), so a
// later Open starts again with a new form and a new version test.
#pragma once

#include "platform/classes/Methods.h"
#include "runtime/DLLBaseCtrller.h"
#include "runtime/DLLForm.h"

// The document form class that Open creates (a TDLLForm descendant); nil until the library sets it.
extern TClass frmRadicalClass;

class TDLLMTCtrller : public TDLLBaseController {
    ZTRQ_CLASS(TDLLMTCtrller, TDLLBaseController)
  public:
    TDLLMTCtrller() = default;
    // Closes a form that is still held (as Close(0)).
    void BeforeDestruction() override;
    // A form still held here (its close failed) is unhooked and freed without notifications.
    ~TDLLMTCtrller() override;

    void GetCaption(WideString& caption) override;
    int GetVisible() override;
    void SetVisible(bool show) override;
    HWND GetHandle() override;
    int Open(const Variant& params) override;
    int SetParams(const Variant& params) override;
    int SetMode(int mode, int rights, const Variant& param) override;
    void RunModal(Variant& value) override;
    void Close(int flag) override;
    int GetInfo(Variant& info) override;
    bool IsEmpty() override { return form_ == nullptr; }
    void NotifyShow(TObject* sender) override;
    void NotifyHide(TObject* sender) override;
    void NotifyDestroy(TObject* sender) override;
    void NotifyClose(TObject* sender, TCloseAction& action) override;

    TObject* HeldForm() const override { return form_; }
    TDLLForm* Form() const noexcept { return form_; }

    // The form's command bits that a host rights value lets the form keep: those of the host bits set,
    // and 0x100, which no host bit stands for.
    static Word FormRightsOf(int hostRights);
    // The host's open mode as the form's open mode; sets carriesParam for the modes that take the
    // mode parameter.
    static Byte FormOpenModeOf(int hostMode, bool& carriesParam);

    // What the version test tells: the host is newer than this program, the host is too old, and the
    // closing message of every failed test.
    static constexpr const char* ProgramTooOldText = "This program's version is too old, please update.";
    static constexpr const char* HostTooOldText = "QuorvelWorkCenter version too old,please update.";
    static constexpr const char* VersionFailedText = "QuorvelWorkCenter version too old,please update!";

  private:
    // The version test: the edition's own check (CheckHostVersion, or CheckHostVersion7 in edition
    // 7.0.10), then for any failure the closing message and an exception carrying both texts.
    void TestHostVersion();
    void CheckHostVersion();
    void CheckHostVersion7();
    // The host's "DependencyVersion", read as the number it is (a fraction is kept).
    double HostDependencyVersion();
    // Shows the text and raises it.
    [[noreturn]] static void RefuseHost(const char* text);
    void HookFormEvents();
    void UnhookFormEvents();
    void ForgetForm();

    TDLLForm* form_ = nullptr;
    bool hooked_ = false;
    // Set once the form's destruction has begun: a Close meanwhile does nothing.
    bool destroying_ = false;
    TNotifyEvent savedOnShow_;
    TNotifyEvent savedOnHide_;
    TNotifyEvent savedOnDestroy_;
    TCloseEvent savedOnClose_;
};
