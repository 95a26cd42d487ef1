// The named server functions relayed through "GETCOUNTER", on both backends.
#include <gtest/gtest.h>

#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

class ServerFunctionsTest : public AppServerTest {
  protected:
    // Wraps the arguments SimpleSql takes as a four-element array: the statement, a
    // comma-separated field list, then "DEMO" and "N", which are the same in every call here. The
    // field list decides which columns each returned row holds and in what order, as the second
    // query of the next test shows.
    Variant SimpleSql(const char* sql, const char* fields) {
        return Counter("SimpleSql",
                       VarArrayOf({Variant(sql), Variant(fields), Variant("DEMO"), Variant("N")}));
    }
    // TransactionSQL takes a two-element array: the array of statements and an empty string. An
    // empty initializer list sends an empty statement array, which one test uses to check that the
    // session still accepts a transaction.
    Variant Transaction(std::initializer_list<Variant> statements) {
        return Counter("TransactionSQL", VarArrayOf({VarArrayOf(statements), Variant("")}));
    }
    // Three attached files: two of company DEMO's declarations, one of another company's.
    void AddAttachments() {
        // The rows differ only in COMPANYID and KEYVALUES. A delete scoped to one company and one
        // key can then be checked to remove exactly one row, leaving the OTHER row and the second
        // DEMO key in place.
        Db().ExecuteScript(
            "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, FILENO, FILENAME, FILESIZE, CONTENT) VALUES "
            "('ZTRQ31', 'DEMO', '3301||20261100001', 1, 'a.pdf', 0, ''), "
            "('ZTRQ31', 'DEMO', '3301||20261200001', 1, 'b.pdf', 0, ''), "
            "('ZTRQ31', 'OTHER', '3301||20261100001', 1, 'c.pdf', 0, '')");
    }
};

TEST_P(ServerFunctionsTest, SimpleSqlRunsTheClientsQueries) {
    // The currency digits query, with TOP and the $$ prefix.
    Variant rows =
        SimpleSql("select top 1 MF001,MF003,MF004,MF005,MF006 from $$CMSMF CMSMF where MF001='USD'",
                  "MF001,MF003,MF004,MF005,MF006");
    // The answer is a two-dimensional array; a high bound of 0 on dimension 1 means exactly one
    // row, as TOP 1 asks.
    ASSERT_TRUE(VarIsArray(rows));
    ASSERT_EQ(VarArrayHighBound(rows, 1), 0);
    EXPECT_EQ(VarToStr(rows[0][0]), "USD");
    // Index 2 is MF004, the third name in the field list, and not the third column of the SELECT.
    EXPECT_EQ(rows[0][2].AsInteger(), 2);
    // The program name lookup; the database..table form; columns in the field list's order.
    rows = SimpleSql("SELECT MB002,MB011,MB012,MB013 FROM DEMO..ADMMB WHERE MB001='ZTRQ31'", "MB011,MB002");
    // The field list "MB011,MB002" reverses the SELECT's order, so column 0 holds MB011 and column
    // 1 holds MB002.
    EXPECT_EQ(VarToStr(rows[0][0]), "Import Customs Declaration");
    EXPECT_EQ(VarToStr(rows[0][1]), Cp936("进口报关单维护"));
    // Chinese text in the statement reaches the database intact.
    rows = SimpleSql(Cp936("SELECT MF001 FROM CMSMF WHERE MF002 = '美元'").c_str(), "MF001");
    EXPECT_EQ(VarToStr(rows[0][0]), "USD");
    // No row: Empty.
    EXPECT_TRUE(SimpleSql("SELECT MF001 FROM CMSMF WHERE MF001 = 'XXX'", "MF001").IsEmpty());
    // A field the query does not return.
    EXPECT_THROW(SimpleSql("SELECT MF001 FROM CMSMF", "MF001,MF999"), EBadRequest);
}

