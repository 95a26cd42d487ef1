// The header/body document form against the in-process application server on the declaration tables:
// the resource, saving head and body as one packet (with the server's final number), body lines added
// and deleted through the grid, the confirmation stamp and its guards, the closing date and the
// empty-body policy.
#include <gtest/gtest.h>

#include "controls/ExtPage.h"
#include "controls/FDBGrid.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/LibSys.h"
#include "runtime/MessageBox.h"
#include "tests/documents/DoubleCFTestSupport.h"
#include "tests/server/DemoDeclarations.h"

ZTRQ_PUBLISHED(TDoubleTestForm) {}

namespace {

using doubleformtest::Cp936;

// Fixture on the shared double-form session. It adds helpers that start a type-3301 declaration
// and that set the confirm code on the current row.
class DoubleForm : public doubleformtest::DoubleFormSession {
  protected:
    // Starts a new declaration of type 3301 with the number.
    void AddDeclaration(const char* number) {
        // AddRecord puts the form into add mode (FormMode 2). The type, number and date (YYYYMMDD)
        // then go straight into the head row.
        ASSERT_TRUE(form->AddRecord());
        form->Main()->FieldByName("TG001")->SetAsString("3301");
        form->Main()->FieldByName("TG002")->SetAsString(number);
        form->Main()->FieldByName("TG003")->SetAsString("20261205");
    }
    // Gives the current declaration the confirm code locally and refreshes the commands.
    void SetConfirmCode(const char* code) {
        TClientDataSet* main = form->Main();
        main->Edit();
        // An empty code clears the field to null instead of writing "". This lets the "" case
        // check a document that has no confirm code at all.
        if (*code)
            main->FieldByName("TG037")->SetAsString(code);
        else
            main->FieldByName("TG037")->Clear();
        main->Post();
        form->UpdateCommandStates();
    }
};

TEST_F(DoubleForm, OpensWithTheBodyGridUnderTheHeadPages) {
    EXPECT_EQ(form->FormMode(), 0);
    ASSERT_NE(form->gdBody1, nullptr);
    EXPECT_EQ(form->gdBody1->DataSource(), form->Module()->dsBody1);
    EXPECT_EQ(form->gdBody1->Color(), 15532027);
    EXPECT_TRUE(form->gdBody1->ReadOnly()) << "the body is read-only while browsing";
    EXPECT_FALSE(form->tbsBody1->TabVisible());
    EXPECT_FALSE(form->pnlFoot->Visible());
    EXPECT_EQ(form->btnConfirm->Hint(), Cp936("审核"));
    EXPECT_EQ(form->btnInvalid->ImageIndex(), 14);
    EXPECT_EQ(form->miBodyToExcel->ShortCut(), TextToShortCut("Ctrl+F3"));
    EXPECT_EQ(form->miBodyToExcel2->ShortCut(), TextToShortCut("Ctrl+F4"));
    // By default the form's AutoConfirm is 2, and the confirm-after-save tests below override it
    // with 1.
    EXPECT_EQ(form->AutoConfirm, 2);
    // The print-format name depends on the edition: "F01" under 9.0 and empty otherwise.
    EXPECT_EQ(form->PrintFormatName, Edition::Is90 ? "F01" : "");
    EXPECT_EQ(form->Module()->BodyKeyFields(), "TI001,TI002,TI003");
    EXPECT_EQ(form->HeadTable(), "IPSTG");
    EXPECT_EQ(form->BodyTable(), "IPSTI");
    // Fields by table: head, body, neither.
    EXPECT_EQ(form->FieldByTableField("IPSTG.TG005"), form->Main()->FieldByName("TG005"));
    EXPECT_EQ(form->FieldByTableField("IPSTI.TI017"), form->Body()->FieldByName("TI017"));
    EXPECT_EQ(form->FieldByTableField("IPSTH.TH001"), nullptr);
    // FindHeadField also answers for the body table, returning the body's field despite its name.
    EXPECT_EQ(form->FindHeadField("IPSTI", "TI017"), form->Body()->FieldByName("TI017"));
}

TEST_F(DoubleForm, TheBrowsePageHidesTheBodyAndCountsTheHead) {
    auto panel = [&](int i) { return form->Status->Panels()->Items(i)->Text(); };
    TClientDataSet* main = form->Main();
    main->First();
    form->pgHead->SetActivePage(form->tbsBrowse);
    // On the browse page, the body page and its splitter are hidden. Panel 2 names the head count,
    // and panel 3 shows the position over the number of head rows.
    form->pgHeadChange(form->pgHead);
    EXPECT_FALSE(form->pgBody->Visible());
    EXPECT_FALSE(form->sprBody->Visible());
    EXPECT_EQ(panel(2), Cp936("单头笔数"));
    EXPECT_EQ(panel(3), "1/" + IntToStr(main->RecordCount()));
    ASSERT_TRUE(main->Locate("TG002", Variant("20261100001")));
    form->pgHead->SetActivePage(form->tbsHead1);
    // The located declaration has two stored lines, so on the head page the panels switch to the
    // body count, "1/2".
    form->pgHeadChange(form->pgHead);
    EXPECT_TRUE(form->pgBody->Visible());
    EXPECT_EQ(panel(2), Cp936("单身笔数"));
    EXPECT_EQ(panel(3), "1/2");
}

TEST_F(DoubleForm, EnterOnTheLastHeadControlMovesToTheBody) {
    AddDeclaration("20261205972");
    ASSERT_EQ(form->LastPageControl, "edTG005");
    form->SetActiveControl(form->edTG005);
    // Enter on the control named as LastPageControl is consumed (zeroed). It moves into a new body
    // line on the first body tab without saving the head.
    char key = '\r';
    form->FormKeyPress(form, key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form->FormMode(), 2) << "not saved";
    EXPECT_EQ(form->Body()->State(), dsInsert);
    EXPECT_EQ(form->pgBody->ActivePage(), form->tbsBody1);
}

TEST_F(DoubleForm, CtrlDownStartsTheFirstLineOfANewDocument) {
    AddDeclaration("20261205971");
    Word key = VK_DOWN;
    // Ctrl+Down on a new document opens the first body line, numbered "0001" in TI003. To do so,
    // the head is posted and put back into edit.
    form->FormKeyDown(form, key, TShiftState{ssCtrl});
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form->pgBody->ActivePage(), form->tbsBody1);
    EXPECT_EQ(form->Body()->State(), dsInsert);
    EXPECT_EQ(form->Body()->FieldByName("TI003")->AsString(), "0001");
    EXPECT_EQ(form->Main()->State(), dsEdit) << "the head was posted and edited again";
}

