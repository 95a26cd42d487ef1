// The record of the host calls a module made: every call to the host's services with its arguments,
// its answer, what it handed back through by-reference arguments and the message when it failed.
//
// TRecordingHostServices sits between the host automation object and the services that answer it, so
// every call the module makes through the host object, the validator, the lookup windows and the
// counter is recorded in the order it came, whether it was served, refused or failed.
#pragma once

#include <memory>
#include <vector>

#include "host/core/HostServices.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

struct THostCallRecord {
    AnsiString name;               // the service call: "GetMessage", "CheckValue", "GetCounter", ...
    std::vector<Variant> args;     // the arguments as they came in
    Variant result;                // the answer (Empty for a call without one)
    std::vector<Variant> outputs;  // the values handed back through by-reference arguments
    AnsiString error;              // the failure's message ("" when the call succeeded)
    bool failed = false;

    // One line: name(arg, arg) -> result [outputs] or !error, values shown by ShowValue.
    AnsiString Text() const;
};

// A value as one line of text that shows its type: texts in double quotes, numbers and booleans bare,
// "~" for Empty, "null", "<obj>" for an automation object, "[a, b]" for arrays (a two-dimensional
// array as its rows: "[[a, b], [c, d]]"). Texts are shown as their bytes.
AnsiString ShowValue(const Variant& value);

class TRecordingHostServices : public IHostServices {
  public:
    explicit TRecordingHostServices(std::shared_ptr<IHostServices> inner);

    const std::vector<THostCallRecord>& Calls() const noexcept { return calls_; }
    // The calls of one name, in order.
    std::vector<THostCallRecord> CallsNamed(const AnsiString& name) const;
    void Clear() { calls_.clear(); }
    // Adds a call answered by the host object itself ("DependencyVersion", "ProductID").
    void Add(THostCallRecord call) { calls_.push_back(std::move(call)); }

    AnsiString GetMessage(const AnsiString& kind, const AnsiString& code) override;
    int ExecWork(const Variant& caller, const Variant& parameters, const Variant& options, int mode,
                 Variant& result) override;
    void CallHelp(const AnsiString& system, const AnsiString& helpId) override;
    void Connect() override;
    bool CheckValue(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                    const AnsiString& database, const Variant& params, Variant& row) override;
    bool QueryData(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                   const AnsiString& database, const Variant& params, Variant& row) override;
    bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                     AnsiString& result) override;
    Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                       const AnsiString& database) override;
    Variant GetSysInfo(const AnsiString& company) override;
    Variant F2GetData(const Variant& request) override;
    AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database) override;
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override;
    Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                          const AnsiString& number) override;
    AnsiString GetCalcValue(const AnsiString& text, HWND owner) override;

  private:
    // Records the call, runs it, and completes the record with the answer (outputs reads the
    // by-reference values after the call) or with the failure, which is raised again.
    template <class Call, class Outputs>
    auto Record(const char* name, std::vector<Variant> args, Call call, Outputs outputs);

    std::shared_ptr<IHostServices> inner_;
    std::vector<THostCallRecord> calls_;
};
