// The header/body document form's refresh from the current document onward, run through the application
// server on both of its databases: text keys (with the padded key composite), mixed and numeric keys
// select the current document and those after it, and nothing before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/base/SysUtils.h"
#include "server/db/Database.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tests/server/db/PgTestSchema.h"

namespace {

class DoubleRefresh : public doubleformtest::DoubleFormSession,
                      public ::testing::WithParamInterface<DbBackend> {
  protected:
    void SetUp() override {
        if (GetParam() == DbBackend::PostgreSQL) {
            if (pgtest::Cluster().empty()) GTEST_SKIP() << pgtest::kNotConfigured;
            schema_ = std::make_unique<pgtest::TPgTestSchema>("dbl");
        }
        DoubleFormSession::SetUp();
        for (const char* row : {"('3399', 'A001', '20261201', 10)", "('3399', 'A002', '20261202', 20)",
                                "('3399', 'B001', '20261203', 30)", "('3398', 'A003', '20261204', 40)"})
            ExecuteSql(std::string("INSERT INTO IPSTG (TG001, TG002, TG003, TG025) VALUES ") + row);
        ExecuteSql(
            "UPDATE IPSTG SET COMPANY = 'DEMO', CREATOR = 'CHEN', USR_GROUP = 'ADM', FLAG = 1 "
            "WHERE TG001 IN ('3398', '3399')");
    }
    void TearDown() override {
        DoubleFormSession::TearDown();
        schema_.reset();
    }
    DbConfig TestDatabase() override {
        return schema_ ? schema_->Database() : DoubleFormSession::TestDatabase();
    }
    // Opens the heads of the condition, stands on the number, refreshes onward and lists the numbers.
    AnsiString RefreshFrom(const char* number) {
        TClientDataSet* main = form->Main();
        form->OpenDataSetWhere(main, "IPSTG.TG001 IN ('3398','3399')", "");
        if (!main->Locate("TG002", Variant(number))) return "<not found>";
        form->Relocate = true;
        form->RefreshQuery();
        AnsiString numbers;
        for (main->First(); !main->Eof(); main->Next())
            if (SameText(main->FieldByName("TG001")->AsString(), "3399") ||
                SameText(main->FieldByName("TG001")->AsString(), "3398"))
                numbers += (numbers.empty() ? "" : ",") + main->FieldByName("TG002")->AsString();
        return numbers;
    }

    std::unique_ptr<pgtest::TPgTestSchema> schema_;
};

TEST_P(DoubleRefresh, SelectsTheCurrentDocumentAndThoseAfterIt) {
    struct Case {
        const char* keys;
        const char* from;
        const char* expected;
        const char* condition;  // a part the condition holds
    };
    const Case cases[] = {
        // Text keys: same type, number onward, and the padded composite.
        {"TG001,TG002", "A002", "A002,B001", "RPAD(IPSTG.TG001,4,' ')||RPAD(IPSTG.TG002,11,' ')>='3399A002"},
        // Mixed keys: the number compares as a number, no composite.
        {"TG001,TG025", "A002", "A002,B001", "IPSTG.TG001='3399' and IPSTG.TG025>=20"},
        // A numeric key alone: every document from its value on, whatever its type.
        {"TG025", "A002", "A002,B001,A003", "IPSTG.TG025>=20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        form->Module()->SetKeyFields(c.keys);
        form->OpenDataSetWhere(form->Main(), "IPSTG.TG001 IN ('3398','3399')", "");
        ASSERT_TRUE(form->Main()->Locate("TG002", Variant(c.from)));
        const AnsiString condition = form->RelocationCondition();
        EXPECT_NE(condition.find(c.condition), AnsiString::npos) << condition;
        if (AnsiString(c.keys) != "TG001,TG002") {
            EXPECT_EQ(condition.find("RPAD"), AnsiString::npos) << condition;
        }
        const AnsiString numbers = RefreshFrom(c.from);
        // Ordered by the key: compare as a set.
        for (const char* n : {"A001", "A002", "A003", "B001"})
            EXPECT_EQ(numbers.find(n) != AnsiString::npos, AnsiString(c.expected).find(n) != AnsiString::npos)
                << n << " in " << numbers;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DoubleRefresh, ::testing::Values(DbBackend::SQLite, DbBackend::PostgreSQL),
                         [](const ::testing::TestParamInfo<DbBackend>& info) {
                             return std::string(info.param == DbBackend::SQLite ? "SQLite" : "PostgreSQL");
                         });

}  // namespace