// Each statement either writes outright or hides a write: a second statement after a semicolon,
// SELECT INTO, or a data-changing WITH. Each must raise ESqlRefused whose message contains
// "read-only". Any other exception type escapes the try block and fails the test.
TEST_P(ServerFunctionsTest, SimpleSqlThatTriesToWriteIsRefusedAndWritesNothing) {
    const char* writes[] = {
        "DELETE FROM IPSTH",
        "SELECT TG001 FROM IPSTG; DELETE FROM IPSTH",
        "UPDATE IPSTH SET TH005 = 0",
        "SELECT * INTO IPSTH_COPY FROM IPSTH",
        "WITH D AS (DELETE FROM IPSTH RETURNING *) SELECT * FROM D",
        "DROP TABLE IPSTH",
    };
    for (const char* sql : writes) {
        try {
            SimpleSql(sql, "");
            // This line is reached only when SimpleSql returned normally, which means the
            // statement ran.
            ADD_FAILURE() << "ran: " << sql;
        } catch (const ESqlRefused& e) {
            EXPECT_NE(e.Message().find("read-only"), std::string::npos) << e.Message();
        }
    }
    // The seeded IPSTH holds 3 rows and none has TH005 = 0, so these two counts show that no
    // DELETE or UPDATE took effect, even in part.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH"), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH WHERE TH005 = 0"), 0);
    // The session goes on working (read-only mode was left).
    Transaction({});
    SimpleSql("SELECT TG001 FROM IPSTG", "TG001");
    Counter("SetUserDefine",
            VarArrayOf({Variant("DEMO"), Variant("CHEN"), Variant("ZTRQ31"), Variant("A/B"), Variant("1")}));
}

TEST_P(ServerFunctionsTest, TransactionSqlRunsAcceptedWritesInOneTransaction) {
    AddAttachments();
    // Stray spaces and mixed-case column names are accepted. An accepted transaction answers with
    // an empty string.
    const char* deleteA =
        " DELETE FROM ATTACH  WHERE Parent = 'ZTRQ31'        AND CompanyID = 'DEMO'        AND KeyValues = "
        "'3301||20261100001' ";
    EXPECT_EQ(Transaction({Variant(deleteA)}).AsString(), "");
    // The count falls from 3 to 2 and the OTHER row remains, so the WHERE clause kept the delete
    // to one company and key.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH WHERE COMPANYID = 'OTHER'"), 1);
    // One refused statement among accepted ones: nothing is written.
    const char* deleteB =
        "DELETE FROM ATTACH WHERE Parent = 'ZTRQ31' AND CompanyID = 'DEMO' AND KeyValues = "
        "'3301||20261200001'";
    // deleteB on its own would be accepted. Pairing it with a delete on IPSTH, or on another
    // company's attachment, makes the whole call raise ESqlRefused.
    EXPECT_THROW(Transaction({Variant(deleteB), Variant("DELETE FROM IPSTH WHERE TH001 = '3301'")}),
                 ESqlRefused);
    EXPECT_THROW(
        Transaction({Variant(deleteB), Variant("DELETE FROM ATTACH WHERE Parent = 'ZTRQ31' AND CompanyID = "
                                               "'OTHER' AND KeyValues = '3301||20261100001'")}),
        ESqlRefused);
    // There are still 2 attachments and 3 IPSTH rows, so deleteB was not applied even though it
    // came before the refused statement.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM IPSTH"), 3);
}

