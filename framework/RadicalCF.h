// TfrmRadical: the root of every document form.
//
// After the controller has created the form (through frmRadicalClass) it calls InitializeForm with the
// host's session array [user, company, database, window handle, extra]. The form then, in this order:
//   1 hides itself;  2 takes the extra parameter (a host array without it: E 000038 and WM_CLOSE posted,
//   the form stays usable);  3 LoadClientSettings;  4 gives the broker user, company and database;
//   5 the program code (from the module file name);  6 the broker's services and system parameters;
//   7 LoadSystemParameters (connects the data module, reads the rights);  8 converts its texts once;
//   9 binds the data module's text conversion and applies its language chain;  10 the caption: program
//   name + "[" + QVR002 + "]";  11 converts what step 8 did not see (the new caption, controls added
//   since);  12 AfterInitialize;  13 the host window handle;  14 the print program.
//
// Session. Without a session (the application server refused "Connect", or could not be reached) the
// form grants nothing: the function rights set and the command rights word are emptied, the reason is
// shown once and kept (SessionFailure), and InitializeForm answers false.
//
// Function rights: a 64-bit set filled by ParseRights from the session value POWER_DATA (see
// RadicalCF.cpp). Keys: F1 help, F2/F3/F4/F11 the Handle*Key operations, Ctrl+Alt+V the module file's
// properties, Enter outside grids the next control. The lookup requests WM_USER+10 to WM_USER+13 (lParam
// the control) call HandleF2Key, HandleF3Key, HandleF4Key and HandleF11Key with the keys' codes.
//
// Standalone start: a form created outside the host (IsHosted false) signs in through the work-center
// object "QuorvelWorkCenter.Manager" with a fixed development session. It runs from the message queue once
// creation is over, and only when no controller took the form meanwhile (SetModuleFileName or
// InitializeForm); when it fails the form closes on its first paint.
#pragma once

#include <cstdint>
#include <functional>

#include "framework/QVForm.h"
#include "platform/classes/MessageTypes.h"
#include "platform/ui/Keyboard.h"
#include "runtime/Brokers.h"

class TdmRadical;
class TField;
class TDataSet;

// The lookup requests a document form answers (lParam: the control asking).
inline constexpr UINT WM_LOOKUP_F2 = WM_USER + 10;
inline constexpr UINT WM_LOOKUP_F3 = WM_USER + 11;
inline constexpr UINT WM_LOOKUP_F4 = WM_USER + 12;
inline constexpr UINT WM_LOOKUP_F11 = WM_USER + 13;
// The function key a lookup request stands for (VK_F2, VK_F3, VK_F4, VK_F11); 0 for any other message.
Word LookupRequestKey(UINT message);

// F2, F3, F4 and, on a form that has HandleF11Key, F11 for the control: the form's Handle*Key operation
// of the key; false for any other key. The document forms and their dialogs share it.
template <class Form>
bool RunLookupKey(Form& form, Word& key, TWinControl* control) {
    switch (key) {
        case VK_F2:
            form.HandleF2Key(key, control);
            return true;
        case VK_F3:
            form.HandleF3Key(key, control);
            return true;
        case VK_F4:
            form.HandleF4Key(key, control);
            return true;
        case VK_F11:
            if constexpr (requires { form.HandleF11Key(key, control); }) {
                form.HandleF11Key(key, control);
                return true;
            }
            return false;
        default:
            return false;
    }
}
// Posted by FormCreate to start a form created outside the host.
inline constexpr UINT WM_STANDALONE_START = WM_USER + 300;

// What the pick window asks of the form (GetBaseClassParam), in the order it is filled.
struct TBaseClassParam {
    Variant F2OpenParam;
    int DateKind = 1;
    AnsiString DateSeparator;
    bool ProtectedListA = false;
    bool ProtectedListB = false;
    Byte FastInput = 0;
    std::function<void(Variant&)> ConvertUI;
    std::function<void(Variant&)> ConvertDB;
    AnsiString Caption;
    AnsiString UICodePage;
};
// What the pick window hands back (SetReturn).
struct TPickResult {
    Variant Value;
};

// The rights bits first to last (0 to 63) as a set.
constexpr std::uint64_t RadicalRightsBits(int first, int last) {
    std::uint64_t set = 0;
    for (int bit = first; bit <= last; ++bit)
        set |= std::uint64_t{1} << bit;
    return set;
}

class TfrmRadical : public TQVForm, public IBrokerOwner {
    ZTRQ_CLASS(TfrmRadical, TQVForm)
  public:
    explicit TfrmRadical(TComponent* owner);

