// The scripted host works the single-table document window end to end: a plug-in built like the real
// one whose document form is the single-table form over the declaration head, opened through the host
// contract against the embedded server over a temporary database. The host opens the program to add: the
// script saves the new declaration with the form's own save button, edits it and saves with F12, deletes
// it after confirming, and abandons a further add through the cancel button.
#include "tests/host/DriverWindowTestSupport.h"

namespace {

class DriverSingleFormTest : public drivertest::DriverWindowTest {
  protected:
    AnsiString ModulePath() const override { return TEST_SINGLE_MODULE_PATH; }
};

TEST_F(DriverSingleFormTest, AddEditDeleteAndCancelThroughTheFormsOwnCommands) {
    const AnsiString transcript =
        Run("form\n"
            // The host opens the program to add a declaration.
            "expect-status 0 新增\n"
            "set cdsMain.TG001 3301\n"
            "set cdsMain.TG002 20261205001\n"
            "set cdsMain.TG003 20261205\n"
            "set cdsMain.TG007 BL-1\n"
            "click btnOK\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG001,TG002,TG003,TG007,CREATOR\n"
            // Edit and save with the save key.
            "click miEdit\n"
            "expect-status 0 更改\n"
            "set cdsMain.TG007 BL-2\n"
            "key F12\n"
            "expect-status 0 浏览\n"
            "row cdsMain TG002,TG007,MODIFIER\n"
            // Deleting asks first; declining keeps the declaration.
            "dialog 2\n"
            "click miDelete\n"
            "expect-count cdsMain 1\n"
            "dialog 1\n"
            "click miDelete\n"
            "expect-count cdsMain 0\n"
            // An add the clerk abandons: it starts with the carried date, the cancel button asks first.
            "click miAdd\n"
            "expect cdsMain.TG003 20261205\n"
            "set cdsMain.TG001 3301\n"
            "dialog 1\n"
            "click btnCancel\n"
            "expect-status 0 浏览\n"
            "expect-count cdsMain 0\n");
    EXPECT_NE(transcript.find("TG001=3301 TG002=20261205001 TG003=20261205 TG007=BL-1 CREATOR=CHEN"),
              AnsiString::npos)
        << transcript;
    EXPECT_NE(transcript.find("TG002=20261205001 TG007=BL-2 MODIFIER=CHEN"), AnsiString::npos) << transcript;
    EXPECT_EQ(transcript.find("error"), AnsiString::npos) << transcript;
}

}  // namespace
