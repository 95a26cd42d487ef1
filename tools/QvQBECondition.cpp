// The texts of the query form that need no control: record information, row conditions, the where
// and order texts, the body sub-select and the scheme texts.
#include <cctype>

#include "framework/KnlRadical.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "tools/QvQBE.h"

namespace {

// Marks of the scheme texts: character 7 ends the row limit, 8 ends each grid row and each sort
// item, and 3 separates the parts of an advanced scheme.
constexpr char kTopRowMark = '\x07';
constexpr char kRowMark = '\x08';
constexpr char kPartMark = '\x03';

// Splits at every occurrence of the separator (empty pieces kept).
std::vector<AnsiString> SplitText(const AnsiString& text, const AnsiString& separator) {
    // An empty text gives one empty piece, and "a,,b" split at "," gives "a", "", "b"; a trailing
    // separator leaves an empty last piece, which the scheme parsers skip.
    std::vector<AnsiString> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == AnsiString::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// The characters InSelectList accepts on either side of a name.
bool IsNameBoundary(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

// The logic word of a row: AND or OR; anything else typed into the cell counts as AND.
AnsiString RowLogic(const AnsiString& logic) {
    return SameText(Trim(logic), "OR") ? AnsiString("OR") : AnsiString("AND");
}

// LLIKE appends % so the column must start with the value, RLIKE prepends it, and any other
// operator (ILIKE) wraps it; "AB" under LLIKE becomes 'AB%'.
AnsiString LikeValue(const AnsiString& op, const AnsiString& value) {
    if (op == "LLIKE") return qbe::SqlLiteral(value + "%");
    if (op == "RLIKE") return qbe::SqlLiteral("%" + value);
    return qbe::SqlLiteral("%" + value + "%");
}

bool IsLike(const AnsiString& op) {
    return op == "LLIKE" || op == "RLIKE" || op == "ILIKE";
}

}  // namespace

// --- Record information ----------------------------------------------------------------------------------

TQBETypeClass QBETypeClass(TFieldType type) {
    switch (type) {
        case ftString:
        case ftFixedChar:
        case ftWideString:
            return TQBETypeClass::Text;
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftBytes:
        case ftVarBytes:
        case ftLargeint:
            return TQBETypeClass::Number;
        default:
            return TQBETypeClass::Other;
    }
}

// Lines without a TAB are skipped, the display part must match exactly (case counts), and the
// first matching line wins.
AnsiString TRecordInfo::MapPickValue(const AnsiString& text) const {
    for (int i = 0; i < PickList.Count(); ++i) {
        const AnsiString& line = PickList[i];
        const std::size_t tab = line.find('\t');
        if (tab == AnsiString::npos) continue;
        if (line.substr(0, tab) == text) return line.substr(tab + 1);
    }
    return text;
}

TRecordInfoList::TRecordInfoList() {
    // Label lookups ignore case, so "qty" and "QTY" are one entry.
    SetCaseSensitive(false);
}

TRecordInfoList::~TRecordInfoList() {
    Clear();
}

void TRecordInfoList::AddInfo(std::unique_ptr<TRecordInfo> info) {
    // A replaced entry's object is deleted before the new one is stored; the list keeps the label
    // string as first added.
    const int at = IndexOf(info->DisplayLabel);
    if (at >= 0) {
        delete static_cast<TRecordInfo*>(Objects(at));
        SetObjects(at, info.release());
        return;
    }
    // The label is copied before release() because the order in which AddObject's arguments are
    // evaluated is unspecified, and info could already be empty when the label is read.
    const AnsiString label = info->DisplayLabel;
    AddObject(label, info.release());
}

TRecordInfo* TRecordInfoList::Find(const AnsiString& label) const {
    // The label is trimmed so a padded grid cell still finds its entry.
    const int at = IndexOf(Trim(label));
    return at >= 0 ? static_cast<TRecordInfo*>(Objects(at)) : nullptr;
}

void TRecordInfoList::Clear() {
    // The list owns its objects, so they are deleted before the base class drops the strings; the
    // destructor relies on this.
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TRecordInfo*>(Objects(i));
    TStringList::Clear();
}

// --- Conditions ------------------------------------------------------------------------------------------

namespace qbe {

AnsiString DefaultOperatorLines() {
    // The literal is written in UTF-8 and converted to code page 936, the code page of the
    // operator labels.
    return Utf8ToAnsi(
        "等于\t=\r\n大于或等于\t>=\r\n小于或等于\t<=\r\n大于\t>\r\n小于\t<\r\n不等于\t<>\r\n"
        "起始于\tLLIKE\r\n终止于\tRLIKE\r\n包含\tILIKE\r\n存在于\tIN",
        936);
}

std::vector<TOperator> ParseOperators(const AnsiString& lines) {
    std::vector<TOperator> result;
    // CRLF is reduced to LF so that either line end splits; the operator is upper-cased so "like"
    // or "in" typed in lower case still matches the checks in RowCondition.
    for (AnsiString line : SplitText(StringReplace(lines, "\r\n", "\n", rfReplaceAll), "\n")) {
        const std::size_t tab = line.find('\t');
        if (tab == AnsiString::npos) continue;
        result.push_back({Trim(line.substr(0, tab)), UpperCase(Trim(line.substr(tab + 1)))});
    }
    return result;
}

AnsiString DisplayDateToStored(const AnsiString& text, const TDateFormat& format) {
    // Only the separator's first character is used, and an empty separator means "/".
    const AnsiString separator = format.Separator.empty() ? AnsiString("/") : format.Separator.substr(0, 1);
    const std::vector<AnsiString> parts = SplitText(Trim(text), separator);
    if (parts.size() != 3) return AnsiString();
    int n[3];
    for (int i = 0; i < 3; ++i)
        if (!TryStrToInt(Trim(parts[static_cast<std::size_t>(i)]), n[i])) return AnsiString();
    // Kind 1 and any unknown kind read year, month, day; kind 2 reads "3/5/2023" and kind 3 reads
    // "5/3/2023" as 20230305.
    int year = n[0], month = n[1], day = n[2];
    switch (format.Kind) {
        case 2:
            month = n[0], day = n[1], year = n[2];
            break;
        case 3:
            day = n[0], month = n[1], year = n[2];
            break;
        case 4:
        case 5:
            // Kinds 4 and 5 carry a ROC year: "112/3/5" gives year 112 + 1911 = 2023, so 20230305.
            year = n[0] + 1911;
            break;
        default:
            break;
    }
    // %.2d pads month and day to two digits; no range is checked, so "2023/13/40" gives
    // "20231340".
    return Format("%d%.2d%.2d", {year, month, day});
}

AnsiString SqlLiteral(const AnsiString& text) {
    return QuotedStr(text);
}

AnsiString NumberOrLiteral(const AnsiString& text) {
    double value = 0;
    const AnsiString trimmed = Trim(text);
    // Only plain decimal numbers pass bare: no exponent letters, no hexadecimal, nothing else.
    bool plain = !trimmed.empty();
    for (char c : trimmed)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '+') plain = false;
    // FloatToStr normalises the number, so "007" becomes 7 and "+5" becomes 5; "-" or "1.2.3" fail
    // the parse and are quoted instead.
    if (plain && TryStrToFloat(trimmed, value)) return FloatToStr(value);
    return SqlLiteral(text);
}

AnsiString RowCondition(const TRecordInfoList& infos, const std::vector<TOperator>& operators,
                        const TGridRow& row, const TDateFormat& format) {
    const AnsiString label = Trim(row.Field);
    const AnsiString opLabel = Trim(row.Operator);
    AnsiString value = Trim(row.Value);
    // A row lacking a field, an operator or a value adds nothing.
    if (label.empty() || opLabel.empty() || value.empty()) return AnsiString();
    const TRecordInfo* info = infos.Find(label);
    if (!info) return AnsiString();
    AnsiString op;
    // Operator labels are matched exactly, case included.
    for (const TOperator& o : operators)
        if (o.Label == opLabel) {
            op = o.Op;
            break;
        }
    if (op.empty()) return AnsiString();
    // An IN list is mapped item by item below rather than as one text.
    if (op != "IN") value = info->MapPickValue(value);
    // Date masks are converted after pick mapping; a date that cannot be read becomes "" and the
    // check below leaves the row out.
    if (info->MaskKind == TQBEMaskKind::Date) {
        value = DisplayDateToStored(value, format);
    } else if (info->MaskKind == TQBEMaskKind::YearMonth) {
        value = fieldrules::YearMonthTextToYYYYMM(value, format.Kind, format.Separator);
    }
    if (value.empty()) return AnsiString();

    const bool number = info->TypeClass() == TQBETypeClass::Number;
    // For a text column, "a, b,,c" gives COL IN ('a','b','c'), with each item pick-mapped; items
    // of a number column skip the mapping and go through NumberOrLiteral.
    if (op == "IN") {
        AnsiString list;
        for (const AnsiString& piece : SplitText(value, ",")) {
            const AnsiString item = Trim(piece);
            if (item.empty()) continue;
            const AnsiString literal = number ? NumberOrLiteral(item) : SqlLiteral(info->MapPickValue(item));
            list += (list.empty() ? "" : ",") + literal;
        }
        if (list.empty()) return AnsiString();
        return Format("%s %s (%s)", {info->ColumnExpr, op, list});
    }
    AnsiString sqlOp = op;
    // LIKE values are always quoted, whatever the column type; RLIKE with "01" gives COL like
    // '%01'.
    if (IsLike(op)) {
        sqlOp = "like";
        value = LikeValue(op, value);
    } else {
        value = number ? NumberOrLiteral(value) : SqlLiteral(value);
    }
    return Format("%s %s %s", {info->ColumnExpr, sqlOp, value});
}

AnsiString GridWhereText(const TRecordInfoList& infos, const std::vector<TOperator>& operators,
                         const std::vector<TGridRow>& rows, const TDateFormat& format) {
    // Conditions are gathered first so that the last one kept is known, and rows left out leave no
    // dangling logic word.
    std::vector<std::pair<AnsiString, AnsiString>> conditions;
    for (const TGridRow& row : rows) {
        AnsiString condition = RowCondition(infos, operators, row, format);
        if (!condition.empty()) conditions.emplace_back(condition, RowLogic(row.Logic));
    }
    AnsiString where;
    // With conditions A (logic OR) and B (logic AND), the text is " (A ) OR (B) "; B's AND is
    // dropped.
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        if (i + 1 < conditions.size())
            where += " (" + conditions[i].first + " ) " + conditions[i].second;
        else
            where += " (" + conditions[i].first + ") ";
    }
    return where;
}

bool InSelectList(const AnsiString& name, const AnsiString& selectList) {
    if (name.empty()) return false;
    const AnsiString list = UpperCase(selectList);
    const AnsiString key = UpperCase(name);
    // The search resumes one character past each hit, so in "SUBQTY, QTY" the first hit is
    // rejected (B is no boundary) and the second is accepted.
    for (std::size_t at = list.find(key); at != AnsiString::npos; at = list.find(key, at + 1)) {
        const bool startOk = at == 0 || IsNameBoundary(list[at - 1]);
        const std::size_t end = at + key.size();
        const bool endOk = end == list.size() || IsNameBoundary(list[end]);
        if (startOk && endOk) return true;
    }
    return false;
}

AnsiString SelectListExpression(const AnsiString& name, const AnsiString& selectList) {
    // For name QTY, the piece "sum(T.Q) QTY" gives "sum(T.Q)"; the name is compared without case,
    // and pieces without a blank are skipped.
    for (const AnsiString& piece : SplitText(selectList, ",")) {
        const AnsiString item = Trim(piece);
        const std::size_t blank = item.find_last_of(' ');
        if (blank == AnsiString::npos) continue;
        if (SameText(Trim(item.substr(blank + 1)), name)) return Trim(item.substr(0, blank));
    }
    return AnsiString();
}

AnsiString AdvancedCondition(const AnsiString& alias, const AnsiString& field, int opIndex,
                             const AnsiString& value, bool numeric, bool fromSelectList, bool auditDate) {
    static const char* const kOps[] = {"=", ">=", "<=", ">", "<", "<>", "like", "like", "like"};
    // An index outside 0 to 8 gives no condition.
    if (opIndex < 0 || opIndex > 8) return AnsiString();
    AnsiString literal;
    // Indices 6, 7 and 8 are the LIKE forms value%, %value and %value%, always quoted; the other
    // indices quote only when the column is not numeric or the value does not read as a number.
    if (opIndex == 6)
        literal = SqlLiteral(value + "%");
    else if (opIndex == 7)
        literal = SqlLiteral("%" + value);
    else if (opIndex == 8)
        literal = SqlLiteral("%" + value + "%");
    else
        literal = numeric ? NumberOrLiteral(value) : SqlLiteral(value);
    const AnsiString dot = alias.empty() ? AnsiString() : AnsiString(".");
    // An item of the extra select list is written bare, without the alias.
    if (fromSelectList) return Format("(%s %s %s)", {field, kOps[opIndex], literal});
    // Audit dates are compared on their first eight characters, so a YYYYMMDD value matches
    // regardless of the time part.
    if (auditDate)
        return Format("(SUBSTRING(%s%s%s ,1,8 ) %s %s)", {alias, dot, field, kOps[opIndex], literal});
    return Format("(%s%s%s %s %s)", {alias, dot, field, kOps[opIndex], literal});
}

AnsiString CombinedWhereText(const AnsiString& headWhere, const AnsiString& bodyWhere,
                             const TBodyLink& link) {
    // Without a body condition the head text is returned unchanged; with an empty head text the
    // sub-select stands alone.
    if (bodyWhere.empty()) return headWhere;
    AnsiString text;
    if (!headWhere.empty()) text = "(" + headWhere + ")" + " and ";
    AnsiString sub = " select count(*) FROM ";
    if (!link.Database.empty()) sub += link.Database + "..";
    sub += link.BodyTable + " " + link.BodyTable + link.AfterBodyTable + " where ";
    const std::vector<AnsiString> headKeys = SplitText(link.HeadKeys, ",");
    const std::vector<AnsiString> bodyKeys = SplitText(link.BodyKeys, ",");
    const AnsiString headDot = link.HeadAlias.empty() ? AnsiString() : AnsiString(".");
    const AnsiString bodyDot = link.BodyAlias.empty() ? AnsiString() : AnsiString(".");
    // Keys are paired by position, surplus keys on either side are ignored, and an empty head key
    // skips its pair; with aliases H and B and keys "K1" on both sides, this adds " (H.K1=B.K1)
    // and ".
    for (std::size_t i = 0; i < headKeys.size() && i < bodyKeys.size(); ++i) {
        if (Trim(headKeys[i]).empty()) continue;
        sub += Format(" (%s%s%s%s%s%s)", {link.HeadAlias, headDot, Trim(headKeys[i]), "=" + link.BodyAlias,
                                          bodyDot, Trim(bodyKeys[i])});
        sub += " and ";
    }
    // The body condition closes the chain of key pairs, each of which ends in " and ".
    sub += " ( " + bodyWhere + " ) ";
    // A head row passes when at least one linked body row meets the body condition.
    return text + " (" + sub + ") > 0 ";
}

AnsiString ItemFieldName(const AnsiString& item) {
    const std::size_t tab = item.find('\t');
    return Trim(tab == AnsiString::npos ? item : item.substr(tab + 1));
}

AnsiString SortOrderText(const std::vector<TSortItem>& items, const AnsiString& headAlias,
                         const AnsiString& selectList) {
    AnsiString order;
    for (const TSortItem& item : items) {
        const AnsiString field = ItemFieldName(item.Item);
        if (field.empty()) continue;
        // The head alias is prefixed unless the field belongs to the extra select list or the
        // alias is empty.
        if (!InSelectList(field, selectList) && !headAlias.empty()) order += headAlias + ".";
        order += field + (item.Descending ? " desc," : " asc,");
    }
    // The trailing comma goes; items "Name<TAB>NAME" ascending and "Qty<TAB>QTY" descending, with
    // alias H and QTY in the select list, give "H.NAME asc,QTY desc".
    if (!order.empty()) order.pop_back();
    return order;
}

// --- Scheme texts ------------------------------------------------------------------------------------------

AnsiString GridSchemeText(const AnsiString& topRow, const std::vector<TGridRow>& rows) {
    // The row limit and its mark are written even when no row follows, so the parser always finds
    // the mark.
    AnsiString text = topRow + kTopRowMark;
    for (const TGridRow& row : rows) {
        // A row with only an operator or logic is dropped.
        if (Trim(row.Field).empty() && Trim(row.Value).empty()) continue;
        // The cells go in the order field, operator, value, logic, one per CRLF line, which is the
        // order the parser reads them back.
        text += row.Field + "\r\n" + row.Operator + "\r\n" + row.Value + "\r\n" + row.Logic + kRowMark;
    }
    return text;
}

bool ParseGridSchemeText(const AnsiString& text, AnsiString& topRow, std::vector<TGridRow>& rows) {
    const std::size_t mark = text.find(kTopRowMark);
    // Without the mark the text is refused and both outputs are left untouched.
    if (mark == AnsiString::npos) return false;
    topRow = text.substr(0, mark);
    rows.clear();
    for (const AnsiString& part : SplitText(text.substr(mark + 1), AnsiString(1, kRowMark))) {
        // Only blanks are trimmed: the line breaks place the cells, and a row without a field keeps its
        // empty first line.
        if (Trim(part).empty()) continue;
        const std::vector<AnsiString> lines = SplitText(part, "\r\n");
        auto line = [&](std::size_t i) { return i < lines.size() ? Trim(lines[i]) : AnsiString(); };
        // Missing lines give empty cells, so a short row still yields four fields.
        rows.push_back({line(0), line(1), line(2), line(3)});
    }
    return true;
}

AnsiString AdvancedSchemeText(const TAdvancedScheme& scheme) {
    AnsiString sorts;
    for (const TSortItem& item : scheme.Sorts)
        sorts += item.Item + kRowMark + (item.Descending ? "1" : "0") + "\t";
    return scheme.TopRow + kTopRowMark + scheme.Memo1 + kPartMark + sorts + kPartMark +
           (scheme.Body ? "1" : "0") + kPartMark + scheme.Memo2;
}

bool ParseAdvancedSchemeText(const AnsiString& text, TAdvancedScheme& scheme) {
    const std::size_t mark = text.find(kTopRowMark);
    if (mark == AnsiString::npos) return false;
    const std::vector<AnsiString> parts = SplitText(text.substr(mark + 1), AnsiString(1, kPartMark));
    // Fewer than four parts fail before the scheme is reset, so a refused text leaves the caller's
    // scheme as it was.
    if (parts.size() < 4) return false;
    scheme = TAdvancedScheme();
    scheme.TopRow = text.substr(0, mark);
    scheme.Memo1 = parts[0];
    if (!Trim(parts[1]).empty()) {
        std::size_t at = 0;
        const AnsiString& sorts = parts[1];
        // The loop walks groups of item, mark 8, flag and TAB; an item without mark 8 fails the
        // whole parse, and the last flag may lack its TAB.
        while (at < sorts.size()) {
            const std::size_t itemEnd = sorts.find(kRowMark, at);
            if (itemEnd == AnsiString::npos) return false;
            std::size_t flagEnd = sorts.find('\t', itemEnd + 1);
            if (flagEnd == AnsiString::npos) flagEnd = sorts.size();
            const AnsiString item = Trim(sorts.substr(at, itemEnd - at));
            const AnsiString flag = sorts.substr(itemEnd + 1, flagEnd - itemEnd - 1);
            // Blank items are dropped, and any flag other than "1" means ascending.
            if (!item.empty()) scheme.Sorts.push_back({item, flag == "1"});
            at = flagEnd + 1;
        }
    }
    // Body filtering is on only for exactly "1".
    scheme.Body = parts[2] == "1";
    // A memo holding character 3 itself would have split into more parts: they belong to Memo2.
    AnsiString memo2 = parts[3];
    for (std::size_t i = 4; i < parts.size(); ++i)
        memo2 += AnsiString(1, kPartMark) + parts[i];
    scheme.Memo2 = memo2;
    return true;
}

}  // namespace qbe