    // --- Rights ----------------------------------------------------------------------------------------
    using TRightsSet = std::uint64_t;
    static constexpr TRightsSet RightsBits(int first, int last) { return RadicalRightsBits(first, last); }
    // Bits 0-14 and 22-59: the set at creation.
    static constexpr TRightsSet CreationRights = RadicalRightsBits(0, 14) | RadicalRightsBits(22, 59);
    TRightsSet FunctionRights() const noexcept { return functionRights_; }
    void SetFunctionRights(TRightsSet rights) noexcept { functionRights_ = rights; }
    bool HasFunctionRight(int bit) const noexcept {
        return bit >= 0 && bit < 64 && (functionRights_ >> bit) & 1u;
    }
    // Rebuilds the set from POWER_DATA ("program,Y,N,flags,own-group flags,other-group flags").
    void ParseRights(const AnsiString& powerData, const AnsiString& groupList, const AnsiString& exPower);
    const AnsiString& GroupList() const noexcept { return groupList_; }
    const AnsiString& ExPower() const noexcept { return exPower_; }

    // --- Session and state -------------------------------------------------------------------------------
    // The data module (nil when the form has none).
    TdmRadical* DataModule() const noexcept { return dataModule_; }
    // Why the form has no session ("" when it has one or has no data module).
    const AnsiString& SessionFailure() const noexcept { return sessionFailure_; }
    int DateKind() const noexcept { return dateKind_; }
    const AnsiString& DateSeparator() const noexcept { return dateSeparator_; }
    int SqlType() const noexcept { return sqlType_; }
    const Variant& ExtraParam() const noexcept { return extraParam_; }
    int HostWindowHandle() const noexcept { return hostWindow_; }
    const AnsiString& PrintProgram() const noexcept { return printProgram_; }
    void SetPrintProgram(const AnsiString& code) { printProgram_ = code; }
    Byte PickPhase() const noexcept { return pickPhase_; }
    Byte FastInput() const noexcept { return fastInput_; }
    void SetFastInput(Byte value) noexcept { fastInput_ = value; }
    bool CloseOnPaint() const noexcept { return closeOnPaint_; }
    const Variant& PickedValue() const noexcept { return pickedValue_; }
    const Variant& PickRequest() const noexcept { return pickRequest_; }
    // The client settings LoadClientSettings copies for the descendants.
    const AnsiString& ClientPath() const noexcept { return clientPath_; }
    const AnsiString& GridViewDataPath() const noexcept { return gridViewDataPath_; }
    const AnsiString& LangType() const noexcept { return langType_; }

    // --- The module file ---------------------------------------------------------------------------------
    // A controller that names the module file has taken the form: no standalone start.
    void SetModuleFileName(const AnsiString& name) override;
    // Hosted unless the module file is an ".Exe"; with no module file, hosted when the running program's
    // name holds "QUORVEL" (otherwise the running program becomes the module file).
    bool IsHosted();
    // The module file's name cut after the last digit before its first "." (a leading "lib" of a shared
    // library dropped), upper case: libZTRQ31C.so and ZTRQ31C.dll give ZTRQ31. "" when there is none.
    virtual void GetProgramCode(AnsiString& code) const;
    AnsiString ProgramCode() const;
    // Shows the module file's properties (the hook, when one is installed; else an information box).
    void ShowFileProperties(const AnsiString& fileName);
    using TFilePropertiesHook = std::function<void(const AnsiString& fileName)>;
    static TFilePropertiesHook SetFilePropertiesHook(TFilePropertiesHook hook);

    // --- Virtual operations, in slot order ---------------------------------------------------------------
    virtual void HandleF2Key(Word& key, TWinControl* control);
    virtual void HandleF3Key(Word& key, TWinControl* control);
    virtual void HandleF4Key(Word& key, TWinControl* control);
    virtual void HandleF11Key(Word& key, TWinControl* control);
    virtual void AfterFormShow() {}
    virtual void ReservedHook() {}
    virtual void AfterInitialize() {}
    virtual void LoadSystemParameters();
    virtual void LoadClientSettings();
    virtual int RunProgram(const AnsiString& programCode, const AnsiString& keyFilter);
    virtual void LoadProgramName(const AnsiString& programCode, AnsiString& name);
    virtual void LoadRequiredFields() {}
    virtual void SetupUDFControls() {}
    bool InitializeForm(const Variant& params) override;
    void UpdateCommandStates() override {}
    virtual TClass DataModuleClass() const;

    // The help id of a help prefix: prefix + "0000", or the active control's own (see RadicalCF.cpp).
    virtual AnsiString GetHelpId(const AnsiString& prefix);
    // The help prefix of the program code ("" when the program has no help).
    AnsiString HelpPrefix() const;
    // F1: the host's "CallHelp" with [system, help id].
    void ShowHelp();