TEST_P(ServerFunctionsTest, UserSettingsAreTheUsersOwn) {
    // GetUserDefine takes company, user, program and section, and answers with the section's XML
    // or "" when nothing is stored.
    auto get = [&](const char* program, const char* section) {
        return Counter("GetUserDefine",
                       VarArrayOf({Variant("DEMO"), Variant("CHEN"), Variant(program), Variant(section)}))
            .AsString();
    };
    // SetUserDefine takes a path of the form section/element and a value; it answers "" on
    // success.
    auto set = [&](const char* program, const char* path, const char* value) {
        return Counter("SetUserDefine", VarArrayOf({Variant("DEMO"), Variant("CHEN"), Variant(program),
                                                    Variant(path), Variant(value)}))
            .AsString();
    };
    // Seeded: InputSettings001 under the all-programs mask, InputSettings003 under the program.
    EXPECT_EQ(get("ZTRQ31", "InputSettings001"),
              "<InputSettings001><IsFocusPageOne>True</IsFocusPageOne></InputSettings001>");
    EXPECT_EQ(get("ZTRQ31", "InputSettings003"),
              "<InputSettings003><IsColorManage>True</IsColorManage></InputSettings003>");
    EXPECT_EQ(get("ZTRQ31", "InputSettings004"), "");
    // The program's setting wins over the mask's.
    EXPECT_EQ(set("ZTRQ31", "InputSettings001/IsFocusPageOne", "False"), "");
    EXPECT_EQ(get("ZTRQ31", "InputSettings001"),
              "<InputSettings001><IsFocusPageOne>False</IsFocusPageOne></InputSettings001>");
    EXPECT_EQ(get("ZTRQ32", "InputSettings001"),
              "<InputSettings001><IsFocusPageOne>True</IsFocusPageOne></InputSettings001>");
    // The number settings document stored under "." is read by its root's name; replaced when set again.
    const char* doc =
        "<NumberFieldsSetting Enabled=\"True\">  "
        "<QuantityFieldAutoZero>False</QuantityFieldAutoZero></NumberFieldsSetting>";
    // The document is set twice under path "."; the count below finds one row, so the second call
    // replaced the first instead of adding a row.
    EXPECT_EQ(set("********************", ".", "<NumberFieldsSetting/>"), "");
    EXPECT_EQ(set("********************", ".", doc), "");
    // The document is read back under ZTRQ31 by its root element's name and must match exactly,
    // including the two spaces inside it.
    EXPECT_EQ(get("ZTRQ31", "NumberFieldsSetting"), doc);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SYS_USERDEFINE WHERE SETTING_PATH = '.'"), 1);
    // Another user's settings can be neither read nor written.
    EXPECT_THROW(Counter("GetUserDefine",
                         VarArrayOf({Variant("DEMO"), Variant("LIN"), Variant("ZTRQ31"), Variant("X")})),
                 EBadRequest);
    EXPECT_THROW(Counter("SetUserDefine", VarArrayOf({Variant("DEMO"), Variant("LIN"), Variant("ZTRQ31"),
                                                      Variant("X/Y"), Variant("1")})),
                 EBadRequest);
}

TEST_P(ServerFunctionsTest, ExchangeRateCalendarAndUnitConvert) {
    auto rate = [&](const char* currency, const char* kind, const char* date) {
        return Counter("ExchangeRate", VarArrayOf({Variant(currency), Variant(kind), Variant(date)}))
            .AsFloat();
    };
    // The W rate differs between 20261130 and 20261205, so the rate in force depends on the date.
    // Kind B has a rate of its own, and the slashed date form is accepted.
    EXPECT_DOUBLE_EQ(rate("USD", "W", "20261130"), 7.1);
    EXPECT_DOUBLE_EQ(rate("USD", "W", "20261205"), 7.08);
    EXPECT_DOUBLE_EQ(rate("USD", "B", "2026/12/05"), 7.065);
    EXPECT_DOUBLE_EQ(rate("USD", "W", ""), 7.08);                 // today
    // A date before any stored rate raises EAppServerError, while an unknown currency or kind
    // raises EBadRequest.
    EXPECT_THROW(rate("USD", "W", "20261001"), EAppServerError);  // no rate yet
    EXPECT_THROW(rate("XXX", "W", "20261205"), EBadRequest);
    EXPECT_THROW(rate("USD", "Q", "20261205"), EBadRequest);

    // Calendar takes a kind, a yyyymmdd date, a direction of +1 or -1, and "F01".
    auto calendar = [&](const char* kind, const char* date, int direction) {
        return Counter("Calendar",
                       VarArrayOf({Variant(kind), Variant(date), Variant(direction), Variant("F01")}))
            .AsString();
    };
    EXPECT_EQ(calendar("2", "20261205", 1), "20261207");   // Saturday -> Monday
    EXPECT_EQ(calendar("2", "20261206", -1), "20261204");  // Sunday -> Friday before
    EXPECT_EQ(calendar("2", "20270217", 1), "20270217");   // a Wednesday stays
    // Kind "1" leaves the Saturday as it is, while kind "2" moves it. Month 13, day 32 is not a
    // date and raises EBadRequest.
    EXPECT_EQ(calendar("1", "20261205", 1), "20261205");
    EXPECT_THROW(calendar("2", "20261332", 1), EBadRequest);

    // With five arguments UnitConvert answers with an array whose first element is the converted
    // quantity.
    auto convert = [&](const char* item, double quantity, const char* from, const char* to) {
        const Variant answer =
            Counter("UnitConvert",
                    VarArrayOf({Variant(item), Variant(quantity), Variant(from), Variant(to), Variant("")}));
        return answer[0].AsFloat();
    };
    // For M0001, 1 CTN = 2000 PCS, so 100000 / 2000 = 50 and 50 * 2000 = 100000. For M0005 the
    // ratio is 1000, so 20000 KG gives 20 TON.
    EXPECT_DOUBLE_EQ(convert("M0001", 100000, "PCS", "CTN"), 50);
    EXPECT_DOUBLE_EQ(convert("M0001", 50, "CTN", "PCS"), 100000);
    EXPECT_DOUBLE_EQ(convert("M0005", 20000, "KG", "TON"), 20);
    // Converting a unit to itself returns the quantity even for M0003, which has no PCS-to-CTN
    // factor (EAppServerError). An unknown item raises EBadRequest.
    EXPECT_DOUBLE_EQ(convert("M0003", 7, "PCS", "PCS"), 7);
    EXPECT_THROW(convert("M0003", 7, "PCS", "CTN"), EAppServerError);
    EXPECT_THROW(convert("M9999", 7, "PCS", "CTN"), EBadRequest);
}

