// What the customs declaration does in each edition, one row per rule that differs, observed through the
// declaration form as the host opens it over the seeded database.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ui/Forms.h"
#include "tests/module/Ztrq31CFTestSupport.h"
#include "tests/runtime/EditionRows.h"

namespace {

using editiontest::ExpectEditionRows;

class EditionDeclaration : public declarationformtest::DeclarationFormSession {
  protected:
    // The catalogue messages shown since the last call, "none" when there were none.
    std::string Messages() {
        std::string text;
        for (const std::string& code : Shown())
            text += (text.empty() ? "" : " ") + code;
        return text.empty() ? "none" : text;
    }
    // The messages of typing the supplier into a new declaration's header, or into its first fee line.
    std::string TypedSupplier(const char* supplier, bool feeLine) {
        NewDeclaration();
        if (feeLine) {
            hand->Append();
            Type(Fee("TH006"), supplier);
        } else {
            Type(H("TG006"), supplier);
        }
        const std::string shown = Messages();
        frm->CancelRecord(false);
        return shown;
    }
    // Presses the fee button of the declaration on the screen; the fee window runs change and closes.
    // What the button showed, or "fee window" when the window opened.
    std::string FeeWindow(const std::function<void()>& change) {
        std::string opened = "no window";
        TScopedModalHandler modal([&](TCustomForm* window) {
            opened = "fee window";
            change();
            window->SetModalResult(mrOk);
        });
        Shown();
        try {
            frm->btnHandClick(nullptr);
        } catch (const EAbort&) {
        }
        const std::string shown = Messages();
        return shown == "none" ? opened : shown;
    }
    void SetFee(const char* serial, const char* amount) {
        ASSERT_TRUE(hand->Locate("TH003", Variant(serial)));
        hand->Edit();
        Type(Fee("TH005"), amount);
        hand->Post();
    }
    std::string ServerText(const std::string& sql) {
        return VarToStr(OpenDatabase(config_.database)->QueryScalar(sql));
    }
    std::string BodyTexts(const char* field) {
        std::string text;
        for (body->First(); !body->Eof(); body->Next())
            text += (text.empty() ? "" : ",") + std::string(B(field)->AsString());
        return text;
    }
};

TEST_F(EditionDeclaration, RulesThatDifferByEdition) {
    ExpectEditionRows({
        {"user-defined fields UDF07-UDF12 and UDF57-UDF62 of the header, lines and fee lines", "36", "0",
         [this] {
             int count = 0;
             for (TDataSet* dataSet :
                  {static_cast<TDataSet*>(head), static_cast<TDataSet*>(body), static_cast<TDataSet*>(hand)})
                 for (int n : {7, 8, 9, 10, 11, 12, 57, 58, 59, 60, 61, 62})
                     count += dataSet->FindField(Format("UDF%.2d", {n})) != nullptr;
             return std::to_string(count);
         }},
        {"TG006: an unknown supplier", "E000001", "W000004", [this] { return TypedSupplier("S999", false); }},
        {"TG006: a supplier in state 2", "E200135", "none", [this] { return TypedSupplier("S003", false); }},
        {"TG006: a supplier in state 3", "E100174", "none", [this] { return TypedSupplier("S004", false); }},
        {"TH006: a supplier in state 2", "E200135", "W100053",
         [this] { return TypedSupplier("S003", true); }},
        {"TH006: a supplier in state 3", "E100174", "E100174",
         [this] { return TypedSupplier("S004", true); }},
        {"btnHandClick: a confirmed declaration dated in a closed period", "E100071", "fee window",
         [this] {
             Locate("3301", "20261100001");
             SetSysParam("SYS011", "202612");
             SetSysParam("SYS013", "20261031");
             return FeeWindow([] {});
         }},
    });
}

// The fee window of a browsing declaration, closed without the body ever being entered: both editions
// apply the document at once, since nothing else would save the change.
TEST_F(EditionDeclaration, TheFeeWindowOfABrowsingDeclarationAppliesAtOnce) {
    const std::string feeTotal = "SELECT TG030 FROM IPSTG WHERE TG001 = '3301' AND TG002 = '20261200001'";
    Locate("3301", "20261200001");
    EXPECT_EQ(FeeWindow([this] { SetFee("0001", "1000"); }), "fee window");
    EXPECT_DOUBLE_EQ(H("TG030")->AsFloat(), 1000);
    EXPECT_EQ(ServerText(feeTotal), "1000");
    EXPECT_EQ(head->ChangeCount(), 0);
}

// Closing the fee window over a confirmed declaration: edition 9.0 spreads the changed cost over the lines
// again; edition 7.0.10 leaves the lines as they were saved.
TEST_F(EditionDeclaration, TheFeeWindowReallocatesTheCostOfAConfirmedDeclarationInEdition90Only) {
    ExecuteSql("UPDATE PURMA SET MA017 = 0.17 WHERE MA001 = 'SHP01'");
    Locate("3301", "20261100001");
    SetSysParam("SYS011", "202611");
    SetSysParam("SYS013", "20261031");
    const std::string saved = BodyTexts("TI022");
    EXPECT_EQ(FeeWindow([this] { SetFee("0001", "100"); }), "fee window");
    EXPECT_EQ(BodyTexts("TI022") == saved, Edition::Is7010) << BodyTexts("TI022");
}

}  // namespace
