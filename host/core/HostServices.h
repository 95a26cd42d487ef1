// The services behind the host automation object.
//
// The host automation object and its three service objects (validator, lookup windows, counter) take the
// module's late-bound calls apart, check their shapes and relay them here as typed calls. The provider
// answers them from the application server and the host's pick windows. Every call has a default that
// raises EHostServiceUnavailable, so a provider serves what it can and the rest is reported as not
// available; the automation members decide what a call that is not served answers (see
// HostAutomation.h).
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

// The values the module put into the validator's "ProductID" and "BaseLimited" before a call.
struct THostValidatorContext {
    int productId = 0;
    AnsiString baseLimited;
};

// The arguments of the validator's "QueryMaxSeq".
struct THostMaxSeqRequest {
    AnsiString kindText;
    AnsiString fieldList;  // comma-separated
    Variant keyValues;     // one element per field of fieldList
    AnsiString dateText;
    AnsiString programCode;
    AnsiString database;
};

// The status of "ExecWork" for a program that is not installed.
inline constexpr int kExecWorkNotFound = -1;

class IHostServices {
  public:
    IHostServices() = default;
    virtual ~IHostServices() = default;
    IHostServices(const IHostServices&) = delete;
    IHostServices& operator=(const IHostServices&) = delete;

    // --- Host
    // The catalogue text of a message by kind letter and code, in the signed-in user's language; ""
    // when the catalogue has no such message.
    virtual AnsiString GetMessage(const AnsiString& kind, const AnsiString& code);
    // Starts another installed program. caller is [user, company, program code, owner window handle]
    // (the handle may be missing); parameters and options are handed on as they came. Returns the
    // status (0 or more started, kExecWorkNotFound for a program that is not installed, -2 .. -7 the
    // other failures); result may receive the program's answer.
    virtual int ExecWork(const Variant& caller, const Variant& parameters, const Variant& options, int mode,
                         Variant& result);
    // Shows the help page helpId of the system (the first three characters of a program code).
    virtual void CallHelp(const AnsiString& system, const AnsiString& helpId);
    // Signs in with the host's own session, for a form started without the host (the work-center
    // object's "Connect").
    virtual void Connect();

    // --- Validator ("Com_Validator")
    // Looks a code up by check kind and code; row receives the row found. True when found.
    virtual bool CheckValue(const THostValidatorContext& context, const AnsiString& kind,
                            const AnsiString& code, const AnsiString& database, const Variant& params,
                            Variant& row);
    // The same shape as CheckValue, answering a query instead of a code check.
    virtual bool QueryData(const THostValidatorContext& context, const AnsiString& kind,
                           const AnsiString& code, const AnsiString& database, const Variant& params,
                           Variant& row);
    // The next document number; result receives it. True when one was given.
    virtual bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                             AnsiString& result);

    // --- Counter ("Com_Counter")
    // Runs a named server function ("SimpleSql", "GetUserDefine", ...) with its parameters.
    virtual Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                               const AnsiString& database);
    // The system parameters of a company: a two-dimensional array, row 0 the names, row 1 the values
    // (one column per parameter).
    virtual Variant GetSysInfo(const AnsiString& company);

    // --- Lookup windows ("Com_Kivrel")
    // The lookup window for a 19-element request; the rows picked (Unassigned when cancelled).
    virtual Variant F2GetData(const Variant& request);
    // The date picker, starting at date ("YYYYMMDD"); rocYear shows years of the Republic of China
    // calendar. The date picked as "YYYYMMDD", "" when cancelled.
    virtual AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database);
    // The phrase picker; text holds the start text and receives the phrase. A negative result when
    // cancelled.
    virtual int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text);
    // The special-character picker; value may be changed by the picker.
    virtual Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                                  const AnsiString& number);
    // The calculator, starting at text; the value computed as text.
    virtual AnsiString GetCalcValue(const AnsiString& text, HWND owner);

  protected:
    [[noreturn]] static void NotServed(const char* call);
};
