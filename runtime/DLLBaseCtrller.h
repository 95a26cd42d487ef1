// TDLLBaseController: the controller object that the host drives a module through.
//
// The host calls GetController once per opened program and then works only with the controller: 18
// operations in a fixed slot order (the virtual functions below, declared in that order) and a block
// of fields that the host reads and writes directly. The block is the plain-C HostController of
// platform/base/HostContract.h, held inside the controller; the host receives its address, and the
// table of C functions in it (DLLCtrllerC.h) calls the virtual operations here. The members below read
// and write the same block, so the host and the module always see the same values.
//
// Slots 0 to 10 and 12 to 15 are left to the concrete controller (TDLLMTCtrller); slots 11, 16 and 17 are
// the base's own.
#pragma once

#include "platform/base/HostContract.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/classes/Methods.h"
#include "platform/classes/Object.h"

class TDLLBaseController;

// The field block as the host sees it, with the way back to the controller that holds it.
struct TDLLControllerBlock : HostController {
    TDLLBaseController* owner;
};

class TDLLBaseController : public TObject {
    ZTRQ_CLASS(TDLLBaseController, TObject)
  public:
    TDLLBaseController();
    // Lets go of the host object and the result value held in the field block.
    ~TDLLBaseController() override;

    // --- The operations, in slot order -------------------------------------------------------------------
    /*  0 */ virtual void GetCaption(WideString& caption) = 0;
    /*  1 */ virtual int GetVisible() = 0;  // -1 true, 0 false
    /*  2 */ virtual void SetVisible(bool show) = 0;
    /*  3 */ virtual HWND GetHandle() = 0;
    /*  4 */ virtual int Open(const Variant& params) = 0;       // 0 or -1
    /*  5 */ virtual int SetParams(const Variant& params) = 0;  // 0 or -1
    /*  6 */ virtual int SetMode(int mode, int rights, const Variant& param) = 0;
    /*  7 */ virtual void RunModal(Variant& value) = 0;
    /*  8 */ virtual void Close(int flag) = 0;
    /*  9 */ virtual int GetInfo(Variant& info) = 0;  // 0 or -1
    /* 10 */ virtual bool IsEmpty() = 0;
    /* 11 */ virtual void NotifyCreated();
    /* 12 */ virtual void NotifyShow(TObject* sender) = 0;
    /* 13 */ virtual void NotifyHide(TObject* sender) = 0;
    /* 14 */ virtual void NotifyDestroy(TObject* sender) = 0;
    /* 15 */ virtual void NotifyClose(TObject* sender, TCloseAction& action) = 0;
    /* 16 */ virtual void FireHostEvent(int code);
    /* 17 */ virtual void ReservedHook() {}

    // The form the controller holds (nil when none): the only sender a notification from the host is
    // allowed to name.
    virtual TObject* HeldForm() const { return nullptr; }

    // --- The field block ------------------------------------------------------------------------------
    // What the host receives from GetController.
    HostController* Block() noexcept { return &block_; }
    // The controller that holds a block handed out by Block() (nullptr for a null block).
    static TDLLBaseController* FromBlock(HostController* block) noexcept;

    // The host's automation object (Empty until the host sets it).
    Variant HostObject() const;
    void SetHostObject(const Variant& host);
    int ResultCode() const noexcept { return block_.resultCode; }
    void SetResultCode(int code) noexcept { block_.resultCode = code; }
    Variant ResultValue() const;
    void SetResultValue(const Variant& value);
    // The host's notify event: code (nullptr: not assigned) and the data handed back to it.
    void SetNotifyEvent(HostNotifyProc code, void* data) noexcept;

  private:
    TDLLControllerBlock block_;
};

// The controller class that GetController instantiates (set to TDLLMTCtrller when the library loads).
extern TClass DLLControllerClass;

// A new controller of DLLControllerClass, owned by the caller. Raises Exception "QVR DLL Internal Error
// :\rNot Assign \"DLLControllerClass\" varible" when the class is unset (and EClassError when it does not
// name a concrete controller class).
TDLLBaseController* CreateController();
