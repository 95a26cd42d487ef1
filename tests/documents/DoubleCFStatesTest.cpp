// The header/body document form's command states and guards: the confirmation commands by confirm code
// and sign-off status, the closing date, the batch items, the flow menu and the lookup popup, the print
// request, and a save whose follow-up steps fail.
#include <gtest/gtest.h>

#include "controls/FDBGrid.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Keyboard.h"
#include "runtime/LibSys.h"
#include "runtime/MessageBox.h"
#include "tests/documents/DoubleCFTestSupport.h"

namespace {

using doubleformtest::Cp936;

// Fixture on the shared double-form session. Its tests steer the command states through the head
// row's confirm code (TG037) and sign-off status (TG047), after the test has named those fields on
// the form.
class DoubleStates : public doubleformtest::DoubleFormSession {
  protected:
    // Gives the current declaration the codes locally and refreshes the commands.
    void SetCodes(const char* code, const char* status) {
        // The codes are posted to the client dataset only and are not saved. UpdateCommandStates
        // follows so that the buttons and menu items match the new pair before the caller reads
        // them.
        TClientDataSet* main = form->Main();
        main->Edit();
        main->FieldByName("TG037")->SetAsString(code);
        main->FieldByName("TG047")->SetAsString(status);
        main->Post();
        form->UpdateCommandStates();
    }
};

TEST_F(DoubleStates, ConfirmCommandsFollowTheConfirmCodeAndTheSignOffStatus) {
    // All three bits of 0xE0 (0x20, 0x40 and 0x80) must be set. Otherwise a disabled command could
    // come from a missing right rather than from the codes under test.
    ASSERT_EQ(form->CommandRights() & 0xE0, 0xE0) << "the user may confirm, unconfirm and void";
    form->SetConfirmCodeField("TG037");
    form->SetSignOffStatusField("TG047");
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    struct Case {
        const char* code;
        const char* status;
        const char* stamp;
        // The expected stamp name and enabled or checked states for one
        // confirm-code/sign-off-status pair.
        bool confirm, unconfirm, voidCommand, confirmErp, updateConfirm, voided;
    };
    // For example, "N"/"3" enables confirm, void and both sign-off confirmation items. "N"/"0"
    // leaves the two sign-off items off. "V" checks the void item so that it unconfirms nothing
    // but unvoids.
    const Case cases[] = {
        {"N", "3", "", true, false, true, true, true, false},
        {"N", "0", "", true, false, true, false, false, false},
        {"U", "2", "NOGOOD", true, true, false, true, false, false},
        {"Y", "0", "CONFIRM", false, true, false, true, false, false},
        {"Y", "3", "CONFIRM", false, true, false, false, false, false},
        {"V", "N", "INVALID", false, false, true, false, false, true},
        // Queued for sign-off or in approval: nothing changes or confirms the document meanwhile.
        {"N", "S", "", false, false, false, false, false, false},
        {"N", "1", "", false, false, false, false, false, false},
        {"Y", "4", "CONFIRM", false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.status);
        // Every case rewrites the same row, so the states depend only on the current pair and not
        // on the cases before it.
        SetCodes(c.code, c.status);
        EXPECT_EQ(form->StampName(), c.stamp);
        EXPECT_EQ(form->btnConfirm->Enabled(), c.confirm);
        EXPECT_EQ(form->miConfirm->Enabled(), c.confirm);
        EXPECT_EQ(form->btnUnConfirm->Enabled(), c.unconfirm);
        EXPECT_EQ(form->btnInvalid->Enabled(), c.voidCommand);
        EXPECT_EQ(form->mConfirmErp->Enabled(), c.confirmErp);
        EXPECT_EQ(form->mUpdateConfirm->Enabled(), c.updateConfirm);
        EXPECT_EQ(form->miInvalid->Checked(), c.voided) << "a voided document's void command unvoids";
        // Status S, 1, 4, 5 or 6 counts as queued or in approval; the table only exercises S, 1
        // and 4. Edit and delete are expected only for code N outside that set.
        const bool inSignOff = std::string("S1456").find(*c.status) != std::string::npos;
        const bool open = *c.code == 'N' && !inSignOff;
        EXPECT_EQ(form->btnEdit->Enabled(), open);
        EXPECT_EQ(form->btnDelete->Enabled(), open);
        // The menu item's caption is the cancel wording only for code Y, and the approve wording
        // for every other code.
        EXPECT_EQ(form->mConfirmErp->Caption(),
                  Cp936(*c.code == 'Y' ? "取消审核'未处理'单据" : "审核'已核准'单据"));
    }
    // Without a sign-off status field the sign-off confirmation stays off.
    form->SetSignOffStatusField("");
    // The same "N"/"3" pair that enabled both sign-off items above now leaves them off, while
    // plain confirm stays on.
    SetCodes("N", "3");
    EXPECT_TRUE(form->btnConfirm->Enabled());
    EXPECT_FALSE(form->mConfirmErp->Enabled());
    EXPECT_FALSE(form->mUpdateConfirm->Enabled());
}

TEST_F(DoubleStates, TheClosingDateRefusesDocumentsOnOrBeforeItOnlyWhileTheSwitchIsOn) {
    form->DocumentDateField = "TG003";
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    // The document date is held as a YYYYMMDD string and is turned into a TDateTime, so whole-day
    // offsets can be added below.
    const TDateTime dated = YmdToDate(form->Main()->FieldByName("TG003")->AsString());
    struct Case {
        bool on;
        int closingOffset;  // closing date = document date + offset
        bool allowed;
    };
    // With the switch on, a closing date one day after or equal to the document date refuses the
    // document, and one day before allows it. With the switch off, all three offsets allow it.
    const Case cases[] = {
        {true, 1, false}, {true, 0, false}, {true, -1, true},
        {false, 1, true}, {false, 0, true}, {false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.on) + " " + std::to_string(c.closingOffset));
        form->ClosingDateCheck = c.on;
        form->ClosingDate = dated + c.closingOffset;
        EXPECT_EQ(form->IsAfterClosingDate(), c.allowed);
    }
}

