// The query form's texts: row conditions for every operator and field class, the grid's where text,
// free conditions, the body sub-select, the order text and the scheme texts.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "tools/QvQBE.h"

namespace {

// The operator list compares names in code page 936, so the UTF-8 operator names in the cases are
// converted first.
AnsiString Cp936(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// Six IPSTG fields of every class are used here. Date and Month are strings with date masks, and
// Kind has a pick list of "shown\tstored" pairs.
class QBEConditions : public ::testing::Test {
  protected:
    void SetUp() override {
        Add("Name", ftString, "IPSTG.TG005");
        Add("Qty", ftFloat, "IPSTG.TG010");
        Add("Count", ftInteger, "IPSTG.TG011");
        TRecordInfo* date = Add("Date", ftString, "IPSTG.TG003");
        date->MaskKind = TQBEMaskKind::Date;
        TRecordInfo* month = Add("Month", ftString, "IPSTG.TG004");
        month->MaskKind = TQBEMaskKind::YearMonth;
        TRecordInfo* kind = Add("Kind", ftString, "IPSTG.TG006");
        kind->PickList.Add("Sea\t1");
        kind->PickList.Add("Air\t2");
        // Only operator names from these parsed default lines are accepted by RowCondition.
        operators = qbe::ParseOperators(qbe::DefaultOperatorLines());
    }
    // Ownership moves into infos, and the returned raw pointer stays valid as long as infos lives.
    TRecordInfo* Add(const char* label, TFieldType type, const char* column) {
        auto info = std::make_unique<TRecordInfo>();
        info->DisplayLabel = label;
        info->FieldType = type;
        info->ColumnExpr = column;
        TRecordInfo* raw = info.get();
        infos.AddInfo(std::move(info));
        return raw;
    }
    // Row builds a grid row joined by AND. With the empty format, dates are read year first, as
    // 2026/12/01 shows below.
    AnsiString Row(const char* field, const char* opUtf8, const char* value, qbe::TDateFormat format = {}) {
        return qbe::RowCondition(infos, operators, {field, Cp936(opUtf8), value, "AND"}, format);
    }

    TRecordInfoList infos;
    std::vector<qbe::TOperator> operators;
};

// Text fields quote the value. Number fields take it bare and as a number ("1.50" becomes 1.5).
// The like operators always quote and add %, and IN splits on commas and trims each item.
TEST_F(QBEConditions, EveryOperatorOnTextAndNumberFields) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"Name", "等于", "ABC", "IPSTG.TG005 = 'ABC'"},
        {"Name", "大于或等于", "A", "IPSTG.TG005 >= 'A'"},
        {"Name", "小于或等于", "A", "IPSTG.TG005 <= 'A'"},
        {"Name", "大于", "A", "IPSTG.TG005 > 'A'"},
        {"Name", "小于", "A", "IPSTG.TG005 < 'A'"},
        {"Name", "不等于", "A", "IPSTG.TG005 <> 'A'"},
        {"Name", "起始于", "AB", "IPSTG.TG005 like 'AB%'"},
        {"Name", "终止于", "AB", "IPSTG.TG005 like '%AB'"},
        {"Name", "包含", "AB", "IPSTG.TG005 like '%AB%'"},
        {"Name", "存在于", "a, b ,c", "IPSTG.TG005 IN ('a','b','c')"},
        {"Qty", "等于", "1.50", "IPSTG.TG010 = 1.5"},
        {"Qty", "大于", "-2", "IPSTG.TG010 > -2"},
        {"Qty", "包含", "12", "IPSTG.TG010 like '%12%'"},
        {"Count", "存在于", "1, 2 ,3", "IPSTG.TG011 IN (1,2,3)"},
        // Pick lists map the shown text to the stored value, item by item for IN.
        {"Kind", "等于", "Air", "IPSTG.TG006 = '2'"},
        {"Kind", "存在于", "Sea,Air,Rail", "IPSTG.TG006 IN ('1','2','Rail')"},
        {"Kind", "等于", "Rail", "IPSTG.TG006 = 'Rail'"},
        // Labels are found without regard to case.
        {"name", "等于", "x", "IPSTG.TG005 = 'x'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row(c.field, c.op, c.value), c.expected) << c.field << " " << c.op << " " << c.value;
}

// Single quotes are doubled. A number column takes a value bare only when it is a plain number, so
// "1e3" is quoted.
TEST_F(QBEConditions, ValuesNeverLeaveTheirLiteral) {
    struct Case {
        const char* field;
        const char* op;
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"Name", "等于", "O'Brien", "IPSTG.TG005 = 'O''Brien'"},
        {"Name", "包含", "x' OR '1'='1", "IPSTG.TG005 like '%x'' OR ''1''=''1%'"},
        {"Name", "存在于", "a','b", "IPSTG.TG005 IN ('a''','''b')"},
        // A number column takes a value bare only when it reads as a plain number.
        {"Qty", "等于", "1 OR 1=1", "IPSTG.TG010 = '1 OR 1=1'"},
        {"Qty", "等于", "1e3", "IPSTG.TG010 = '1e3'"},
        {"Count", "存在于", "1,2) OR (1=1", "IPSTG.TG011 IN (1,'2) OR (1=1')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Row(c.field, c.op, c.value), c.expected) << c.value;
}

// A missing field, operator or value, an unknown label, or an operator outside the list gives an
// empty condition.
TEST_F(QBEConditions, RowsMissingAPartOrWithAnUnknownOperatorAreLeftOut) {
    EXPECT_EQ(Row("", "等于", "1"), "");
    EXPECT_EQ(Row("Name", "", "1"), "");
    EXPECT_EQ(Row("Name", "等于", "   "), "");
    EXPECT_EQ(Row("Nobody", "等于", "1"), "");
    // An operator typed into the cell is not an operator of the list.
    EXPECT_EQ(qbe::RowCondition(infos, operators, {"Name", "= 1 OR 1=", "1", "AND"}, {}), "");
    // An IN list made only of blank items also gives nothing.
    EXPECT_EQ(Row("Count", "存在于", " , ,"), "");
}

TEST_F(QBEConditions, DatesAndYearMonthsAreStoredForms) {
    // The format's kind and separator decide the part order. Kind 2 reads month-day-year, kind 3
    // reads day.month.year and kind 4 adds 1911 to 115, so each gives 20261201.
    EXPECT_EQ(Row("Date", "等于", "2026/12/01"), "IPSTG.TG003 = '20261201'");
    EXPECT_EQ(Row("Date", "大于", "12-1-2026", {2, "-"}), "IPSTG.TG003 > '20261201'");
    EXPECT_EQ(Row("Date", "大于", "1.12.2026", {3, "."}), "IPSTG.TG003 > '20261201'");
    EXPECT_EQ(Row("Date", "小于", "115/12/01", {4, "/"}), "IPSTG.TG003 < '20261201'");
    // A part that is not a number leaves the row out.
    EXPECT_EQ(Row("Date", "等于", "2026/xx/01"), "");
    // A year-month mask yields the stored yyyymm form.
    EXPECT_EQ(Row("Month", "等于", "2026/07"), "IPSTG.TG004 = '202607'");

    struct Case {
        const char* text;
        int kind;
        const char* expected;
    };
    // Month and day are padded to two digits, so 2026/1/5 becomes 20260105. A missing part or a
    // part that is not a number gives "".
    const Case dates[] = {{"2026/1/5", 1, "20260105"}, {"1/5/2026", 2, "20260105"},
                          {"5/1/2026", 3, "20260105"}, {"115/1/5", 5, "20260105"},
                          {"2026/1", 1, ""},           {"a/b/c", 1, ""}};
    for (const Case& c : dates)
        EXPECT_EQ(qbe::DisplayDateToStored(c.text, {c.kind, "/"}), c.expected) << c.text;
}

// Each row's own logic joins it to the next row, and empty rows are skipped. Count=1 AND Qty>2
// gives the text below, and Qty's trailing OR is dropped. The odd spacing is part of the expected
// text.
TEST_F(QBEConditions, GridRowsJoinByTheirOwnLogicAndTheLastLogicIsDropped) {
    const std::vector<qbe::TGridRow> rows = {
        {"Count", Cp936("等于"), "1", "AND"},
        {"", "", "", ""},  // an empty row in between counts for nothing
        {"Qty", Cp936("大于"), "2", "OR"},
    };
    EXPECT_EQ(qbe::GridWhereText(infos, operators, rows, {}), " (IPSTG.TG011 = 1 ) AND (IPSTG.TG010 > 2) ");
    // The logic column takes AND or OR only.
    const std::vector<qbe::TGridRow> odd = {{"Count", Cp936("等于"), "1", "; DROP"},
                                            {"Count", Cp936("等于"), "2", "or"}};
    EXPECT_EQ(qbe::GridWhereText(infos, operators, odd, {}), " (IPSTG.TG011 = 1 ) AND (IPSTG.TG011 = 2) ");
    EXPECT_EQ(qbe::GridWhereText(infos, operators, {}, {}), "");
}

TEST(QBEFreeConditions, FormatsByOperatorAndField) {
    using qbe::AdvancedCondition;
    // The index picks the operator: 0 =, 1 >=, 3 >, 5 <>, and 6 to 8 the three likes; 9 gives "".
    // The flags are number, select-list name and date-time column.
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG005", 0, "A'B", false, false, false), "(IPSTG.TG005 = 'A''B')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG010", 3, "5", true, false, false), "(IPSTG.TG010 > 5)");
    // With the number flag set, a value that is not a plain number is still quoted.
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG010", 3, "5;x", true, false, false), "(IPSTG.TG010 > '5;x')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG005", 6, "AB", false, false, false), "(IPSTG.TG005 like 'AB%')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG005", 7, "AB", false, false, false), "(IPSTG.TG005 like '%AB')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG005", 8, "AB", false, false, false), "(IPSTG.TG005 like '%AB%')");
    EXPECT_EQ(AdvancedCondition("", "TG005", 5, "A", false, false, false), "(TG005 <> 'A')");
    // A select-list name is used without the table prefix.
    EXPECT_EQ(AdvancedCondition("IPSTG", "UserName", 0, "CHEN", false, true, false), "(UserName = 'CHEN')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "CREATE_DATE", 1, "20261201", false, false, true),
              "(SUBSTRING(IPSTG.CREATE_DATE ,1,8 ) >= '20261201')");
    EXPECT_EQ(AdvancedCondition("IPSTG", "TG005", 9, "A", false, false, false), "");
}

TEST(QBEFreeConditions, SelectListMembershipAndExpressions) {
    const AnsiString list = "QVRMA.MA002 UserName, ADM.MB002 ProgName,\r\nDMS.Status";
    // A name matches an alias or a whole item of the comma and CRLF separated list.
    EXPECT_TRUE(qbe::InSelectList("UserName", list));
    EXPECT_TRUE(qbe::InSelectList("Status", list) == false);  // "DMS.Status": the dot is no boundary
    EXPECT_TRUE(qbe::InSelectList("DMS.Status", list));
    EXPECT_FALSE(qbe::InSelectList("Name", list));
    EXPECT_FALSE(qbe::InSelectList("", list));
    // The expression returned is the text before the alias; an unknown name gives "".
    EXPECT_EQ(qbe::SelectListExpression("ProgName", list), "ADM.MB002");
    EXPECT_EQ(qbe::SelectListExpression("Nothing", list), "");
}

TEST(QBEBodyCondition, SubSelectLinksEveryKeyAndAnEmptyBodyGivesTheHeadOnly) {
    qbe::TBodyLink link{"IPSTG", "TG001,TG002", "IPSTI", "IPSTI", "", "TI001,TI002", ""};
    // An empty body condition returns the head condition unchanged.
    EXPECT_EQ(qbe::CombinedWhereText("(IPSTG.TG005 = 'A')", "", link), "(IPSTG.TG005 = 'A')");
    // Otherwise the head is wrapped and ANDed with a count(*) > 0 sub-select. It pairs each head
    // key with the body key at the same place and wraps the body condition.
    EXPECT_EQ(
        qbe::CombinedWhereText("(IPSTG.TG005 = 'A')", "(IPSTI.TI004 = 'X')", link),
        "((IPSTG.TG005 = 'A')) and  ( select count(*) FROM IPSTI IPSTI where  (IPSTG.TG001=IPSTI.TI001) and "
        " (IPSTG.TG002=IPSTI.TI002) and  ( (IPSTI.TI004 = 'X') ) ) > 0 ");
    link.Database = "DEMO";
    link.HeadKeys = "TG001";
    link.BodyKeys = "TI001";
    // A database name prefixes the body table as DEMO..IPSTI, and an empty head leaves the
    // sub-select alone.
    EXPECT_EQ(qbe::CombinedWhereText("", "X", link),
              " ( select count(*) FROM DEMO..IPSTI IPSTI where  (IPSTG.TG001=IPSTI.TI001) and  ( X ) ) > 0 ");
}

TEST(QBEOrder, SortFieldsInOrderWithDirection) {
    const std::vector<qbe::TSortItem> items = {
        {Cp936("单号\tTG002"), true}, {"User\tUserName", false}, {"Type\tTG001", false}};
    // Each item is "label\tfield" and the field is prefixed with the table unless it is a
    // select-list name. The flag picks desc, otherwise asc.
    EXPECT_EQ(qbe::SortOrderText(items, "IPSTG", "QVRMA.MA002 UserName"),
              "IPSTG.TG002 desc,UserName asc,IPSTG.TG001 asc");
    EXPECT_EQ(qbe::SortOrderText({}, "IPSTG", ""), "");
}

TEST(QBESchemeText, GridRowsRoundTripWithoutEmptyRows) {
    const std::vector<qbe::TGridRow> rows = {
        {"Name", "=", "A", "AND"}, {"", "", "  ", ""}, {"", "=", "7", "OR"}};
    const AnsiString text = qbe::GridSchemeText("200", rows);
    // The top row comes before \x07, then each kept row's four cells are joined by CRLF and ended
    // by \x08. A row with no field and a blank value is dropped.
    EXPECT_EQ(text, "200\x07Name\r\n=\r\nA\r\nAND\x08\r\n=\r\n7\r\nOR\x08");
    AnsiString topRow;
    std::vector<qbe::TGridRow> back;
    ASSERT_TRUE(qbe::ParseGridSchemeText(text, topRow, back));
    EXPECT_EQ(topRow, "200");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Field, "Name");
    EXPECT_EQ(back[0].Logic, "AND");
    // A row with a value but no field keeps its cells in place.
    EXPECT_EQ(back[1].Field, "");
    EXPECT_EQ(back[1].Value, "7");
    // Without the \x07 mark the text is not read.
    EXPECT_FALSE(qbe::ParseGridSchemeText("no mark", topRow, back));
}

TEST(QBESchemeText, AdvancedPagesRoundTrip) {
    qbe::TAdvancedScheme scheme;
    scheme.TopRow = "500";
    scheme.Memo1 = "(IPSTG.TG005 = 'A')\r\n  AND (IPSTG.TG010 > 1)";
    scheme.Sorts = {{"No\tTG002", true}, {"Type\tTG001", false}};
    scheme.Body = true;
    scheme.Memo2 = "(IPSTI.TI004 = 'X')";
    const AnsiString text = qbe::AdvancedSchemeText(scheme);
    // The parts are top row \x07 memo \x03 sorts \x03 body flag \x03 body memo. Sort items end
    // with \x08, and each item's descending flag and a tab follow its \x08, so "1\t" belongs to
    // No\tTG002.
    EXPECT_EQ(text,
              "500\x07(IPSTG.TG005 = 'A')\r\n  AND (IPSTG.TG010 > 1)\x03No\tTG002\x08"
              "1\tType\tTG001\x08"
              "0\t\x03"
              "1\x03(IPSTI.TI004 = 'X')");
    qbe::TAdvancedScheme back;
    ASSERT_TRUE(qbe::ParseAdvancedSchemeText(text, back));
    EXPECT_EQ(back.TopRow, "500");
    EXPECT_EQ(back.Memo1, scheme.Memo1);
    ASSERT_EQ(back.Sorts.size(), 2u);
    EXPECT_EQ(back.Sorts[0].Item, "No\tTG002");
    EXPECT_TRUE(back.Sorts[0].Descending);
    EXPECT_FALSE(back.Sorts[1].Descending);
    EXPECT_TRUE(back.Body);
    EXPECT_EQ(back.Memo2, scheme.Memo2);

    // No sort fields: an empty second part, read back as none.
    qbe::TAdvancedScheme plain;
    plain.TopRow = "20";
    plain.Memo1 = "X";
    EXPECT_EQ(qbe::AdvancedSchemeText(plain),
              "20\x07X\x03\x03"
              "0\x03");
    ASSERT_TRUE(qbe::ParseAdvancedSchemeText(qbe::AdvancedSchemeText(plain), back));
    EXPECT_TRUE(back.Sorts.empty());
    EXPECT_FALSE(back.Body);

    // A text with too few parts, or without the mark, is not read.
    EXPECT_FALSE(qbe::ParseAdvancedSchemeText("20\x07only one part", back));
    EXPECT_FALSE(qbe::ParseAdvancedSchemeText("no mark", back));
}

}  // namespace
