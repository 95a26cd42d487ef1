// TBrokers: running other programs through the host, and sending documents (sign-off queue, pager,
// task message).
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"

using BrokerCall::Invoke;

namespace {

// Element i of a one-dimensional array, from its low bound; Unassigned for anything else.
Variant Element(const Variant& data, int i) {
    if (!VarIsArray(data) || VarArrayDimCount(data) != 1) return Variant();
    const int at = VarArrayLowBound(data, 1) + i;
    return at <= VarArrayHighBound(data, 1) ? data[at] : Variant();
}

// The text that reports a failed start, by the host's status (GB2312).
AnsiString ExecWorkStatusText(int status) {
    static const char* const kTexts[] = {
        "[%s]作业程序文档不存在!",
        "[%s]作业程序文档装入失败!",
        "[%s]作业程序启动时无法录入公用元件!",
        "[%s]作业程序启动时取作业权限错误!",
        "[%s]作业程序无运行作业权限!",
        "[%s]作业程序起始化错误!",
        "[%s]作业程序发生不可预知的错误!",
    };
    if (status > -1 || status < -7) return AnsiString();
    return Utf8ToAnsi(kTexts[-status - 1], 936);
}

Variant DefaultExecOptions() {
    return VarArrayOf({0, 4, Variant()});
}

}  // namespace

// --- Running programs ------------------------------------------------------------------------------

int TBrokers::ExecWork(const AnsiString& programCode, const Variant& parameters, bool showErrors,
                       Variant& result, const Variant& options) {
    if (VarIsClear(host_)) return -1;
    result = Variant();
    std::vector<Variant> args{
        VarArrayOf({userCode_, companyCode_, programCode, static_cast<Integer>(OwnerHandle())}), parameters,
        VarIsClear(options) ? DefaultExecOptions() : options, 2, Variant()};
    Variant answer;
    if (!Invoke(host_, "ExecWork", args, answer)) return -1;
    result = args[4];
    const int status = answer.AsInteger();
    if (status < 0 && showErrors) {
        AnsiString name;
        LookupProgramName(programCode, name);
        const AnsiString text = Format(ConvertUIText(ExecWorkStatusText(status)), {ConvertUIText(name)});
        ShowMessageByCode("E", "000032", {text});
    }
    return status;
}

int TBrokers::ExecWorkPrint(const Variant& programInfo, const Variant& parameter) {
    std::vector<Variant> args{programInfo, Variant(), VarArrayOf({6, 0, parameter}), 0, Variant()};
    Variant answer;
    if (!Invoke(host_, "ExecWork", args, answer) || VarIsClear(answer)) return -1;
    return answer.AsInteger();
}

void TBrokers::LookupProgramName(const AnsiString& programCode, AnsiString& name) {
    name = programCode;
    Variant rows;
    SimpleSql("SELECT MB002,MB011,MB012,MB013 FROM ADMMB WHERE MB001=" + SqlQuote(programCode),
              "MB002,MB011,MB012,MB013", rows);
    if (!VarIsArray(rows) || VarArrayElementCount(rows) == 0) return;
    const Variant& row = rows[VarArrayLowBound(rows, 1)];
    if (!VarIsArray(row)) return;
    IBrokerOwner* owner = OwnerServices();
    int column = (owner && owner->BrokerUICodePage() == "437") ? 1 : 0;
    // The name in the user's language when the row has one (MB011 English, MB012 Traditional).
    const int own = language_ == "ENG" ? 1 : language_ == "CHT" ? 2 : -1;
    if (own > 0 && VarArrayLowBound(row, 1) + own <= VarArrayHighBound(row, 1) &&
        !Trim(VarToStr(row[VarArrayLowBound(row, 1) + own])).empty())
        column = own;
    const int index = VarArrayLowBound(row, 1) + column;
    if (index <= VarArrayHighBound(row, 1)) name = VarToStr(row[index]);
}

// --- Sending documents -----------------------------------------------------------------------------

bool TBrokers::SendDocument(int kind, const Variant& data) {
    switch (kind) {
        case 1:
            if constexpr (Edition::Is7010)
                return SendSignOffJob7(data);
            else
                return SendSignOffJob(data);
        case 2:
            return SendPagerNotice(data);
        case 3:
            // Edition 7.0.10 has no task message.
            if constexpr (Edition::Is7010)
                return false;
            else
                return SendTaskMessage(data);
        default:
            return false;
    }
}

