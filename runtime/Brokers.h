// TBrokers: the one component through which a form reaches the host's services.
//
// The broker holds the host's automation object and three service objects fetched from it (the validator
// "Com_Validator", the lookup-window service "Com_Kivrel" and the counter "Com_Counter"), the session
// identity (user, company, database, program code), the program's own definition row, and two name=value
// lists: the system parameters (SysInfo) and the session values that the application server hands the
// data module (SessionList). Every call is late-bound by member name.
//
// A missing service is no error: a call whose host object or service is not there, or whose object
// lacks the member, answers its empty value (an empty text, Unassigned, false or -1). Failures inside a
// service that is there propagate, except where an operation below says it turns them into its empty
// value.
//
// The form that owns the broker tells it what only the form knows (its window handle, caption, code
// pages, pick state, ...) by implementing IBrokerOwner; an owner that does not gives the defaults.
#pragma once

#include <functional>
#include <initializer_list>

#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"
#include "platform/base/SysUtils.h"
#include "platform/base/Variant.h"
#include "platform/classes/Component.h"
#include "runtime/MessageBox.h"

// What the broker asks of the form that owns it.
class IBrokerOwner {
  public:
    virtual ~IBrokerOwner() = default;

    // The form's product id, given to the validator before each query; no value: the host's ProductID.
    virtual bool BrokerProductID(int& productId) const {
        (void)productId;
        return false;
    }
    // The window handle that lookup windows and called programs belong to; 0: the owner component's
    // own handle.
    virtual HWND BrokerWindowHandle() { return 0; }
    // The form's caption (the caption of message dialogs).
    virtual AnsiString BrokerCaption() const { return AnsiString(); }
    // The user-interface and system code pages: "936", "950" or "437".
    virtual AnsiString BrokerUICodePage() const { return "936"; }
    virtual AnsiString BrokerSysCodePage() const { return "936"; }
    // The user-interface mode: 0, 2 (user interface in Big5) or 4 (GB2312 on a Big5 system).
    virtual Byte BrokerUIMode() const { return 0; }
    // Converts a text by direction (1 Big5 to GB2312, 2 GB2312 to Big5); the default uses the
    // mapping-file converter.
    virtual AnsiString BrokerConvertText(int direction, const AnsiString& text) const;
    // Runs after every message dialog.
    virtual void BrokerAfterMessage() {}
    // The pick phase: 0 idle; 1 while a pick window asks for the lookup request (the broker then records
    // the request instead of opening a lookup); 2 while the picked value comes back (the broker answers
    // it instead of opening a lookup).
    virtual Byte BrokerPickPhase() const { return 0; }
    virtual void BrokerSetPickRequest(const Variant& request) { (void)request; }
    virtual Variant BrokerPickedValue() const { return Variant(); }
    // The rights of the two protected field lists as four bits: 0x01 list A shown, 0x02 list B shown,
    // 0x04 list A read-only, 0x08 list B read-only (rights bits 32 to 35).
    virtual Byte BrokerProtectedListRights() const { return 0; }
};

class TBrokers;

// What the search window is asked to show (TBrokers::ShowSearchWindow).
struct TSearchWindowRequest {
    AnsiString Kind;
    AnsiString SubKind;
    Variant Keys;
    AnsiString DetailKind;
    AnsiString DetailSubKind;
    Variant DetailKeys;
    WideString BaseLimited;
    int ProductID = 3;
    // The master program and the detail program separated by ";".
    AnsiString Programs;
    AnsiString DetailLinkField;
};
// Runs the search window; installed by the search window's unit.
using TSearchWindowRunner =
    std::function<void(TBrokers& broker, const TSearchWindowRequest& request, Variant& result)>;

class TBrokers : public TComponent {
    ZTRQ_CLASS(TBrokers, TComponent)
  public:
    // Service mask bits.
    static constexpr Byte smValidator = 0x02;
    static constexpr Byte smLookup = 0x04;
    static constexpr Byte smCounter = 0x08;

