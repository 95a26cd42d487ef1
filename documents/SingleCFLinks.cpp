// The single-table document form's links into other programs: the link fields of the program's link
// definitions (ADMMR), the hint over a linked cell of the browse grid, following a link with Ctrl+click
// (the target program opened on the condition the link row makes of the record's values), and the values
// a link row leads to.
//
// Every value that goes into SQL text here is quoted with its quotes doubled; the field and column names
// come from the link definitions themselves.
#include "controls/FDBGrid.h"
#include "documents/ScreenCursor.h"
#include "documents/SingleCF.h"
#include "documents/VarElements.h"
#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBGrids.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"

namespace {

// The cut of the joined-columns case: the target columns hold a 15-character key.
constexpr std::size_t kJoinedKeyLength = 15;

AnsiString TrimmedElement(const Variant& row, int index) {
    return Trim(VarToStr(VarElement(row, index)));
}

bool Blank(const AnsiString& text) {
    return Trim(text).empty();
}

AnsiString FieldText(TDataSet* dataSet, const AnsiString& name) {
    TField* field = name.empty() ? nullptr : dataSet->FindField(name);
    return field ? field->AsString() : AnsiString();
}

}  // namespace

// --- Link fields and hints -----------------------------------------------------------------------------

void TfrmSingle::LoadLinkFields() {
    LinkFields.clear();
    if (!Broker()) return;
    Variant rows;
    Broker()->SimpleSql(
        "SELECT MR004,MR005 FROM ADMMR WHERE MR001= " + TBrokers::SqlQuote(Broker()->ProgramCode()),
        "MR004,MR005", rows);
    for (const Variant& row : VarElements(rows)) {
        for (int c = 0; c < 2; ++c) {
            const AnsiString name = UpperCase(TrimmedElement(row, c));
            if (name.empty()) continue;
            // A name is listed once, whole: the list holds names separated by character 3.
            const AnsiString list = "\x03" + LinkFields + "\x03";
            if (list.find("\x03" + name + "\x03") == AnsiString::npos) LinkFields += name + "\x03";
        }
    }
    if (!LinkFields.empty()) LinkFields.pop_back();
}

void TfrmSingle::ShowHeadCellHint(TField* field) {
    TdmSingle* dm = SingleModule();
    if (!gdHead || !dm) return;
    if (!gdHead->Hint().empty()) return;
    TClientDataSet* colors = dm->cdsMainColor;
    if (!ColorManage || !colors || !colors->Active() || !colors->FindField("gdHead") || !field) return;
    // The colour row of the current record carries the rule's message after "msg=".
    const AnsiString keys = dm->KeyFields();
    const int count = CountTokens(keys, ",");
    if (count == 0) return;
    Variant values = VarArrayCreate({0, count - 1});
    AnsiString fields;
    for (int n = 1; n <= count; ++n) {
        const AnsiString name = Trim(GetTokenN(keys, ",", n));
        TField* key = dm->cdsMain->FindField(name);
        if (!key) return;
        values[n - 1] = key->Value();
        fields += (n > 1 ? ";" : "") + name;
    }
    if (!colors->Locate(fields, count == 1 ? Variant(values[0]) : values)) return;
    const AnsiString rule = colors->FieldByName("gdHead")->AsString();
    const std::size_t msg = rule.find("msg");
    if (msg == AnsiString::npos) return;
    const std::size_t equals = rule.find('=', msg);
    if (equals == AnsiString::npos) return;
    const std::size_t end = rule.find(';', equals + 1);
    gdHead->SetHint(
        ToUIText(rule.substr(equals + 1, end == AnsiString::npos ? AnsiString::npos : end - equals - 1)));
    gdHead->SetShowHint(true);
}

// --- Following a link ----------------------------------------------------------------------------------

AnsiString TfrmSingle::BuildLinkCondition(const TLinkRow& row, const AnsiString& a, const AnsiString& b,
                                          int sqlType) {
    const AnsiString& C = row.TargetC;
    const AnsiString& D = row.TargetD;
    const AnsiString& S = row.Separator;
    const bool sameSource = SameText(row.SourceA, row.SourceB);
    const bool sameTarget = SameText(C, D);
    if (!sameSource) {
        if (Blank(a) && Blank(b)) return AnsiString();
        if (!sameTarget) return C + "=" + TBrokers::SqlQuote(a) + " and " + D + "=" + TBrokers::SqlQuote(b);
        return C + "=" + TBrokers::SqlQuote(a + S + b);
    }
    if (sameTarget) return Blank(a) ? AnsiString() : C + "=" + TBrokers::SqlQuote(a);
    if (!S.empty()) {
        // One value holding both parts: the two target columns joined by the separator.
        AnsiString rest = a;
        AnsiString part1;
        CutToken(rest, S, part1);
        AnsiString part2;
        CutToken(rest, S, part2);
        if (Blank(part1) && Blank(part2)) return AnsiString();
        AnsiString joined;
        if (sqlType == 0)
            joined = "SUBSTRING(" + C + ",1," + IntToStr(static_cast<int>(part1.size())) + ")+" +
                     TBrokers::SqlQuote(S) + "+SUBSTRING(" + D + ",1," +
                     IntToStr(static_cast<int>(part2.size())) + ")";
        else
            joined = C + "||" + TBrokers::SqlQuote(S) + "||" + D;
        return joined + "=" + TBrokers::SqlQuote(part1 + S + part2);
    }
    if (Blank(a)) return AnsiString();
    const AnsiString joined = sqlType == 0 ? C + "+" + D : C + "||" + D;
    return joined + "=" + TBrokers::SqlQuote(TruncateAnsi(a, kJoinedKeyLength));
}