std::vector<Variant> TBrokers::SignOffJobRequest(const Variant& data) const {
    std::vector<Variant> job{userCode_,         companyCode_,      programCode_,
                             VarToStr(data[1]), VarToStr(data[2]), data[0]};
    for (int i = 3; i <= 11; ++i)
        job.push_back(data[i]);
    return {companyCode_,    programCode_,    data[6],      userCode_, VarArrayOf(job), "N", AnsiString(),
            Variant::Null(), Variant::Null(), AnsiString(), "936"};
}

bool TBrokers::SendSignOffJob(const Variant& data) {
    if (!VarIsArray(data) || VarArrayDimCount(data) != 1 || VarArrayLowBound(data, 1) != 0) return false;
    const int high = VarArrayHighBound(data, 1);
    if (high != 13 && high != 15) return false;
    const AnsiString jobKind = programFlags_.find(Utf8ToAnsi("§", 936)) != AnsiString::npos ? "SP8" : "SP7";
    std::vector<Variant> request;
    try {
        request = SignOffJobRequest(data);
        // The job record ends with the last two elements of the data.
        Variant& job = request[4];
        VarArrayRedim(job, 16);
        job[15] = data[high - 1];
        job[16] = data[high];
        if (high == 15) {
            request.push_back(data[12]);
            request.push_back(data[13]);
        }
        request.push_back(jobKind);
    } catch (const std::exception& e) {
        // Data that cannot make a job (an element with no text form) is not sent; the caller reads the false.
        if (IsSilentAbort(e)) throw;
        return false;
    }
    return SendJobToCounter(VarArrayOf({VarArrayOf(request)}));
}

bool TBrokers::SendJobToCounter(const Variant& params) {
    int answer = -1;
    try {
        Variant result;
        GetCounter("INSERTVLJOB", params, result);
        // No counter, or an answer that is not a number, means the job did not reach the queue.
        if (!VarIsClear(result)) answer = result.AsInteger();
        if (answer < 0 || answer > 2) throw Exception("UnDefined Error from Counter");
    } catch (const std::exception& e) {
        // The sign-off queue reports its own failures to the user through the document's state; the
        // sender only learns that the job was not queued.
        if (IsSilentAbort(e)) throw;
        return false;
    }
    switch (answer) {
        case 0:
            ShowMessageByCode("I", "200007");
            return true;
        case 1:
            ShowMessageByCode("E", "200128");
            return false;
        default:
            ShowMessageByCode("E", "200129");
            return false;
    }
}

void TBrokers::ShowPagerNotice(const char* kind, const char* code, const char* key, const char* defaultUtf8,
                               const AnsiString& detail) {
    AnsiString text;
    GetLanguageMessage(dtClient, "TBrokers", key, text, Utf8ToAnsi(defaultUtf8, 936));
    ShowMessageByCode(kind, code, {ConvertUIText(Format(text, {detail}))});
}

bool TBrokers::SendPagerNotice(const Variant& data) {
    static const char* const kPager = "QVRPagerC.Class1";
    // Every outcome is told: the clerk asked for the notice and must know whether it went out.
    if (!IsOleObjectRegistered(kPager)) {
        ShowPagerNotice("E", "000032", "sPagerNotAvailable", "消息中心不可用：本机没有安装传呼程序。", "");
        return false;
    }
    bool sent = false;
    AnsiString reason;
    try {
        Variant pager = CreateOleObject(kPager);
        std::vector<Variant> args{userCode_, VarArrayOf({companyCode_, programCode_}), Element(data, 0),
                                  Variant()};
        Variant answer;
        sent = Invoke(pager, "ShowSendQuorvel", args, answer);
        if (!sent) reason = "ShowSendQuorvel";
        pager = Variant();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        reason = e.what();
    }
    if (sent)
        ShowPagerNotice("I", "200010", "sPagerSent", "消息已发送到消息中心。", "");
    else
        ShowPagerNotice("E", "000032", "sPagerFailed", "消息发送失败：%s", reason);
    return sent;
}

bool TBrokers::SendTaskMessage(const Variant& data) {
    if (!BrokerCall::IsDispatch(host_)) return false;
    AnsiString name;
    LookupProgramName(programCode_, name);
    const AnsiString link = "<A href=\"vrax://Tamrio/" + companyCode_ + "/" + programCode_ + "/query/" +
                            VarToStr(data) + "\">" + name + "</A>";
    std::vector<Variant> args{VarArrayOf({userCode_, companyCode_, "WOSQ45"}),
                              VarArrayOf({"0", VarArrayOf({AnsiString(), AnsiString(), link})}),
                              DefaultExecOptions(), 2, Variant()};
    Variant status;
    if (!Invoke(host_, "ExecWork", args, status)) return false;
    // The task-message program counts as started when the host reports no failure status.
    return !VarIsClear(status) && status.AsInteger() >= 0;
}