TEST_P(ServerFunctionsTest, QuantityAndTaxFunctionsOfTheSearchWindow) {
    auto number = [&](const char* name, std::initializer_list<Variant> values) {
        const Variant answer = Counter(name, VarArrayOf(values));
        // Some of these functions answer with an array and others with a scalar, so an array
        // answer is read through its first element.
        return VarIsArray(answer) ? answer[0].AsFloat() : answer.AsFloat();
    };
    // Prices: kind 1 includes the tax, kind 2 excludes it, other kinds are untaxed.
    EXPECT_DOUBLE_EQ(number("ChangeTax", {117.0, "N", "1", "RMB", 0.17}), 100);
    EXPECT_DOUBLE_EQ(number("ChangeTax", {100.0, "Y", "1", "RMB", 0.17}), 100);
    EXPECT_DOUBLE_EQ(number("ChangeTax", {100.0, "Y", "2", "RMB", 0.17}), 117);
    EXPECT_DOUBLE_EQ(number("ChangeTax", {100.0, "N", "2", "RMB", 0.17}), 100);
    EXPECT_DOUBLE_EQ(number("ChangeTax", {100.0, "N", "3", "RMB", 0.17}), 100);
    // An empty amount gives 0. A flag other than Y or N, a negative rate, or a non-numeric amount
    // raises EBadRequest.
    EXPECT_DOUBLE_EQ(number("ChangeTax", {Variant(), "N", "1", "RMB", 0.17}), 0);
    EXPECT_THROW(number("ChangeTax", {100.0, "X", "1", "RMB", 0.17}), EBadRequest);
    EXPECT_THROW(number("ChangeTax", {100.0, "N", "1", "RMB", -1.0}), EBadRequest);
    EXPECT_THROW(number("ChangeTax", {"abc", "N", "1", "RMB", 0.17}), EBadRequest);
    // Two quantities in two units as one in the stock unit (M0001: 1 CTN = 2000 PCS).
    EXPECT_DOUBLE_EQ(number("QtyDToS", {"M0001", 3.0, 500.0, "CTN", "PCS"}), 6500);
    EXPECT_DOUBLE_EQ(number("QtyDToS", {"M0001", 20000.0, 0, "PCS", "PCS"}), 20000);
    EXPECT_DOUBLE_EQ(number("QtyDToS", {"M0001", 2.0, 0, "", ""}), 2);
    EXPECT_THROW(number("QtyDToS", {"M0003", 1.0, 0, "CTN", "CTN"}), EAppServerError);
    EXPECT_THROW(number("QtyDToS", {"M9999", 1.0, 0, "PCS", "PCS"}), EBadRequest);
    // Added quantities, blank counting 0; the case of the name does not matter.
    EXPECT_DOUBLE_EQ(number("QtyAdd", {"M0001", 10.0, 2.5, ""}), 12.5);
    EXPECT_DOUBLE_EQ(number("QtyADD", {"M0001", 10.0, Variant(), ""}), 10);
    EXPECT_THROW(number("QtyAdd", {"M0001", "ten", 1.0, ""}), EBadRequest);
    // Three elements convert to the stock unit.
    EXPECT_DOUBLE_EQ(number("UnitConvert", {"M0001", 2.0, "CTN"}), 4000);
    EXPECT_DOUBLE_EQ(number("UnitConvert", {"M0001", 2.0, "CTN", ""}), 4000);
}

