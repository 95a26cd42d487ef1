// Shared by the host's tests: the test module libraries and a service provider that records its calls.
#pragma once

#include <string>
#include <vector>

#include "host/core/HostServices.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

namespace host_test {

// These paths come from build definitions; each names one test module library.
inline const AnsiString kGoodModule = TEST_MODULE_GOOD_PATH;
inline const AnsiString kOpenFailsModule = TEST_MODULE_OPEN_FAILS_PATH;
inline const AnsiString kNullControllerModule = TEST_MODULE_NULL_CONTROLLER_PATH;
inline const AnsiString kNoExportModule = TEST_MODULE_NO_EXPORT_PATH;

// Serves every call with a fixed answer and records each call as "Name(arg|arg|...)".
class TFakeServices : public IHostServices {
  public:
    // Public so that tests can compare the whole log in call order.
    std::vector<AnsiString> calls;

    AnsiString GetMessage(const AnsiString& kind, const AnsiString& code) override {
        Record("GetMessage", {kind, code});
        // E.g. kind "E" and code "000032" give "message E000032".
        return code == "000000" ? AnsiString() : "message " + kind + code;
    }
    int ExecWork(const Variant& caller, const Variant& parameters, const Variant& options, int mode,
                 Variant& result) override {
        // Only caller[2] is read, so a three-element caller is enough; any program other than
        // "ZTRR35" gets the not-found status and result is left unchanged.
        const AnsiString program = VarToStr(caller[2]);
        Record("ExecWork", {program, VarToStr(parameters), VarToStr(options[1]), std::to_string(mode)});
        if (program != "ZTRR35") return kExecWorkNotFound;
        result = "printed";
        return 0;
    }
    void CallHelp(const AnsiString& system, const AnsiString& helpId) override {
        Record("CallHelp", {system, helpId});
    }
    void Connect() override { Record("Connect", {}); }
    bool CheckValue(const THostValidatorContext& context, const AnsiString& kind, const AnsiString& code,
                    const AnsiString& database, const Variant& params, Variant& row) override {
        // productId and baseLimited come from the validator context and are logged before the
        // arguments; only params[0] is logged.
        Record("CheckValue", {std::to_string(context.productId), context.baseLimited, kind, code, database,
                              VarToStr(params[0])});
        row = VarArrayOf({"Customs declaration", "ZTRR35"});
        return true;
    }
    bool QueryData(const THostValidatorContext&, const AnsiString& kind, const AnsiString& code,
                   const AnsiString& database, const Variant&, Variant& row) override {
        Record("QueryData", {kind, code, database});
        // Null, not Empty, so the test can tell this answer from an unserved call.
        row = Variant::Null();
        return false;
    }
    bool QueryMaxSeq(const THostValidatorContext&, const THostMaxSeqRequest& r, AnsiString& result) override {
        Record("QueryMaxSeq",
               {r.kindText, r.fieldList, VarToStr(r.keyValues[0]), r.dateText, r.programCode, r.database});
        result = "20261212001";
        return true;
    }
    Variant GetCounter(const AnsiString& name, const Variant& params, const AnsiString& company,
                       const AnsiString& database) override {
        Record("GETCOUNTER", {name, VarToStr(params[0]), company, database});
        return VarArrayOf({VarArrayOf({"USD", "1"})});
    }
    Variant GetSysInfo(const AnsiString& company) override {
        Record("GetSysInfo", {company});
        // Bounds 0..1 in both dimensions. Index 0 of the first dimension holds the codes and index
        // 1 the values, so {0,1} is "SYS002".
        Variant info = VarArrayCreate({0, 1, 0, 1});
        info.PutElement({0, 0}, "SYS001");
        info.PutElement({1, 0}, "1");
        info.PutElement({0, 1}, "SYS002");
        info.PutElement({1, 1}, "/");
        return info;
    }
    Variant F2GetData(const Variant& request) override {
        // Reads request[18], so the request needs at least 19 elements.
        Record("F2GetData", {VarToStr(request[0]), VarToStr(request[18])});
        return VarArrayOf({VarArrayOf({"USD"})});
    }
    AnsiString ShowInputDay(bool rocYear, const AnsiString& date, const AnsiString& database) override {
        Record("ShowInputDay", {rocYear ? "roc" : "ad", date, database});
        return "20261224";
    }
    int GetPhrase2(const AnsiString& user, const AnsiString& company, HWND owner, AnsiString& text) override {
        // The owner is logged with std::to_string, so 0x77 appears as "119".
        Record("GetPhrase2", {user, company, std::to_string(owner), text});
        text = "phrase";
        return 0;
    }
    Variant ShowCharaters(const AnsiString& user, const AnsiString& company, int& value, bool flag,
                          const AnsiString& number) override {
        // value is logged before it is overwritten with 7.
        Record("ShowCharaters", {user, company, std::to_string(value), flag ? "1" : "0", number});
        value = 7;
        return "m3";
    }
    AnsiString GetCalcValue(const AnsiString& text, HWND owner) override {
        Record("GetCalcValue", {text, std::to_string(owner)});
        return "42";
    }

  private:
    // Joins the arguments with "|", with no separator before the first; a call with no arguments
    // gives "Connect()".
    void Record(const AnsiString& name, const std::vector<AnsiString>& args) {
        AnsiString call = name + "(";
        for (std::size_t i = 0; i < args.size(); ++i)
            call += (i ? "|" : "") + args[i];
        calls.push_back(call + ")");
    }
};

}  // namespace host_test
