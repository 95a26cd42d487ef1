// Rights come from what the user was granted, never from the program a client names: a session of
// another program reads a document's prices and amounts only as the document's program shows them, and
// printing, the attachment functions and "TransactionSQL" apply the rights and base-data limits of the
// program whose document they touch, on both backends.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "platform/base/Base64.h"
#include "server/app/AppServerErrors.h"
#include "tests/server/app/AppServerFixture.h"

namespace {

// Declarations of the demo: one of supplier S001 (within WU's base data), one of S002 (beyond it).
constexpr const char* kS001 = "3301||20261100001";
constexpr const char* kS002 = "3301||20261200001";

class ProgramRightsTest : public AppServerTest {
  protected:
    static Variant Call(const Variant& server, const char* function, const Variant& params) {
        return server.Exec("GETCOUNTER",
                           {Variant(function), params, VarArrayOf({Variant("DEMO"), Variant("DEMO")})});
    }
    // The first value of the query's first row, as user reads it.
    static Variant Read(const Variant& server, const char* sql) {
        const Variant rows =
            Call(server, "SimpleSql", VarArrayOf({Variant(sql), Variant(""), Variant(""), Variant("N")}));
        EXPECT_TRUE(VarIsArray(rows)) << sql;
        return VarIsArray(rows) ? Variant(rows[0][0]) : Variant();
    }
    // The head field of the print document of the declaration number, "<none>" when it is not sent.
    static std::string Printed(const Variant& server, const char* number, const char* field) {
        const Variant text = Call(
            server, "PrintData",
            VarArrayOf({Variant("ZTRR35"), Variant(""), VarArrayOf({Variant("3301"), Variant(number)})}));
        pugi::xml_document document;
        const AnsiString xml = VarToStr(text);
        EXPECT_TRUE(document.load_buffer(xml.data(), xml.size()));
        const pugi::xml_node f =
            document.child("printdocument").child("head").find_child_by_attribute("f", "n", field);
        return f ? f.text().get() : "<none>";
    }
    void Attach(const char* keys) {
        Db().Execute(
            "INSERT INTO ATTACH (PARENT, COMPANYID, KEYVALUES, FILENO, FILENAME, FILESIZE, CONTENT, COMPANY, "
            "CREATOR, USR_GROUP, CREATE_DATE, FLAG) VALUES ('ZTRQ31', 'DEMO', ?, 1, 'bl.pdf', 3, 'QUJD', "
            "'DEMO', "
            "'CHEN', 'CUS', '20261205', 1)",
            {Variant(keys)});
    }
    static Variant DeleteFiles(const char* keys) {
        return VarArrayOf({VarArrayOf({Variant(std::string("DELETE FROM ATTACH WHERE Parent = 'ZTRQ31' AND "
                                                           "CompanyID = 'DEMO' AND KeyValues = '") +
                                               keys + "'")}),
                           Variant("")});
    }
};

TEST_P(ProgramRightsTest, ZhaoUnderAnotherProgramReadsNoAmounts) {
    // ZHAO sees no price or amount of the declarations, though his purchasing program shows him prices and
    // amounts: signed in for it, he reads the declaration's data as the declaration's program shows it.
    const Variant zhao = SignedIn("ZHAO", "KMVQ47");
    const Variant chen = SignedIn("CHEN", "KMVQ47");
    for (const char* sql :
         {"SELECT TG019 FROM IPSTG WHERE TG002 = '20261100001'",
          "SELECT TI017 FROM IPSTI WHERE TI002 = '20261100001'",
          "SELECT TH005 FROM IPSTH WHERE TH002 = '20261100001'",
          "SELECT TF010 FROM IPSTF WHERE TF002 = '0001'", "SELECT SUM(TG019) + SUM(TG040) FROM IPSTG"}) {
        SCOPED_TRACE(sql);
        EXPECT_TRUE(Read(zhao, sql).IsNull());
        EXPECT_FALSE(Read(chen, sql).IsNull());
    }
    // The purchase orders' amounts are his purchasing program's to show.
    EXPECT_FALSE(Read(zhao, "SELECT TC019 FROM PURTC WHERE TC002 = '20261100001'").IsNull());
    // Nor the amounts of a shipping instruction's lines the declaration takes.
    const Variant lines =
        Call(zhao, "ZTRQ31", VarArrayOf({Variant("SI2026110001"), Variant("USD"), Variant(7.1)}));
    ASSERT_TRUE(VarIsArray(lines));
    EXPECT_TRUE(lines[0][10].IsNull());
    EXPECT_FALSE(
        Call(chen, "ZTRQ31", VarArrayOf({Variant("SI2026110001"), Variant("USD"), Variant(7.1)}))[0][10]
            .IsNull());
    // Printing the declaration under that program: no amount either.
    EXPECT_EQ(Printed(zhao, "20261100001", "TG019"), "<none>");
    EXPECT_NE(Printed(chen, "20261100001", "TG019"), "<none>");
    EXPECT_EQ(Printed(zhao, "20261100001", "TG006"), "S001");
}

TEST_P(ProgramRightsTest, WuPrintsListsReadsAndRemovesNoAttachmentOfAnotherSupplier) {
    Attach(kS001);
    Attach(kS002);
    const Variant wu = SignedIn("WU");
    EXPECT_EQ(Printed(wu, "20261100001", "TG006"), "S001");
    EXPECT_THROW(Printed(wu, "20261200001", "TG006"), EAppServerError);
    const std::string add = Base64Encode("new");
    for (const char* keys : {kS001, kS002}) {
        SCOPED_TRACE(keys);
        const bool within = keys == kS001;
        const std::vector<std::pair<const char*, Variant>> calls = {
            {"AttachmentList", VarArrayOf({Variant("ZTRQ31"), Variant(keys)})},
            {"AttachmentGet", VarArrayOf({Variant("ZTRQ31"), Variant(keys), Variant(1)})},
            {"AttachmentAdd",
             VarArrayOf({Variant("ZTRQ31"), Variant(keys), Variant("more.txt"), Variant(AnsiString(add))})},
            {"AttachmentRemove", VarArrayOf({Variant("ZTRQ31"), Variant(keys), Variant(1)})},
            {"TransactionSQL", DeleteFiles(keys)},
        };
        for (const auto& [function, params] : calls) {
            SCOPED_TRACE(function);
            if (within) {
                EXPECT_NO_THROW(Call(wu, function, params));
            } else {
                EXPECT_THROW(Call(wu, function, params), EAppServerError);
            }
        }
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES = '3301||20261200001'"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH WHERE KEYVALUES = '3301||20261100001'"), 0);
}

TEST_P(ProgramRightsTest, QianDeletesNoAttachment) {
    // QIAN reads the declarations and changes none: not their files either, by any route.
    Attach(kS001);
    const Variant qian = SignedIn("QIAN");
    EXPECT_TRUE(VarIsArray(Call(qian, "AttachmentList", VarArrayOf({Variant("ZTRQ31"), Variant(kS001)}))));
    EXPECT_THROW(Call(qian, "TransactionSQL", DeleteFiles(kS001)), EAppServerError);
    EXPECT_THROW(Call(qian, "AttachmentRemove", VarArrayOf({Variant("ZTRQ31"), Variant(kS001), Variant(1)})),
                 EAppServerError);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 1);
    Call(server_, "TransactionSQL", DeleteFiles(kS001));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ATTACH"), 0);
}

INSTANTIATE_DB_BACKENDS(ProgramRightsTest);

}  // namespace