TEST_P(ServerFunctionsTest, Ztrq31AnswersShippingInstructionLines) {
    // The arguments are the shipping instruction number, currency and rate. The answer holds one
    // row per line: two rows (high bound 1) of 19 elements each (high bound 18).
    Variant rows = Counter("ZTRQ31", VarArrayOf({Variant("SI2026110001"), Variant("USD"), Variant(7.1)}));
    ASSERT_TRUE(VarIsArray(rows));
    ASSERT_EQ(VarArrayHighBound(rows, 1), 1);
    const Variant second = rows[1];
    ASSERT_EQ(VarArrayHighBound(second, 1), 18);
    EXPECT_EQ(VarToStr(second[0]), "3101");
    EXPECT_EQ(VarToStr(second[2]), "0002");
    EXPECT_EQ(VarToStr(second[3]), "M0002");
    EXPECT_EQ(VarToStr(second[4]), "3501");
    EXPECT_DOUBLE_EQ(second[7].AsFloat(), 5000);
    EXPECT_DOUBLE_EQ(second[10].AsFloat(), 7500);
    EXPECT_DOUBLE_EQ(second[11].AsFloat(), 2250);  // 30 % offset by the prepaid purchase
    EXPECT_DOUBLE_EQ(rows[0][12].AsFloat(), 0.05);
    // Element 13 of the first row is 2000 * 7.1 * 0.05 = 710: an amount of 2000 converted at the
    // rate passed in, times the 0.05 in element 12.
    EXPECT_DOUBLE_EQ(rows[0][13].AsFloat(), 2000 * 7.1 * 0.05);
    EXPECT_DOUBLE_EQ(second[14].AsFloat(), 10);
    EXPECT_EQ(VarToStr(second[16]), "CTN");
    EXPECT_DOUBLE_EQ(second[17].AsFloat(), 5000);
    EXPECT_EQ(VarToStr(second[18]), "PCS");

    // JPY is refused for this instruction even with a rate of its own, and an unknown instruction
    // number is refused too; both raise EBadRequest.
    EXPECT_THROW(Counter("ZTRQ31", VarArrayOf({Variant("SI2026110001"), Variant("JPY"), Variant(0.0473)})),
                 EBadRequest);
    EXPECT_THROW(Counter("ZTRQ31", VarArrayOf({Variant("SI-NONE"), Variant("USD"), Variant(7.1)})),
                 EBadRequest);
}

TEST_P(ServerFunctionsTest, UnknownFunctionsAndOtherCompaniesAreRefused) {
    // An unknown function name, or QueryUDFData with an undefined query, raises EAppServerError
    // rather than EBadRequest.
    EXPECT_THROW(Counter("NoSuchFunction", Variant()), EAppServerError);
    EXPECT_THROW(Counter("QueryUDFData", VarArrayOf({Variant("QRY_NONE"), Variant(""), Variant("DEMO"),
                                                     Variant("N"), VarArrayOf({Variant("S001")})})),
                 EAppServerError);
    // Calling GETCOUNTER directly with a third argument naming company OTHER, while the session is
    // DEMO's, raises EBadRequest.
    EXPECT_THROW(server_.Exec("GETCOUNTER",
                              {Variant("SimpleSql"), VarArrayOf({Variant("SELECT 1 AS A"), Variant("A")}),
                               VarArrayOf({Variant("OTHER"), Variant("DEMO")})}),
                 EBadRequest);
}

// Each TEST_P in this file runs once for each database backend.
INSTANTIATE_DB_BACKENDS(ServerFunctionsTest);

}  // namespace