TEST_F(DoubleForm, ANewDeclarationAndItsLinesAreSavedInOnePacket) {
    form->IsKeepOnAdd = false;
    AddDeclaration("20261205941");
    EXPECT_FALSE(form->gdBody1->ReadOnly());
    // Two lines with these amounts are appended to the body before the single save.
    AppendLines({100.0, 250.5});
    EXPECT_EQ(form->Body()->RecordCount(), 2);
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_FALSE(form->SaveFailed);
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(form->Main()->ChangeCount(), 0);
    EXPECT_TRUE(form->gdBody1->ReadOnly());
    // StoredBody joins the stored lines' values with commas. Both lines carry the head's type and
    // number, and the amounts come back as "100,250.5".
    EXPECT_EQ(StoredBody("20261205941", "TI001"), "3301,3301") << "the placeholders took the real keys";
    EXPECT_EQ(StoredBody("20261205941", "TI002"), "20261205941,20261205941");
    EXPECT_EQ(StoredBody("20261205941", "TI003"), "0001,0002");
    EXPECT_EQ(StoredBody("20261205941", "TI017"), "100,250.5");
}

TEST_F(DoubleForm, KeepOnAddStartsANewDocumentWithAnEmptyBody) {
    form->IsKeepOnAdd = true;
    AddDeclaration("20261205981");
    AppendLines({7.0, 8.0});
    ASSERT_TRUE(form->SaveRecord());
    // With keep-on-add, a successful save starts the next document at once: the form is in add
    // mode with an empty, editable body.
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->Main()->State(), dsInsert);
    EXPECT_TRUE(form->Body()->IsEmpty());
    EXPECT_FALSE(form->gdBody1->ReadOnly());
    EXPECT_EQ(StoredBody("20261205981", "TI003"), "0001,0002");
    // Cancelling the new one leaves the saved one alone.
    ASSERT_TRUE(form->CancelRecord(false));
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_TRUE(form->gdBody1->ReadOnly());
    EXPECT_EQ(StoredBody("20261205981", "TI003"), "0001,0002");
}

