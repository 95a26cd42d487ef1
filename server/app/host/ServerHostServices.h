// The host's services answered by an application server object: the host instantiates it in-process
// over a signed-in server object (or a proxy of one over the wire) and hands it to its automation object.
// Each call is the server's member of the same name, called late-bound:
//   GetMessage   -> "GetMessage"(kind, code)
//   CheckValue   -> "CheckValue"(kind, code, database, params, var row)
//   QueryData    -> "QueryData"(...)
//   QueryMaxSeq  -> "QueryMaxSeq"(number field, field list, key values, date, program, database, var result)
//   GetCounter   -> "GETCOUNTER"(name, params, [company, database])
//   GetSysInfo   -> "GetSysInfo"(company)
// The other services (programs, help, pick windows) are the host's own and stay not served here.
// A failing server call raises; the host's service objects turn that into the module's empty answers
// where the module expects them.
#pragma once

#include "host/core/HostServices.h"

class TServerHostServices : public IHostServices {
  public:
    // server: a dispatch Variant of an application server whose session is signed in.
    explicit TServerHostServices(Variant server);

    AnsiString GetMessage(const AnsiString& kind, const AnsiString& code) override;
    bool CheckValue(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                    const AnsiString& database, const Variant& params, Variant& row) override;
    bool QueryData(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                   const AnsiString& database, const Variant& params, Variant& row) override;
    bool QueryMaxSeq(const THostValidatorContext& context, const THostMaxSeqRequest& request,
                     AnsiString& result) override;
    Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                       const AnsiString& database) override;
    Variant GetSysInfo(const AnsiString& company) override;

  private:
    bool Check(const char* member, const AnsiString& kind, const AnsiString& code, const AnsiString& database,
               const Variant& params, Variant& row);

    Variant server_;
};