TEST_F(DoubleStates, ASaveWhoseConfirmAndPrintAreNotThereEndsInBrowseModeUnderTheFinalNumber) {
    // Without the host OLE servers the confirm step after the save cannot reach the transaction
    // manager, so it fails with a message instead of confirming.
    UnregisterHostOleServers();  // no transaction manager
    form->IsKeepOnAdd = false;
    form->ownActions = true;
    form->failPrint = true;
    // Both follow-up steps are requested, so the save goes through a failing confirm and a failing
    // print.
    form->AutoConfirm = 1;
    form->PrintAfterSave = 1;
    ASSERT_TRUE(form->AddRecord());
    form->Main()->FieldByName("TG001")->SetAsString("3301");
    form->Main()->FieldByName("TG002")->SetAsString("20261205911");
    form->Main()->FieldByName("TG003")->SetAsString("20261205");
    // The server numbers the document, so the head must end up showing FinalNumber rather than the
    // typed number.
    form->Module()->SetAutoNumber(true);
    form->EnterBody();
    form->Body()->FieldByName("TI010")->SetAsString("ITEM");
    form->Body()->Post();
    bool saved = false;
    // The save still counts as a success, and SaveFailed stays false, even though both follow-up
    // steps fail.
    EXPECT_NO_THROW(saved = form->SaveRecord());
    EXPECT_TRUE(saved);
    EXPECT_FALSE(form->SaveFailed);
    EXPECT_EQ(form->FormMode(), 0);
    // One action with code 3 is recorded, the same as for the successful confirm-after-save in the
    // form tests.
    EXPECT_EQ(form->actions, std::vector<int>{3});
    EXPECT_EQ(form->printed.size(), 1u);
    EXPECT_TRUE(ShownText("TronvaskC.Class1")) << "the confirmation says what is missing";
    EXPECT_TRUE(ShownText("the print program is not installed"));
    ASSERT_FALSE(form->FinalNumber.empty());
    // The head row carries the server's number and has left edit mode.
    EXPECT_EQ(form->Main()->FieldByName("TG002")->AsString(), form->FinalNumber);
    EXPECT_EQ(form->Main()->State(), dsBrowse);
}