    explicit TBrokers(TComponent* owner);
    ~TBrokers() override;

    // --- Connection ----------------------------------------------------------------------------------
    const Variant& Host() const { return host_; }
    void SetHost(const Variant& host) { host_ = host; }
    const Variant& Validator() const { return validator_; }
    const Variant& LookupWindow() const { return lookupWindow_; }
    const Variant& Counter() const { return counter_; }
    // Which services AttachServices fetches (15 at creation).
    Byte ServiceMask() const { return serviceMask_; }
    void SetServiceMask(Byte mask) { serviceMask_ = mask; }
    // Fetches the selected services not yet held and loads the program row. False when the host object
    // is not an automation object, or (after three beeps) when fetching fails; a host that lacks a
    // service leaves that service missing.
    bool AttachServices();
    // The program's definition row (program name, print program, transaction settings, flag texts,
    // confirm flag and sign-off kind), by the code check "ADMMB" "06".
    void LoadProgramRow();

    // --- Session -------------------------------------------------------------------------------------
    const AnsiString& ProgramCode() const { return programCode_; }
    // Kept in upper case.
    void SetProgramCode(const AnsiString& code);
    const AnsiString& UserCode() const { return userCode_; }
    void SetUserCode(const AnsiString& user) { userCode_ = user; }
    const AnsiString& CompanyCode() const { return companyCode_; }
    void SetCompanyCode(const AnsiString& company) { companyCode_ = company; }
    const AnsiString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const AnsiString& database) { databaseName_ = database; }
    // The user's sign-in ticket from the host's session ("" when none): what the session's connections
    // to a server daemon prove the user with.
    const std::string& SignInTicket() const { return signInTicket_; }
    void SetSignInTicket(const std::string& ticket) { signInTicket_ = ticket; }
    const AnsiString& UserGroup() const { return userGroup_; }
    void SetUserGroup(const AnsiString& group) { userGroup_ = group; }
    // The language of the user's screens (CHS, CHT, ENG; "" when not known), set by the form from the
    // client configuration: names and texts that come in several languages are taken in it.
    const AnsiString& Language() const { return language_; }
    void SetLanguage(const AnsiString& language) { language_ = language; }

    // The session values (name=value lines), replaced as a whole by the application server's answer.
    TStringList& SessionList() { return sessionList_; }
    const TStringList& SessionList() const { return sessionList_; }
    // Session value "BaseLimited".
    AnsiString BaseLimited() const;
    // Session value "MAX_RECORD" as an integer (0 when missing or not a number), at most 40.
    int GetMaxRecord() const;

    // --- System parameters ---------------------------------------------------------------------------
    TStringList& SysInfo() { return sysInfo_; }
    const TStringList& SysInfo() const { return sysInfo_; }
    // The counter's "GetSysInfo" for the company into the system-parameter list; false without the
    // counter service or when nothing usable came back.
    bool LoadSysInfo();
    // Sets (an empty value removes) a parameter; nothing for an empty name.
    void SetSysParam(const AnsiString& name, const AnsiString& value);
    // The parameter's value; empty when absent or the code is empty. A parameter may carry a text per
    // language, as the parameter PARAM.LANG (QVR002.ENG): a non-empty one stands for PARAM in that
    // language.
    void GetSysParam(const AnsiString& code, AnsiString& text) const;
    AnsiString SysParam(const AnsiString& code) const;

    // --- Program row ---------------------------------------------------------------------------------
    const AnsiString& GetProgramName() const { return programName_; }
    const AnsiString& GetPrintProgram() const { return printProgram_; }
    // Row element 2, ";", row element 3.
    AnsiString GetTxnSettings() const { return txnSetting1_ + ";" + txnSetting2_; }
    // Row elements 4, 5 (the flag text) and 6.
    const AnsiString& ProgramText4() const { return programText4_; }
    const AnsiString& ProgramFlags() const { return programFlags_; }
    const AnsiString& ProgramText6() const { return programText6_; }
    // Row element 7 is "Y".
    bool ConfirmFlag() const { return confirmFlag_; }
    // Row element 8: "W" 1, "E" 2, "Z" 3, anything else 0.
    Byte SignOffKind() const { return signOffKind_; }

    // --- Host calls ----------------------------------------------------------------------------------
    // The host's "ProductID"; raises when the host cannot answer (callers then use 3).
    int GetProductID() const;
    // The host's catalogue text for a message reference; empty without host or text.
    void GetMessageText(const AnsiString& kind, const AnsiString& code, AnsiString& text) const;
    // Runs another program through the host: -1 without host; else the host's status, reported by
    // message E 000032 when it is negative and showErrors is set. options default to [0, 4, Unassigned].
    int ExecWork(const AnsiString& programCode, const Variant& parameters, bool showErrors, Variant& result,
                 const Variant& options = Variant());
    // Asks the host to print: "ExecWork"(programInfo, Unassigned, [6, 0, parameter], 0, result). Returns
    // the host's status (0 done, kExecWorkNotFound -1 when the print program is not there; -1 as well
    // without a host).
    int ExecWorkPrint(const Variant& programInfo, const Variant& parameter);
    // The program's name (the code itself when the server has no row for it).
    void LookupProgramName(const AnsiString& programCode, AnsiString& name);

    // --- Named server functions ----------------------------------------------------------------------
    // The counter's "GETCOUNTER"(name, params, [company, database]); Unassigned without the counter.
    void GetCounter(const AnsiString& name, const Variant& params, Variant& result);
    // "SimpleSql" with [sql, fieldList, database, "N"]: an array of rows, each an array of values.
    void SimpleSql(const AnsiString& sql, const AnsiString& fieldList, Variant& rows);
    // A text as an SQL literal: in single quotes, inner quotes doubled.
    static AnsiString SqlQuote(const AnsiString& text);

    // --- Validator -----------------------------------------------------------------------------------
    // The validator's code check or named query: (kind, code, database, params, row); false without the
    // validator and on any failure.
    bool CheckValue(const AnsiString& kind, const AnsiString& code, Variant& row,
                    const Variant& params = Variant());
    bool QueryData(const AnsiString& kind, const AnsiString& code, Variant& row,
                   const Variant& params = Variant());
    // The next sequence number. fieldValue gives the current record's value of a field as text; the key
    // values are those of every field of the comma-separated list but the last (which stays empty).
    // text is "unKnow" when the validator cannot answer.
    using TFieldText = std::function<AnsiString(const AnsiString& fieldName)>;
    void QueryMaxSeq(const TFieldText& fieldValue, const AnsiString& kindText, AnsiString& text,
                     const AnsiString& dateText, const AnsiString& fieldList);

    // --- Lookup windows ------------------------------------------------------------------------------
    // The lookup window with the 19-element request (or, while the owner form's pick phase is set, the
    // pick request is recorded or the picked value answered instead). Unassigned without the service.
    void F2GetData(const AnsiString& kind, const Variant& keys, Variant& result,
                   const AnsiString& filter1 = "", const AnsiString& filter2 = "",
                   const AnsiString& filter3 = "", HWND handle = 0, int flag1 = 0, int flag2 = 0,
                   const AnsiString& text = "", const Variant& extra = Variant());
    // The date window ([flag, text, database]); empty without the service.
    void ShowInputDay(bool flag, const AnsiString& text, AnsiString& dateText);
    // The phrase window on text; text becomes empty without the service or on a negative answer.
    void GetPhrase2(AnsiString& text);
    // The special-character window; Unassigned without the service.
    void ShowCharaters(int& value, bool flag, Variant& result, int number = 0,
                       const AnsiString& userText = "", const AnsiString& companyText = "");
    // The calculator on text; text becomes its answer. A calculator that fails is reported (E 000032).
    // Edition 9.0 only: edition 7.0.10 has no calculator and never calls it.
    void GetCalcValue(AnsiString& text);
    // The search window for a lookup kind. Raises when no search window is installed.
    void ShowSearchWindow(const AnsiString& kind, const AnsiString& subKind, const Variant& keys,
                          Variant& result, const AnsiString& detailKind = "",
                          const AnsiString& detailSubKind = "", const Variant& detailKeys = Variant(),
                          const AnsiString& programs = "", const AnsiString& detailLinkField = "");
    static TSearchWindowRunner SetSearchWindowRunner(TSearchWindowRunner runner);

    // --- Messages ------------------------------------------------------------------------------------
    // The catalogue message (kind, code) formatted with args in a modal dialog; the modal result. The code
    // page argument is not used (callers pass 936). Kind W with abortFlag raises EAbort for any answer
    // but OK. defaultIndex names the default button (0 Yes, 1 No, 2 OK, 3 Cancel, ...).
    int ShowMessageByCode(const AnsiString& kind, const AnsiString& code,
                          std::initializer_list<FormatArg> args = {}, int codePage = 936,
                          bool abortFlag = false, int defaultIndex = 2);

    // --- Sending documents ---------------------------------------------------------------------------
    // 1 sign-off job, 2 pager notice, 3 task message (edition 9.0); true when it was sent.
    bool SendDocument(int kind, const Variant& data);

    // Beeps (three for a failed AttachServices); the default rings the terminal bell. Returns the
    // previous hook.
    static std::function<void()> SetBeepHook(std::function<void()> hook);

  private:
    IBrokerOwner* OwnerServices() const;
    HWND OwnerHandle();
    int OwnerProductID() const;
    Byte UIMode() const;
    AnsiString ConvertUIText(const AnsiString& text) const;
    int ProductIDOr3() const;
    // Sets the validator's ProductID and BaseLimited (failures ignored).
    void PrepareValidator();
    bool ValidatorQuery(const AnsiString& member, const AnsiString& kind, const AnsiString& code,
                        Variant& row, const Variant& params);
    void CaptureF2Request(const AnsiString& kind, const Variant& keys, Variant& result,
                          const AnsiString& filter1, const AnsiString& filter2, const AnsiString& filter3,
                          const AnsiString& text, const Variant& extra);
    // The counter parameters of a sign-off job up to "936", with the job record of data's first 12 elements.
    std::vector<Variant> SignOffJobRequest(const Variant& data) const;
    // Kind 1: edition 9.0's job (14 or 16 elements, with the job kind), and edition 7.0.10's (12 elements
    // or more, no job kind; a shorter array raises).
    bool SendSignOffJob(const Variant& data);
    bool SendSignOffJob7(const Variant& data);
    bool SendJobToCounter(const Variant& params);
    bool SendPagerNotice(const Variant& data);
    // The pager's outcome: the language text (class "TBrokers") formatted with detail, as message kind/code.
    void ShowPagerNotice(const char* kind, const char* code, const char* key, const char* defaultUtf8,
                         const AnsiString& detail);
    bool SendTaskMessage(const Variant& data);

    TStringList sysInfo_;
    Byte serviceMask_ = 15;
    Variant host_;
    Variant lookupWindow_;
    Variant validator_;
    Variant counter_;
    AnsiString programCode_;
    AnsiString userCode_;
    AnsiString companyCode_;
    AnsiString databaseName_;
    std::string signInTicket_;
    AnsiString language_;
    AnsiString userGroup_;
    AnsiString programName_;
    AnsiString printProgram_;
    AnsiString txnSetting1_;
    AnsiString txnSetting2_;
    AnsiString programText4_;
    AnsiString programFlags_;
    AnsiString programText6_;
    TStringList sessionList_;
    bool confirmFlag_ = false;
    Byte signOffKind_ = 0;
};

// Late-bound calls that take a missing member as a missing service.
namespace BrokerCall {
// True when v holds an automation object.
bool IsDispatch(const Variant& v);
// Calls member on the object with args (the member's writes stay in args). False, with result left
// alone, when the object is missing or lacks the member; other failures propagate.
bool Invoke(const Variant& object, const AnsiString& member, std::vector<Variant>& args, Variant& result);
}  // namespace BrokerCall
