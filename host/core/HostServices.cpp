// The defaults of the host services: every call is not served until a provider overrides it.
#include "host/core/HostServices.h"

#include "host/core/HostErrors.h"

// Every default below ends here, and [[noreturn]] lets the defaults with return values end without
// a return statement. The message names the call as the module knows it.
void IHostServices::NotServed(const char* call) {
    throw EHostServiceUnavailable(AnsiString("The host service \"") + call + "\" is not available");
}

AnsiString IHostServices::GetMessage(const AnsiString&, const AnsiString&) {
    NotServed("GetMessage");
}

int IHostServices::ExecWork(const Variant&, const Variant&, const Variant&, int, Variant&) {
    NotServed("ExecWork");
}

void IHostServices::CallHelp(const AnsiString&, const AnsiString&) {
    NotServed("CallHelp");
}

// Because this default raises, the work-center's "Connect" fails unless the provider overrides it.
void IHostServices::Connect() {
    NotServed("Connect");
}

bool IHostServices::CheckValue(const THostValidatorContext&, const AnsiString&, const AnsiString&,
                               const AnsiString&, const Variant&, Variant&) {
    NotServed("CheckValue");
}

bool IHostServices::QueryData(const THostValidatorContext&, const AnsiString&, const AnsiString&,
                              const AnsiString&, const Variant&, Variant&) {
    NotServed("QueryData");
}

bool IHostServices::QueryMaxSeq(const THostValidatorContext&, const THostMaxSeqRequest&, AnsiString&) {
    NotServed("QueryMaxSeq");
}

// Reported as "GETCOUNTER", the automation member's name, not the C++ method name.
Variant IHostServices::GetCounter(const AnsiString&, const Variant&, const AnsiString&, const AnsiString&) {
    NotServed("GETCOUNTER");
}

Variant IHostServices::GetSysInfo(const AnsiString&) {
    NotServed("GetSysInfo");
}

Variant IHostServices::F2GetData(const Variant&) {
    NotServed("F2GetData");
}

AnsiString IHostServices::ShowInputDay(bool, const AnsiString&, const AnsiString&) {
    NotServed("ShowInputDay");
}

int IHostServices::GetPhrase2(const AnsiString&, const AnsiString&, HWND, AnsiString&) {
    NotServed("GetPhrase2");
}

Variant IHostServices::ShowCharaters(const AnsiString&, const AnsiString&, int&, bool, const AnsiString&) {
    NotServed("ShowCharaters");
}

// The Kivrel "GetCalcValue" does not catch this, so the message reaches the module unchanged.
AnsiString IHostServices::GetCalcValue(const AnsiString&, HWND) {
    NotServed("GetCalcValue");
}