TEST_F(DoubleStates, BatchConfirmItemsNeedTheirRightBrowsingAConfirmCodeFieldAndSelectedRows) {
    // The confirm-code field has not been named yet, so batch confirm is expected off even with
    // rows selected later.
    form->UpdateBatchPrintStates();
    EXPECT_FALSE(form->miBBConfirm->Enabled()) << "no confirm-code field";
    form->SetConfirmCodeField("TG037");
    form->UpdateBatchPrintStates();
    EXPECT_TRUE(form->miBBSelectAll->Enabled()) << "selecting serves the batch confirmation";
    EXPECT_FALSE(form->miBBConfirm->Enabled()) << "no row selected";
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    // Only the located declaration is selected. It is confirmed already in the demo data, so the
    // batch below finds nothing to do.
    form->gdHead->SelectedRows().SetCurrentRowSelected(true);
    form->UpdateBatchPrintStates();
    EXPECT_TRUE(form->miBBConfirm->Enabled());
    EXPECT_TRUE(form->miBBCancelConfirm->Enabled());
    TakeShown();
    // The confirmation reports a count of zero and then empties the grid's selection.
    form->miBBConfirmClick(form->miBBConfirm);
    EXPECT_TRUE(ShownText(Cp936("共有0笔资料"))) << "the selected declaration is confirmed already";
    EXPECT_EQ(form->gdHead->SelectedRows().Count(), 0) << "the selection is used up";
    // Entering add mode is what turns batch confirm off, because the items are only enabled while
    // browsing.
    ASSERT_TRUE(form->AddRecord());
    form->UpdateBatchPrintStates();
    EXPECT_FALSE(form->miBBConfirm->Enabled()) << "only while browsing";
}

TEST_F(DoubleStates, TheFlowMenuAndTheLookupPopup) {
    ASSERT_EQ(form->btnFlow->DropdownMenu(), form->DropDownPopupMenu);
    EXPECT_EQ(form->QVPager->Caption(), Cp936("消息中心"));
    EXPECT_FALSE(form->Attach->Visible());
    EXPECT_EQ(form->mnuCopy->Parent(), form->DropDownPopupMenu->Items());
    form->UpdateCommandStates();
    // The copy item follows the enabled state of the navigation button btnFirst after
    // UpdateCommandStates.
    EXPECT_EQ(form->mnuCopy->Enabled(), form->btnFirst->Enabled());
    EXPECT_FALSE(form->btnVellumor->Visible()) << "no sign-off without SYS060";
    TakeShown();
    // Copying starts with the copy dialog; cancelled, it copies nothing and says nothing.
    AnsiString dialog;
    {
        // The handler records which modal form opened and cancels it, so the copy stops at the
        // dialog.
        TScopedModalHandler handler([&](TCustomForm* f) {
            dialog = f->ClassName();
            f->SetModalResult(mrCancel);
        });
        EXPECT_NO_THROW(form->mnuCopyClick(form->mnuCopy));
    }
    EXPECT_EQ(dialog, "TfrmCopy");
    // An empty TakeShown means the cancelled copy raised no message box.
    EXPECT_TRUE(TakeShown().empty());
    // The popup's F3 item asks the form to look up for the control it was shown for.
    form->popOpenKivrel->SetPopupComponent(form->edTG005);
    dynamic_cast<TMenuItem*>(form->FindComponent("miOpenKivrelF3"))->Click();
    ASSERT_EQ(form->lookups.size(), 1u);
    EXPECT_EQ(form->lookups[0].first, VK_F3);
    EXPECT_EQ(form->lookups[0].second, form->edTG005);
}

TEST_F(DoubleStates, ThePrintRequestCarriesTheKeysAndThePreviewSwitch) {
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    // The preview switch travels as the first option.
    form->PreviewMode = true;
    Variant request;
    Variant options;
    form->BuildKeyRequest(request, options);
    // A high bound of 5 means six request elements. Elements 2 and 3 are not checked here, and
    // elements 4 and 5 are the document's type and number.
    ASSERT_EQ(VarArrayHighBound(request, 1), 5);
    EXPECT_EQ(VarToStr(request[0]), "CHEN");
    EXPECT_EQ(VarToStr(request[1]), "DEMO");
    EXPECT_EQ(VarToStr(request[4]), "3301");
    EXPECT_EQ(VarToStr(request[5]), "20261100001");
    // There are three options, and the document number is repeated as the third.
    ASSERT_EQ(VarArrayHighBound(options, 1), 2);
    EXPECT_TRUE(options[0].AsBoolean());
    EXPECT_EQ(VarToStr(options[2]), "20261100001");
}

}  // namespace
