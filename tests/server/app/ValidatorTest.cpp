// The host services' back ends on the server: code checks from the check definitions, the catalogue,
// the system parameters and the proposed document number.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Fixture for the validation members. Each test runs against every backend named in
// INSTANTIATE_DB_BACKENDS, with the server as server_.
class ValidatorTest : public AppServerTest {
  protected:
    // "CheckValue" or "QueryData": found, and row receives the answer.
    bool Check(const char* member, const char* table, const char* kind, const Variant& keys, Variant& row) {
        // Arguments in the order the members take them: table, kind, company, keys, and an empty
        // slot at index 4 for the output.
        std::vector<Variant> args = {Variant(table), Variant(kind), Variant("DEMO"), keys, Variant()};
        // ExecRef hands the vector over by reference, so after the call args[4] holds what the
        // server wrote, and the return value says whether anything was found.
        const bool found = server_.ExecRef(member, args).AsBoolean();
        row = args[4];
        return found;
    }
};

TEST_P(ValidatorTest, CheckValueAnswersTheFirstRowByPosition) {
    const struct {
        const char* table;
        const char* kind;
        Variant keys;
        bool found;
        // A negative element means the case expects no row, and the empty row is checked instead
        // of a value.
        int element;        // -1: no row
        const char* value;  // UTF-8
    } cases[] = {
        {"PURMA", "01", VarArrayOf({Variant("S001")}), true, 0, "远航电子"},
        {"PURMA", "01", Variant("S003"), true, 12, "2"},  // one key without an array; state suspended
        {"PURMA", "01", VarArrayOf({Variant("S999")}), false, -1, ""},
        {"CMSMQ", "01", VarArrayOf({Variant("3301"), Variant("A2"), Variant("CHEN")}), true, 2, "2"},
        {"CMSMQ", "01", VarArrayOf({Variant("3301"), Variant("A2"), Variant("SUN")}), false, -1, ""},
        {"ADMMB", "06", VarArrayOf({Variant("ZTRQ31"), Variant("DEMO")}), true, 9,
         "Import Customs Declaration"},
        {"CMSMB", "02", VarArrayOf({Variant("20261205")}), true, 0, "F01"},
        {"IPSTG", "01", VarArrayOf({Variant("3301"), Variant("20261100001")}), true, 1, "20261100001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + c.kind);
        Variant row;
        // The found flag is checked for every case, including those with no row.
        EXPECT_EQ(Check("CheckValue", c.table, c.kind, c.keys, row), c.found);
        if (c.element < 0) {
            // When nothing is found, the output slot stays an empty Variant rather than an empty
            // array.
            EXPECT_TRUE(row.IsEmpty());
            continue;
        }
        ASSERT_TRUE(VarIsArray(row));
        // The row is zero-based, so element 12 is the thirteenth column. For S003 that column
        // holds "2", its suspended state.
        EXPECT_EQ(VarArrayLowBound(row, 1), 0);
        // Cp936 turns the UTF-8 expectation into the code page 936 text the server answers with.
        EXPECT_EQ(VarToStr(row[c.element]), Cp936(c.value));
    }
}

// QueryData fills the slot with an array of rows, each row an array of columns.
TEST_P(ValidatorTest, QueryDataAnswersEveryRow) {
    Variant rows;
    ASSERT_TRUE(Check("QueryData", "NUMFD", "01", Variant("IPSTH"), rows));
    // IPSTH has exactly one row (high bound 0), and IPSTI has twelve (high bound 11).
    ASSERT_EQ(VarArrayHighBound(rows, 1), 0);
    EXPECT_EQ(VarToStr(rows[0][0]), "TH005");
    EXPECT_EQ(rows[0][1].AsInteger(), 16);
    EXPECT_EQ(rows[0][2].AsInteger(), 2);
    ASSERT_TRUE(Check("QueryData", "NUMFD", "01", Variant("IPSTI"), rows));
    EXPECT_EQ(VarArrayHighBound(rows, 1), 11);
    // An unknown table is not found, and no exception is thrown.
    EXPECT_FALSE(Check("QueryData", "NUMFD", "01", Variant("NOTABLE"), rows));
}

TEST_P(ValidatorTest, AnUndefinedCheckOrMissingKeyIsAnError) {
    Variant row;
    // An undefined table and kind throws the general server error. One key for CMSNA "01" is
    // refused as a bad request.
    EXPECT_THROW(Check("CheckValue", "NOPE", "01", Variant("X"), row), EAppServerError);
    EXPECT_THROW(Check("CheckValue", "CMSNA", "01", VarArrayOf({Variant("1")}), row), EBadRequest);
}

TEST_P(ValidatorTest, MessagesComeInTheUsersLanguage) {
    // With no language argument, the server-level call answers in the language whose text is in
    // code page 936.
    EXPECT_EQ(server_.Exec("GetMessage", {Variant("E"), Variant("000001")}).AsString(),
              Cp936("%s 不存在，请重新输入！"));
    // A third argument names the language explicitly.
    EXPECT_EQ(server_.Exec("GetMessage", {Variant("E"), Variant("000001"), Variant("ENG")}).AsString(),
              "%s does not exist. Please enter it again.");
    // A signed-in user gets the text of their own language. The kind "e" matches "E", so the kind
    // is compared without case.
    Variant lin = SignedIn("LIN");
    EXPECT_EQ(lin.Exec("GetMessage", {Variant("e"), Variant("000001")}).AsString(),
              Cp936("%s 不存在，請重新輸入！"));
    // An unknown code answers an empty string, not an exception, while a kind of two letters is
    // refused.
    EXPECT_EQ(server_.Exec("GetMessage", {Variant("E"), Variant("999999")}).AsString(), "");
    EXPECT_THROW(server_.Exec("GetMessage", {Variant("EE"), Variant("000001")}), EBadRequest);
}

TEST_P(ValidatorTest, SysInfoIsTwoRowsOfNamesAndValues) {
    const Variant info = server_.Exec("GetSysInfo", {Variant("DEMO")});
    // The answer has two dimensions: the first has index 0 for names and 1 for values, and the
    // second runs over the parameters.
    ASSERT_EQ(VarArrayDimCount(info), 2);
    EXPECT_EQ(VarArrayLowBound(info, 1), 0);
    EXPECT_EQ(VarArrayHighBound(info, 1), 1);
    // The parameter count is the high bound of the second dimension plus one, since it starts at
    // 0.
    const int n = VarArrayHighBound(info, 2) + 1;
    // Twenty parameters, two of them with a text in another language (PARAM.LANG).
    EXPECT_EQ(n, 22);
    int found = 0;
    for (int i = 0; i < n; ++i) {
        // GetElement takes one index per dimension: {0, i} is the name of parameter i, and {1, i}
        // is its value.
        const AnsiString name = VarToStr(info.GetElement({0, i}));
        if (name == "SYS011") {
            EXPECT_EQ(VarToStr(info.GetElement({1, i})), "202611");
            ++found;
        } else if (name == "QVR002.ENG") {
            EXPECT_EQ(VarToStr(info.GetElement({1, i})), "Demo Company");
            ++found;
        }
    }
    // Both parameters must have been seen, so a missing name fails here rather than passing
    // silently.
    EXPECT_EQ(found, 2);
    // Any company other than DEMO is refused.
    EXPECT_THROW(server_.Exec("GetSysInfo", {Variant("OTHER")}), EBadRequest);
}

TEST_P(ValidatorTest, QueryMaxSeqProposesTheNextNumberWithoutTakingIt) {
    auto propose = [&](const char* type, const char* date, AnsiString& number) {
        // Argument order: numbered field, key fields, key values (document type and an empty
        // serial), date, program, company, and an output slot at index 6 that the server fills.
        std::vector<Variant> args = {
            Variant("TG002"), Variant("TG001,TG002"), VarArrayOf({Variant(type), Variant("")}),
            Variant(date),    Variant("ZTRQ31"),      Variant("DEMO"),
            Variant()};
        const bool given = server_.ExecRef("QueryMaxSeq", args).AsBoolean();
        number = VarToStr(args[6]);
        return given;
    };
    AnsiString number;
    // A date with slashes is accepted as well as the form "20261205".
    ASSERT_TRUE(propose("3301", "2026/12/05", number));
    EXPECT_EQ(number, "20261200002");
    // Proposing does not advance the counter, so the same number comes back.
    ASSERT_TRUE(propose("3301", "20261205", number));  // asking again takes nothing
    EXPECT_EQ(number, "20261200002");
    ASSERT_TRUE(propose("3301", "20270105", number));  // a new month starts at 1
    EXPECT_EQ(number, "20270100001");
    // A document stored with a number beyond the counter is skipped.
    Db().Execute("INSERT INTO IPSTG (TG001, TG002, TG003) VALUES ('3301', '20261200007', '20261205')");
    ASSERT_TRUE(propose("3301", "", number));  // no date: today
    EXPECT_EQ(number, "20261200008");
    EXPECT_FALSE(propose("3302", "20261205", number));  // manually numbered
    // An unknown document type throws, and a date in "05.12.26" form is refused as a bad request.
    EXPECT_THROW(propose("9999", "20261205", number), EAppServerError);
    EXPECT_THROW(propose("3301", "05.12.26", number), EBadRequest);
}

INSTANTIATE_DB_BACKENDS(ValidatorTest);

}  // namespace