TEST_F(DoubleForm, ANewDocumentIsConfirmedAndPrintedAfterItsSaveWhenTheTypeSaysSo) {
    // Bit 0x20 of the rights is the confirm right, which the confirm after the save needs.
    ASSERT_TRUE(form->CommandRights() & 0x20) << "the user has the confirm right";
    form->IsKeepOnAdd = false;
    form->AutoConfirm = 1;
    form->PrintAfterSave = 1;
    form->PreviewMode = true;
    AddDeclaration("20261205991");
    AppendLines({4.0});
    ASSERT_TRUE(form->SaveRecord());
    // The save of the new document records one action, code 3, and prints once under the typed
    // number.
    EXPECT_EQ(form->actions, std::vector<int>{3});
    EXPECT_EQ(form->printed, std::vector<AnsiString>{"20261205991"});
    // The print after a save is never a preview, so the PreviewMode set above is cleared.
    EXPECT_FALSE(form->PreviewMode) << "the print after a save is not a preview";
    EXPECT_TRUE(form->Relocate);
    EXPECT_EQ(form->Main()->RecordCount(), 1) << "the saved document is relocated";
    // An edit is neither confirmed nor printed again.
    ASSERT_TRUE(form->EditRecord());
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(form->actions.size(), 1u);
    EXPECT_EQ(form->printed.size(), 1u);
}

TEST_F(DoubleForm, ARefusedSaveShowsE000008AndKeepsTheInput) {
    form->IsKeepOnAdd = false;
    // The number already exists in the demo data, so the server refuses the packet.
    AddDeclaration("20261100001");  // that declaration exists
    AppendLines({3.0});
    bool saved = true;
    // The refusal must come back as a false return with a message. An exception reaching the test
    // is a failure in its own right.
    try {
        saved = form->SaveRecord();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the refusal should be reported, not raised: " << e.what();
    }
    EXPECT_FALSE(saved);
    EXPECT_TRUE(form->SaveFailed);
    EXPECT_TRUE(Shown("E", "000008"));
    // The form stays in add mode with the head back in edit and the typed line kept. That way the
    // user can correct the input and save again.
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->Main()->State(), dsEdit);
    EXPECT_EQ(form->Body()->RecordCount(), 1);
    EXPECT_EQ(StoredBody("20261100001", "TI003"), "0001,0002") << "the stored one is untouched";
}

TEST_F(DoubleForm, DeletingADocumentTakesItsLines) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    form->RefreshQuery();  // the form reads it again as it now stands
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    ASSERT_TRUE(form->DeleteRecord(false));
    EXPECT_EQ(form->FormMode(), 0);
    EXPECT_EQ(StoredBody("20261100001", "TI003"), "<none>");
}

TEST_F(DoubleForm, TheServersFinalNumberIsReportedAndTheDocumentShownUnderIt) {
    form->IsKeepOnAdd = false;
    AddDeclaration("20261205999");
    // With auto-numbering on, the server replaces the typed number with one from its counters, and
    // OldNumber keeps the typed one.
    form->Module()->SetAutoNumber(true);
    AppendLines({10.0});
    ASSERT_TRUE(form->SaveRecord());
    ASSERT_FALSE(form->FinalNumber.empty());
    EXPECT_EQ(form->OldNumber, "20261205999");
    ASSERT_NE(form->FinalNumber, form->OldNumber) << "the server numbers from its counters";
    EXPECT_TRUE(ShownText(form->FinalNumber)) << "I 000006 names the final number";
    // After a renumbered save, the form is reopened on the saved document alone and is not
    // relocated. The typed number has no lines stored under it.
    EXPECT_FALSE(form->Relocate);
    EXPECT_EQ(form->Main()->RecordCount(), 1) << "reopened on the saved document only";
    EXPECT_EQ(form->Main()->FieldByName("TG002")->AsString(), form->FinalNumber);
    EXPECT_EQ(StoredBody(form->FinalNumber, "TI002"), form->FinalNumber);
    EXPECT_EQ(StoredBody("20261205999", "TI002"), "<none>");
}

