// TfrmSearch: opening another program on the double-clicked row.
#include "controls/FDBGrid.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/OleAuto.h"
#include "platform/base/SysUtils.h"
#include "platform/data/DataSource.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"
#include "tools/SearchCF.h"

namespace {

constexpr const char* kWorkCenterProgId = "QuorvelWorkCenter.Manager";

struct TLinkStatusText {
    int status;
    const char* key;
    const char* text;
};
// Maps each negative status from ExecWork to a translation key and a default format; %s takes the
// program's name.
const TLinkStatusText kLinkStatusTexts[] = {
    {-1, "SearchCF2", "[%s]程序不存在!"},
    {-2, "SearchCF3", "[%s]程序装入失败!"},
    {-3, "SearchCF4", "[%s]程序启动时无法录入公用元件!"},
    {-4, "SearchCF5", "[%s]程序启动时取程序权限错误!"},
    {-5, "SearchCF6", "[%s]程序无运行权限!"},
    {-6, "SearchCF7", "[%s]程序起始化错误!"},
    {-7, "SearchCF8", "[%s]程序发生不可预知的错误!"},
};

// The item's parts separated by ","; the last part takes the rest of the item.
std::vector<AnsiString> LinkParts(const AnsiString& item) {
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    // At most four commas split the item, so a fifth part keeps any further commas.
    while (parts.size() < 4) {
        const std::size_t comma = item.find(',', start);
        if (comma == AnsiString::npos) break;
        parts.push_back(Trim(item.substr(start, comma - start)));
        start = comma + 1;
    }
    parts.push_back(Trim(item.substr(std::min(start, item.size()))));
    // Missing parts are padded with empty strings: "PROG,A" gives "PROG", "A", "", "", "".
    parts.resize(5);
    return parts;
}

}  // namespace

void TfrmSearch::gdMainDblClick(TObject*) {
    // The guard keeps the busy cursor for the whole lookup and program start.
    TSearchHourGlass hourGlass;
    OpenLinkOfGrid(gdMain, masterLink_);
}

void TfrmSearch::gdbodyDblClick(TObject*) {
    TSearchHourGlass hourGlass;
    OpenLinkOfGrid(gdbody, detailLink_);
}

void TfrmSearch::OpenLinkOfGrid(TFDBGrid* grid, const AnsiString& link) {
    const AnsiString text = Trim(link);
    if (text.empty()) return;
    TDataSet* dataSet = grid->DataSource() ? grid->DataSource()->DataSet() : nullptr;
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty()) return;
    AnsiString item = text;
    if (TField* links = dataSet->FindField("LINKS"))
        item = GetTokenN(text, ";", StrToIntDef(Trim(links->AsString()), 0));
    const std::vector<AnsiString> parts = LinkParts(item);
    // Part 0 names the program, parts 1 and 2 are this data set's source fields, and parts 3 and 4
    // are the columns compared in the condition.
    TField* source1 = dataSet->FindField(parts[1]);
    TField* source2 = dataSet->FindField(parts[2]);
    const AnsiString value1 = source1 ? source1->AsString() : AnsiString();
    const AnsiString value2 = source2 ? source2->AsString() : AnsiString();
    // When both source values are blank there is nothing to open on, so message 200139 names the
    // two fields instead.
    if (Trim(value1 + value2).empty()) {
        const AnsiString label1 = source1 ? source1->DisplayLabel() : parts[1];
        const AnsiString label2 = source2 ? source2->DisplayLabel() : parts[2];
        if (broker_) broker_->ShowMessageByCode("E", "200139", {label1 + "-" + label2});
        return;
    }
    // The values are quoted with their own quotes doubled, so a value cannot end the literal early.
    const AnsiString condition = " " + parts[3] + "=" + TBrokers::SqlQuote(value1) + " AND" + " " + parts[4] +
                                 "=" + TBrokers::SqlQuote(value2);
    // With parts 3 and 4 "TA001" and "TA002", the condition reads " TA001=<value1> AND
    // TA002=<value2>", each value passed through SqlQuote.
    OpenLinkedProgram(condition, parts[0]);
}

AnsiString TfrmSearch::ProgramName(const AnsiString& program) {
    if (!broker_) return program;
    Variant rows;
    broker_->SimpleSql(" SELECT MB002 FROM ADMMB  WHERE MB001=" + TBrokers::SqlQuote(program), "MB002", rows);
    // No broker, no row or an empty name all fall back to the program code itself.
    if (!VarIsArray(rows) || VarArrayElementCount(rows) == 0) return program;
    const Variant row = rows[VarArrayLowBound(rows, 1)];
    if (!VarIsArray(row) || VarArrayElementCount(row) == 0) return program;
    const AnsiString name = VarToStr(row[VarArrayLowBound(row, 1)]);
    return name.empty() ? program : name;
}

int TfrmSearch::OpenLinkedProgram(const AnsiString& condition, const AnsiString& program) {
    // An empty condition starts nothing and returns 0.
    if (Trim(condition).empty()) return 0;
    Variant workCenter;
    try {
        workCenter = CreateOleObject(kWorkCenterProgId);
    } catch (const std::exception& e) {
        // No work center on this machine: the call below reports the program as not started.
        if (IsSilentAbort(e)) throw;
    }
    const AnsiString user = broker_ ? broker_->UserCode() : AnsiString();
    const AnsiString company = broker_ ? broker_->CompanyCode() : AnsiString();
    std::vector<Variant> args{VarArrayOf({user, company, program, static_cast<Integer>(Handle())}), condition,
                              VarArrayOf({0, 256, Variant()}), 2, Variant()};
    // Stays -1 (no program) when the call fails or gives no answer.
    int status = -1;
    // The work center serves as the broker's host for the call only: the document form that owns the
    // broker keeps its own host afterwards.
    Variant previousHost;
    if (broker_) {
        previousHost = broker_->Host();
        broker_->SetHost(workCenter);
    }
    try {
        Variant answer;
        if (BrokerCall::Invoke(workCenter, "ExecWork", args, answer) && !VarIsClear(answer))
            status = answer.AsInteger();
    } catch (...) {
        if (broker_) broker_->SetHost(previousHost);
        throw;
    }
    // The previous host is put back on both the normal path and the exception path above.
    if (broker_) broker_->SetHost(previousHost);
    // A status of 0 or more is returned without a message.
    if (status >= 0) return status;

    // Negative statuses that have no table entry are returned without a dialog.
    for (const TLinkStatusText& entry : kLinkStatusTexts) {
        if (entry.status != status) continue;
        const AnsiString format = Translated(entry.key, Utf8ToAnsi(entry.text));
        const AnsiString name =
            QvConverter ? QvConverter->ConvertTextUI(ProgramName(program)) : ProgramName(program);
        ShowMessageDialog(Format(format, {name}), mtError, {mbOK});
        break;
    }
    return status;
}