    // --- Pick helpers --------------------------------------------------------------------------------
    void PickFieldDate(TField* field);
    void PickFieldPhrase(TField* field);
    void PickLookupIntoField(TField* field, const AnsiString& kind, const Variant& keyValues,
                             const AnsiString& subKind);
    void PickLookupIntoFields(TField* field, const AnsiString& fieldList, Byte option1, Byte option2,
                              const Variant& keyValues, const AnsiString& kind, const AnsiString& subKind);
    // The pick window's two calls (edition 9.0: edition 7.0.10 has no pick window, no pick phase, and
    // nothing calls these).
    void GetBaseClassParam(TObject* sender, TBaseClassParam& record);
    void SetReturn(TObject* sender, const TPickResult& result);

    // --- Conversions through QvConverter ---------------------------------------------------------------
    void ConvertVariantByDBMode(const Variant& in, Variant& out) const;
    void ConvertVariantByUIMode(const Variant& in, Variant& out) const;
    void ConvertVariantByUIModeReverse(const Variant& in, Variant& out) const;
    void ConvertVariantByMode(int direction, const Variant& in, Variant& out) const;

    // --- Layout helpers --------------------------------------------------------------------------------
    // The visible controls of the bar placed left to right without gaps, the first at 0.
    static void ArrangeToolBarButtons(TWinControl* toolBar);
    // Every component of the form whose DataSource names the component (by name) gets the component.
    void RebindDataSources(TComponent* component);

    // --- Published handlers (bound by name from the resource) -------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormPaint(TObject* Sender);
    void FormResize(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);

    // --- IBrokerOwner --------------------------------------------------------------------------------------
    HWND BrokerWindowHandle() override;
    AnsiString BrokerCaption() const override { return Caption(); }
    AnsiString BrokerUICodePage() const override { return GetUICodePage(); }
    AnsiString BrokerSysCodePage() const override { return GetSystemCodePage(); }
    Byte BrokerUIMode() const override { return GetUIConvertMode(); }
    AnsiString BrokerConvertText(int direction, const AnsiString& text) const override;
    Byte BrokerPickPhase() const override { return pickPhase_; }
    void BrokerSetPickRequest(const Variant& request) override { pickRequest_ = request; }
    Variant BrokerPickedValue() const override { return pickedValue_; }
    Byte BrokerProtectedListRights() const override;

  protected:
    // Creates the data module of DataModuleClass (owned by the form) when it is a TdmRadical; the form
    // bases call it from their constructors.
    void CreateDataModule();
    void SetDataModule(TdmRadical* module) { dataModule_ = module; }
    void Notification(TComponent* component, TOperation operation) override;

    // A lookup request: the Handle*Key operation of its key for the control it names.
    void WMLookupRequest(TMessage& message);
    void WMStandaloneStart(TMessage& message);

    // F2, F3, F4 or F11 for the control (RunLookupKey); F2 starts a pick afresh. A lookup in a data grid's
    // cell that took a value has done the cell's work: the key is spent (it opens no editor) and the grid
    // moves on to the next column, as Enter does.
    bool RunFormLookupKey(Word& key, TWinControl* control);

  private:
    // The default of the Handle*Key operations.
    void FocusUnlessInGrid(TWinControl* control);
    // The control a lookup request names, when it is one of this form's.
    TWinControl* RequestControl(const TMessage& message) const;
    void StartStandalone();
    // No session: nothing granted, the reason shown (when show) and kept.
    void GrantNothing(const AnsiString& reason, bool show);
    // An error box titled with the program's caption, in the user's language.
    void ShowErrorText(const AnsiString& text);
    // Program name + "[" + QVR002 + "]", both in the user's language.
    AnsiString ProgramCaption() const;

    TdmRadical* dataModule_ = nullptr;
    int dateKind_ = 1;
    AnsiString dateSeparator_;
    TRightsSet functionRights_ = CreationRights;
    AnsiString groupList_;
    AnsiString exPower_;
    int sqlType_ = 0;
    Variant extraParam_;
    int hostWindow_ = 0;
    AnsiString printProgram_;
    Byte pickPhase_ = 0;
    // Set when a pick helper wrote what the lookup window answered.
    bool pickTook_ = false;
    Byte fastInput_ = 0;
    bool closeOnPaint_ = false;
    Variant pickedValue_;
    Variant pickRequest_;
    AnsiString sessionFailure_;
    AnsiString clientPath_;
    AnsiString gridViewDataPath_;
    AnsiString langType_;
    bool standalonePending_ = false;
    bool standalone_ = false;
};
