// The scripted host works a document window end to end: a plug-in built like the real one whose
// document form is the base document form over the header/body data module, opened through the host
// contract against the embedded server over a temporary database. The script clicks, types and checks
// as a clerk would: browse, add with a server number and carried values, required fields, body serial
// numbers and totals, edit with audit stamps, cancel and delete.
#include "tests/host/DriverWindowTestSupport.h"
#include "tests/server/DemoDeclarations.h"

namespace {

class DriverDocumentTest : public drivertest::DriverWindowTest {
  protected:
    AnsiString ModulePath() const override { return TEST_DOC_MODULE_PATH; }
};

TEST_F(DriverDocumentTest, AddANumberedDeclarationWithBodyLinesAndCarriedDate) {
    const AnsiString transcript =
        Run("form\n"
            "expect-status 0 浏览\n"
            "click miAdd\n"
            "expect-status 0 新增\n"
            "set cdsMain.TG001 3301\n"
            "set cdsMain.TG002 20261200000\n"
            // The declaration date is required: the save is refused and nothing leaves.
            "click btnSave\n"
            "expect-status 0 新增\n"
            "set cdsMain.TG003 20261212\n"
            "append cdsBody1\n"
            "set cdsBody1.TI017 100\n"
            "post cdsBody1\n"
            "append cdsBody1\n"
            "set cdsBody1.TI017 250.5\n"
            "post cdsBody1\n"
            "row cdsBody1 TI001,TI003\n"
            "expect cdsMain.TG019 350.5\n"
            "click btnSave\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG001,TG002,TG003,CREATOR\n"
            "row cdsBody1 TI001,TI002,TI003\n"
            // The next new declaration starts with the carried date; cancelling it asks first.
            "click miAdd\n"
            "expect cdsMain.TG003 20261212\n"
            "set cdsMain.TG001 3301\n"
            "dialog 1\n"
            "key Esc\n"
            "expect-status 0 浏览\n"
            "expect-count cdsMain 0\n");
    // The refusal names the blank field; the cancel asked first.
    EXPECT_NE(transcript.find("TG003 不可空白"), AnsiString::npos) << transcript;
    EXPECT_NE(transcript.find("-> 1\n"), AnsiString::npos) << transcript;
    // The browse counter shows the head's position among the declarations.
    EXPECT_NE(transcript.find("status \"浏览||单头笔数|1/3|"), AnsiString::npos) << transcript;
    // Before the save the body's head keys are placeholders; the lines are numbered 0001 and 0002.
    EXPECT_NE(transcript.find("row cdsBody1 2/2: TI001=~~~~ TI003=0002"), AnsiString::npos) << transcript;
    // The server gave the declaration the next number of its month and stamped it.
    EXPECT_NE(transcript.find("TG001=3301 TG002=20261200002 TG003=20261212 CREATOR=CHEN"), AnsiString::npos)
        << transcript;
    EXPECT_NE(transcript.find("TI001=3301 TI002=20261200002 TI003="), AnsiString::npos) << transcript;
}

TEST_F(DriverDocumentTest, EditStampsTheModifierAndDeleteRemovesTheDeclaration) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    driver_->Run("close\nopen ZTRQ31\n");  // read as it now stands
    const AnsiString transcript =
        Run("row cdsMain TG001,TG002,MODIFIER\n"
            "click miEdit\n"
            "expect-status 0 更改\n"
            "set cdsMain.TG007 BL-EDITED\n"
            "click btnSave\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG002,TG007,MODIFIER\n"
            // Deleting asks first; declining keeps the declaration.
            "dialog 2\n"
            "click miDelete\n"
            "expect-count cdsMain 3\n"
            "dialog 1\n"
            "click miDelete\n"
            "expect-count cdsMain 2\n");
    EXPECT_NE(transcript.find("row cdsMain 1/3: TG002=20261100001 TG007=BL-EDITED MODIFIER=CHEN"),
              AnsiString::npos)
        << transcript;
    // Reopened from the server, the declaration is gone with its body lines.
    driver_->Run("close\nopen ZTRQ31\n");
    EXPECT_NE(Run("row cdsMain TG002\nexpect-count cdsMain 2\n").find("TG002="), AnsiString::npos);
}

}  // namespace
