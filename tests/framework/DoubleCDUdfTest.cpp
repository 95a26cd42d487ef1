// The header/body data module's user-defined values of a body line: the sources a definition names are
// read where they live, head fields from the document's head and body fields from the line itself.
#include <gtest/gtest.h>

#include "runtime/Brokers.h"
#include "tests/framework/DoubleCDTestSupport.h"

namespace {

class DoubleUdfSources : public doubletest::DoubleFixture {
  protected:
    void SetUp() override {
        DoubleFixture::SetUp();
        broker->SessionList().SetText(
            "M11_TABLE=IPSTG\r\nM11_KEY=TG001,TG002\r\nD11_TABLE=IPSTI\r\nD11_KEY=TI001,TI002,TI003");
        // The head stays open with its rows: opening again takes the tables from the session.
        ASSERT_TRUE(dbl->OpenMain());
        AttachHost();
        rec.counter->Script("GETCOUNTER", [this](TAutoObject::Args& a) -> Variant {
            const AnsiString name = a.at(0).AsString();
            if (name == "SimpleSql")
                return VarArrayOf({VarArrayOf(
                    {Variant("TI026"), Variant("Q_LINE"), Variant("IPSTG.TG005;IPSTI.TI004;PURTC.TC004;")})});
            const Variant& texts = a.at(1)[4];
            AnsiString joined;
            for (int i = VarArrayLowBound(texts, 1); i <= VarArrayHighBound(texts, 1); ++i)
                joined += "[" + VarToStr(texts[i]) + "]";
            sent.push_back(joined);
            return VarArrayOf({VarArrayOf({Variant(joined)})});
        });
    }
    std::vector<AnsiString> sent;
};

TEST_F(DoubleUdfSources, ABodyLineSendsItsHeadsFieldsAndItsOwn) {
    ASSERT_TRUE(head->Locate("TG002", Variant("20261201001")));
    body->First();
    body->Edit();
    dbl->AssignUDFValues(body, "Z01D", "Y");
    // The head's supplier, the line's order and an unknown table's field (empty).
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "[S-77][P01][]");
    EXPECT_EQ(body->FieldByName("TI026")->AsString(), "[S-77][P01][]");
    body->Cancel();
    // For the head itself, a body table's field is no source.
    sent.clear();
    head->Edit();
    dbl->AssignUDFValues(head, "Z01", "Y");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], "[S-77][][]");
    head->Cancel();
}

}  // namespace