TEST_F(DoubleForm, ALineIsDeletedAfterTheQuestionAndAnEditIsSaved) {
    ExecuteSql(demodeclarations::kOpenTheConfirmedOne);
    form->RefreshQuery();  // the form reads it again as it now stands
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    ASSERT_EQ(form->Body()->RecordCount(), 2);
    ASSERT_TRUE(form->EditRecord());
    EXPECT_EQ(form->Body()->FieldByName("TI003")->AsString(), "0001");
    form->Body()->Last();
    // The user declines first, then agrees.
    dialogs.answers = {MsgBoxResult::Cancel};
    Word key = VK_DELETE;
    // Ctrl+Delete on the body grid is consumed and asks C 000005. Cancel keeps both lines.
    form->gdBody1KeyDown(form->gdBody1, key, TShiftState{ssCtrl});
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(Shown("C", "000005"));
    EXPECT_EQ(form->Body()->RecordCount(), 2);
    TakeShown();
    // The line removed is the current last one, as the stored "0001" after the save shows.
    EXPECT_TRUE(form->DeleteBodyLine());
    EXPECT_EQ(form->Body()->RecordCount(), 1);
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(StoredBody("20261100001", "TI003"), "0001");
    // Browsing: lines cannot be deleted.
    EXPECT_FALSE(form->DeleteBodyLine());
}

TEST_F(DoubleForm, ALineWithoutARequiredBodyFieldIsNotPosted) {
    form->IsKeepOnAdd = false;
    AddDeclaration("20261205961");
    form->EnterBody();
    TClientDataSet* body = form->Body();
    ASSERT_EQ(body->State(), dsInsert);
    TakeShown();
    // The required fields are only known after LoadRequiredFields, so before it a blank TI010
    // would post.
    form->LoadRequiredFields();  // what showing the form does
    // The failed post leaves the line in insert and shows E 000003. Once TI010 is filled, the same
    // line posts and is saved.
    EXPECT_ANY_THROW(body->Post());
    EXPECT_EQ(body->State(), dsInsert);
    EXPECT_FALSE(dialogs.shown.empty()) << "E 000003 names the blank field";
    body->FieldByName("TI010")->SetAsString("ITEM-5");
    body->Post();
    ASSERT_TRUE(form->SaveRecord());
    EXPECT_EQ(StoredBody("20261205961", "TI010"), "ITEM-5");
}

TEST_F(DoubleForm, TheCustomisationDocumentAddsRequiredBodyFields) {
    // The customisation XML marks TI008 with Required -1 and TI009 with Required 0 for the body
    // grid of program ZTRQ31.
    ExecuteSql(
        "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) "
        "VALUES ('DEMO', '', 'ZTRQ31', 'FormFormat', '<MT_User><gdBody1>"
        "<Column ID=\"gdBody1TI008\"><Required>-1</Required></Column>"
        "<Column ID=\"gdBody1TI009\"><Required>0</Required></Column>"
        "</gdBody1></MT_User>')");
    // A freshly opened form reads the customisation inserted above.
    TDoubleTestForm* other = OpenDoubleForm();
    ASSERT_NE(other, nullptr);
    other->LoadRequiredFields();  // what showing the form does
    // TI008 joins the body's required list ahead of TI010, while TI009, whose value is 0, is not
    // added.
    EXPECT_NE(other->RequiredFields().find("cdsBody1:TI008,TI010"), AnsiString::npos)
        << other->RequiredFields();
}