void TfrmSingle::FollowLink(TDBGrid* grid, TDataSet* dataSet) {
    if (!grid || !dataSet || !Broker()) return;
    TField* selected = grid->SelectedField();
    if (!selected) return;
    TScreenCursor hourglass(crHourGlass);
    const AnsiString name = selected->FieldName();
    if (Blank(FieldText(dataSet, name))) return;

    Variant found;
    Broker()->SimpleSql(
        "SELECT * FROM ADMMR AS ADMMR  WHERE MR001=" + TBrokers::SqlQuote(Broker()->ProgramCode()) +
            " and (MR004=" + TBrokers::SqlQuote(name) + " or MR005=" + TBrokers::SqlQuote(name) +
            ")  order by MR011",
        "MR002,MR003,MR004,MR005,MR006,MR007,MR008,MR009,MR010,MR011", found);
    const std::vector<Variant> rows = VarElements(found);
    if (rows.empty()) return;

    // A selector field on the first row picks the row whose selector value is the field's text.
    const Variant* chosen = &rows.front();
    const AnsiString selector = TrimmedElement(rows.front(), 1);
    if (!selector.empty()) {
        const AnsiString wanted = FieldText(dataSet, selector);
        chosen = nullptr;
        for (const Variant& row : rows) {
            const AnsiString value = TrimmedElement(row, 8);
            if (!value.empty() && value == wanted) {
                chosen = &row;
                break;
            }
        }
        if (!chosen) return;
    }
    TLinkRow link;
    link.SourceA = TrimmedElement(*chosen, 2);
    link.SourceB = TrimmedElement(*chosen, 3);
    link.Program = TrimmedElement(*chosen, 4);
    link.TargetC = TrimmedElement(*chosen, 5);
    link.TargetD = TrimmedElement(*chosen, 6);
    link.Separator = TrimmedElement(*chosen, 7);
    const AnsiString condition = BuildLinkCondition(link, FieldText(dataSet, link.SourceA),
                                                    FieldText(dataSet, link.SourceB), SqlType());
    if (condition.empty() || link.Program.empty()) return;
    RunProgram(link.Program, condition);
}

// --- Values a link leads to ----------------------------------------------------------------------------

void TfrmSingle::LookupLinkField(const AnsiString& programCode, const AnsiString& linkIdentity,
                                 AnsiString& result, const AnsiString& where, const AnsiString& table,
                                 const AnsiString& alias) {
    result.clear();
    if (!Broker()) return;
    Variant found;
    Broker()->SimpleSql(
        "  SELECT  MR005,MR004,MR007 \r  FROM $$ADMMR \r  WHERE  MR001=" + TBrokers::SqlQuote(programCode) +
            " AND MR002=" + TBrokers::SqlQuote(linkIdentity),
        "MR005,MR004,MR007", found);
    for (const Variant& row : VarElements(found)) {
        const AnsiString sourceTable = TrimmedElement(row, 0);
        const AnsiString field = TrimmedElement(row, 1);
        const AnsiString column = TrimmedElement(row, 2);
        if (column.empty()) continue;
        const AnsiString from = !SameText(table, sourceTable) ? table : sourceTable;
        const AnsiString named = !alias.empty() ? "  " + alias : "   " + sourceTable;
        Variant values;
        Broker()->SimpleSql(" SELECT   " + column + " FROM  " + Broker()->DatabaseName() + ".." + from +
                                named + "  WHERE " + where,
                            column, values);
        const std::vector<Variant> valueRows = VarElements(values);
        if (valueRows.empty()) continue;
        const Variant value = VarElement(valueRows.front(), 0);
        const bool text = VarType(value) == varString || VarType(value) == varOleStr;
        result += field + "," + (text ? "C," : "N,") + VarToStr(value) + ";";
    }
}