TEST_F(DoubleForm, TheConfirmCodeSetsTheStampAndTheCommands) {
    form->SetConfirmCodeField("TG037");
    struct Case {
        const char* code;
        const char* stamp;
        bool editable;
        bool confirm;
        bool unconfirm;
        bool voidChecked;
    };
    // An empty code behaves like "N". "Y" stamps CONFIRM and only allows unconfirm. "U" stamps
    // NOGOOD and allows both confirm and unconfirm. "V" stamps INVALID and checks the void item.
    const Case cases[] = {
        {"", "", true, true, false, false},          {"N", "", true, true, false, false},
        {"Y", "CONFIRM", false, false, true, false}, {"U", "NOGOOD", false, true, true, false},
        {"V", "INVALID", false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetConfirmCode(c.code);
        EXPECT_EQ(form->StampName(), c.stamp);
        EXPECT_EQ(form->ImgConfirm->Visible(), *c.stamp != 0);
        EXPECT_EQ(form->IsConfirmedOrVoided(), !c.editable);
        EXPECT_EQ(form->btnEdit->Enabled(), c.editable);
        EXPECT_EQ(form->miDelete->Enabled(), c.editable);
        EXPECT_EQ(form->btnConfirm->Enabled(), c.confirm);
        EXPECT_EQ(form->btnUnConfirm->Enabled(), c.unconfirm);
        EXPECT_EQ(form->miInvalid->Checked(), c.voidChecked);
        // EditRecord is refused for every confirmed, unconfirmed-by-U or voided code. When it
        // succeeds, the cancel returns to browsing so that the next case can edit the row again.
        EXPECT_EQ(form->EditRecord(), c.editable);
        if (c.editable) {
            ASSERT_TRUE(form->CancelRecord(false));
        }
    }
    // A voided document's void command unvoids it.
    form->miInvalidClick(form->miInvalid);
    ASSERT_FALSE(form->actions.empty());
    EXPECT_EQ(form->actions.back(), 0);
}

TEST_F(DoubleForm, TheClosingDateFreezesDocumentsOnOrBeforeIt) {
    form->DocumentDateField = "TG003";
    TClientDataSet* main = form->Main();
    ASSERT_TRUE(main->Locate("TG002", Variant("20261100001")));
    const AnsiString dated = main->FieldByName("TG003")->AsString();
    ASSERT_FALSE(dated.empty());
    // The closing date is set equal to the document's own date, which a switched-on check treats
    // as closed.
    form->ClosingDate = YmdToDate(dated);
    EXPECT_TRUE(form->IsAfterClosingDate()) << "the check is off by default";
    form->ClosingDateCheck = true;
    EXPECT_FALSE(form->IsAfterClosingDate());
    // With the check on, editing is refused with E 000009 and deleting is refused too, so the form
    // stays browsing.
    EXPECT_FALSE(form->EditRecord());
    EXPECT_TRUE(Shown("E", "000009"));
    EXPECT_FALSE(form->DeleteRecord(false));
    EXPECT_EQ(form->FormMode(), 0);
    // A closing date one day earlier lets the same document be edited.
    form->ClosingDate = YmdToDate(dated) - 1;
    EXPECT_TRUE(form->IsAfterClosingDate());
    EXPECT_TRUE(form->EditRecord());
}

TEST_F(DoubleForm, AnEmptyBodyFollowsThePolicy) {
    form->IsKeepOnAdd = false;
    // Policy 2 refuses an empty body outright: the form shows its message and stays in add mode
    // with the head in edit.
    form->EmptyBodyPolicy = 2;
    AddDeclaration("20261205951");
    EXPECT_FALSE(form->SaveRecord());
    EXPECT_TRUE(ShownText(Cp936("单身没有资料")));
    EXPECT_EQ(form->FormMode(), 2);
    EXPECT_EQ(form->Main()->State(), dsEdit);
    TakeShown();
    // Asked and declined, then no check at all.
    form->EmptyBodyPolicy = 1;
    // Policy 1 asks first, and answering No refuses the save as policy 2 does.
    dialogs.answers = {MsgBoxResult::No};
    EXPECT_FALSE(form->SaveRecord());
    EXPECT_TRUE(ShownText(Cp936("单身没有资料")));
    TakeShown();
    form->EmptyBodyPolicy = 0;
    EXPECT_TRUE(form->SaveRecord());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(StoredBody("20261205951", "TI003"), "");
}

TEST_F(DoubleForm, LinkColumnsAreBlueAndUnderlinedWhileBrowsing) {
    form->LoadLinkColumns();
    // The link columns' names are separated by the \x03 character, and head and body fields share
    // one list.
    EXPECT_EQ(form->LinkColumns, "TG006\x03TI004\x03TI005");
    TField* linked = form->Body()->FieldByName("TI005");
    TField* plain = form->Body()->FieldByName("TI017");
    TFont font;
    TBrush brush;
    form->gdBody1CalcCellColors(form->gdBody1, linked, TGridDrawState(), false, &font, &brush);
    // While browsing, a linked body column is drawn in 0xFF0000 and underlined. A plain column is
    // drawn in neither.
    EXPECT_EQ(font.Color(), TColor(0xFF0000));
    EXPECT_TRUE(font.Style().Contains(fsUnderline));
    TFont plainFont;
    form->gdBody1CalcCellColors(form->gdBody1, plain, TGridDrawState(), false, &plainFont, &brush);
    EXPECT_NE(plainFont.Color(), TColor(0xFF0000));
    EXPECT_FALSE(plainFont.Style().Contains(fsUnderline));
    // After EditRecord the same linked column loses its link colour.
    ASSERT_TRUE(form->EditRecord());
    TFont editFont;
    form->gdBody1CalcCellColors(form->gdBody1, linked, TGridDrawState(), false, &editFont, &brush);
    EXPECT_NE(editFont.Color(), TColor(0xFF0000)) << "no links while editing";
    // Body key titles.
    form->gdBody1CalcTitleAttributes(form->gdBody1, form->Body()->FieldByName("TI003"), &font, &brush);
    EXPECT_EQ(font.Color(), TColor(0xC8C800));
}

TEST(DoubleFormTexts, FieldPrefixAndPadding) {
    EXPECT_EQ(TfrmDouble::JoinFieldPrefix("IPSTG", "TG001"), "IPSTG.TG001");
    // A prefix of blanks only gives the bare field name without a dot.
    EXPECT_EQ(TfrmDouble::JoinFieldPrefix("  ", "TG001"), "TG001");
    // The field is padded with spaces to the given width, here 4.
    EXPECT_EQ(TfrmDouble::MakeRpadExpression("IPSTG.TG001", 4), "RPAD(IPSTG.TG001,4,' ')");
}

TEST_F(DoubleForm, TheKeyConditionQuotesTextKeysAndTakesTheFinalNumber) {
    ASSERT_TRUE(form->Main()->Locate("TG002", Variant("20261100001")));
    // Auto-numbering does not change KeyCondition with no argument, which still uses the current
    // row's number. Passing a number puts that one in its place.
    form->Module()->SetAutoNumber(true);
    EXPECT_EQ(form->KeyCondition(), "IPSTG.TG001='3301' and IPSTG.TG002='20261100001'");
    EXPECT_EQ(form->KeyCondition("20261100077"), "IPSTG.TG001='3301' and IPSTG.TG002='20261100077'");
    // The relocation condition keeps the type and starts from the current number. The padded
    // concatenation compares the type with width 4 and the number with width 11: "3301" +
    // "20261100001" gives "330120261100001".
    EXPECT_EQ(form->RelocationCondition(),
              "IPSTG.TG001='3301' and IPSTG.TG002>='20261100001' and "
              "RPAD(IPSTG.TG001,4,' ')||RPAD(IPSTG.TG002,11,' ')>='330120261100001'");
}

TEST_F(DoubleForm, RefreshShowsTheSavedDocumentOnlyOnceAndThenFromItOnward) {
    form->IsKeepOnAdd = false;
    AddDeclaration("20261100000");
    AppendLines({1.0});
    ASSERT_TRUE(form->SaveRecord());
    // A plain save with the typed number does not set Relocate.
    ASSERT_FALSE(form->Relocate);
    // The first refresh after the save shows only the saved document and sets Relocate. The next
    // one lists the type's declarations from it onward, with it still first.
    form->RefreshQuery();
    EXPECT_TRUE(form->Relocate);
    ASSERT_EQ(form->Main()->RecordCount(), 1);
    EXPECT_EQ(form->Main()->FieldByName("TG002")->AsString(), "20261100000");
    form->RefreshQuery();
    EXPECT_GT(form->Main()->RecordCount(), 1) << "the later declarations of the type follow";
    form->Main()->First();
    EXPECT_EQ(form->Main()->FieldByName("TG002")->AsString(), "20261100000");
}

}  // namespace
