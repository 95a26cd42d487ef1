// The base document form's services against the in-process application server: the document view, the
// special-character picker, read-only lookups, the date combo exit, grid views and user settings.
#include <gtest/gtest.h>

#include "controls/QvrEdit.h"
#include "framework/BaseCF.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/FileUtils.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/DBCombos.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ListCtrls.h"
#include "runtime/AlertLog.h"
#include "runtime/LibVCLs.h"
#include "tests/framework/BaseCFTestSupport.h"

namespace {

using baseformtest::Cp936;

// Each test starts from a form opened by OpenForm; SetUp stops the test if none opens, then drains
// the dialogs shown while opening, so each later TakeShown holds only the texts of the test's own
// steps.
class BaseFormServices : public baseformtest::BaseFormSession {
  protected:
    void SetUp() override {
        BaseFormSession::SetUp();
        form = OpenForm();
        ASSERT_NE(form, nullptr);
        TakeShown();
    }
    // Builds a TDBEdit that the form owns and parents, bound to the module's dsMain and the given
    // head field, so form commands that read a control's DataField reach the head record; the form
    // frees it.
    TDBEdit* BoundEdit(const char* name, const char* field) {
        auto* edit = new TDBEdit(form);
        edit->SetName(name);
        edit->SetParent(form);
        edit->SetDataSource(form->Module()->dsMain);
        edit->SetDataField(field);
        return edit;
    }

    TBaseTestForm* form = nullptr;
};

// The document store: records the CheckOut request and hands back a file.
class TDmsStandIn : public TAutoObject {
  public:
    // Defines a two-argument CheckOut: the first argument is stored through request for the test
    // to inspect, the second is replaced by a one-item array holding the file path, and 0 is
    // returned; request must outlive the object.
    explicit TDmsStandIn(Variant* request) {
        DefineMethod(
            "CheckOut",
            [request](Args& a) {
                *request = a[0];
                a[1] = VarArrayOf({Variant("/srv/docs/M0001.pdf")});
                return Variant(0);
            },
            2);
    }
};

TEST_F(BaseFormServices, ViewDocumentChecksTheItemOutAndOpensItsFile) {
    form->DocumentFields = "cdsMain:TG005";
    ASSERT_TRUE(form->EditRecord());
    form->Main()->FieldByName("TG005")->SetAsString("M0001");  // an item with a document file
    AnsiString opened;
    // SetOpenDocumentHook hands back the earlier hook, which is put back once the store is
    // unregistered; meanwhile opened records the path instead of launching anything.
    auto previous = TfrmBase::SetOpenDocumentHook([&](const AnsiString& path) { opened = path; });

    // Without the document store the command tells the clerk and says why in the alert log.
    TakeShown();
    // ViewDocument still returns true when no document store can be created; the failure shows as
    // one dialog plus a file in the alert log.
    EXPECT_TRUE(form->ViewDocument());
    EXPECT_EQ(opened, "");
    EXPECT_TRUE(FileExists(AlertLogFileName("ZTRQ31", "D")));
    const std::vector<AnsiString> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(Cp936("文档查看程序不可用")), AnsiString::npos) << shown[0];
    // The dialog must not name the document store's registration name.
    EXPECT_EQ(shown[0].find("DmsC"), AnsiString::npos) << "no developer's words: " << shown[0];

    Variant request;
    // The factory exists only around this one call, so no other step or test can create the
    // document store.
    RegisterOleObjectFactory("DmsC.DMSClass1", [&] { return CreateAutoObject<TDmsStandIn>(&request); });
    EXPECT_TRUE(form->ViewDocument());
    UnregisterOleObjectFactory("DmsC.DMSClass1");
    TfrmBase::SetOpenDocumentHook(previous);
    EXPECT_EQ(opened, "/srv/docs/M0001.pdf");
    ASSERT_TRUE(VarIsArray(request));
    // The request array carries the user as item 0, "R" as item 1 and an empty item 4.
    EXPECT_EQ(VarToStr(request[0]), "CHEN");
    EXPECT_EQ(VarToStr(request[1]), "R");
    EXPECT_EQ(VarToStr(request[4]), "");
}

TEST_F(BaseFormServices, ViewDocumentSaysWhenTheDesktopCannotOpenTheFile) {
    form->DocumentFields = "cdsMain:TG005";
    ASSERT_TRUE(form->EditRecord());
    form->Main()->FieldByName("TG005")->SetAsString("M0001");
    Variant request;
    RegisterOleObjectFactory("DmsC.DMSClass1", [&] { return CreateAutoObject<TDmsStandIn>(&request); });
    struct Case {
        TDesktopRun run;
        const char* shown;  // nullptr: nothing to say
    };
    // Each run result is what the hook returns: a started run with code 0 shows nothing, while a
    // failed start or a nonzero code shows one message that also quotes the file path.
    const Case cases[] = {
        {{true, 0}, nullptr},
        {{false, -1}, "没有可打开它的程序"},
        {{true, 4}, "无法打开"},
    };
    std::vector<std::vector<AnsiString>> requests;
    for (const Case& c : cases) {
        // The hook captures c by reference, which holds because it is replaced again within the
        // same iteration; every call appends its argv to requests.
        auto previous = SetDesktopProgramHook([&](const std::vector<AnsiString>& argv) {
            requests.push_back(argv);
            return c.run;
        });
        TakeShown();
        EXPECT_TRUE(form->ViewDocument());
        SetDesktopProgramHook(previous);
        const std::vector<AnsiString> shown = TakeShown();
        if (!c.shown) {
            EXPECT_TRUE(shown.empty());
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(Cp936(c.shown)), AnsiString::npos) << shown[0];
            EXPECT_NE(shown[0].find("/srv/docs/M0001.pdf"), AnsiString::npos) << shown[0];
        }
    }
    UnregisterOleObjectFactory("DmsC.DMSClass1");
    // Three requests mean each case reached the desktop program exactly once; the first one shows
    // the command line used.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], (std::vector<AnsiString>{"xdg-open", "/srv/docs/M0001.pdf"}));
}

TEST_F(BaseFormServices, TheCharacterPickerWritesOnlyListedFieldsWhileEditing) {
    TDBEdit* supplier = BoundEdit("edtTG005", "TG005");
    TDBEdit* date = BoundEdit("edtTG003", "TG003");
    services->characters = VarArrayOf({Variant("#")});
    struct Case {
        const char* name;
        TDBEdit* control;
        bool editing;
        const char* list;
        int requests;
        const char* value;
    };
    // Case four writes a list with spaces around the colon, yet the services are still asked once;
    // while browsing, the picked "#" is not written to the field.
    const Case cases[] = {
        {"listed field while editing", supplier, true, "cdsMain:TG005", 1, "#"},
        {"field not listed", date, true, "cdsMain:TG005", 0, nullptr},
        {"another dataset's list", supplier, true, "cdsBody1:TG005", 0, nullptr},
        {"browsing", supplier, false, "cdsMain : TG005", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per case so each row counts only its own requests.
        services->characterRequests = 0;
        if (c.editing) {
            ASSERT_TRUE(form->EditRecord());
        }
        TField* field = form->Main()->FieldByName(c.control->DataField());
        const AnsiString before = field->AsString();
        form->PickSpecialCharacter(c.control, c.list, false);
        EXPECT_EQ(services->characterRequests, c.requests);
        // A null value means the field must keep the text it had before the pick.
        EXPECT_EQ(field->AsString(), c.value ? AnsiString(c.value) : before);
        if (c.editing) {
            // Cancelling returns the form to browsing, so the next case starts without an open
            // edit.
            ASSERT_TRUE(form->CancelRecord(false));
        }
    }
    // The F11 key picks for the document fields and is consumed.
    form->DocumentFields = "cdsMain:TG005";
    ASSERT_TRUE(form->EditRecord());
    Word key = VK_F11;
    form->HandleF11Key(key, supplier);
    // A zeroed key means the form consumed F11 and passes it no further.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form->Main()->FieldByName("TG005")->AsString(), "#");
}

// F2, F3 and F4 end silently on a read-only control: in edition 9.0 on any, in edition 7.0.10 on a
// read-only lookup edit only.
TEST_F(BaseFormServices, LookupKeysOnAReadOnlyControlEndSilently) {
    TDBEdit* edit = BoundEdit("edtTG005", "TG005");
    auto* lookupEdit = new TQvBtnDBEdit(form);
    lookupEdit->SetName("edtLookup");
    lookupEdit->SetParent(form);
    Word key = VK_F2;
    // On a writable edit F2 raises nothing and leaves the key as it was.
    EXPECT_NO_THROW(form->HandleF2Key(key, edit));
    EXPECT_EQ(key, VK_F2);
    edit->SetReadOnly(true);
    lookupEdit->SetReadOnly(true);
    const struct {
        TWinControl* control;
        bool ends;
    } cases[] = {{edit, Edition::Is90}, {lookupEdit, true}};
    for (const auto& c : cases) {
        for (Word k : {VK_F2, VK_F3, VK_F4}) {
            SCOPED_TRACE(c.control->Name() + " " + std::to_string(k));
            key = k;
            bool aborted = false;
            try {
                if (k == VK_F2) form->HandleF2Key(key, c.control);
                if (k == VK_F3) form->HandleF3Key(key, c.control);
                if (k == VK_F4) form->HandleF4Key(key, c.control);
            } catch (const Exception& e) {
                EXPECT_TRUE(IsSilentAbort(e));
                aborted = true;
            }
            EXPECT_EQ(aborted, c.ends);
            // A key that ends silently is zeroed; any other is left untouched.
            EXPECT_EQ(key, c.ends ? 0 : k);
        }
    }
}

TEST_F(BaseFormServices, ABlankDateComboClearsItsDateFieldWhileEditing) {
    auto* combo = new TDBComboDlg(form);
    combo->SetName("edtDate");
    combo->SetParent(form);
    combo->SetDataSource(form->Module()->dsMain);
    combo->SetDataField("TG003");
    TField* field = form->Main()->FieldByName("TG003");
    ASSERT_FALSE(field->IsNull());
    // The exit handler clears only fields that carry the module's date mask, which the steps below
    // rely on.
    field->SetEditMask(form->Module()->DateEditMask());

    combo->SetText("/ /");  // browse mode: the field keeps its date
    form->DateFieldDBComboDlgExit(combo);
    EXPECT_FALSE(field->IsNull());

    ASSERT_TRUE(form->EditRecord());
    combo->SetText("2026/12/05");  // a date is no blank
    form->DateFieldDBComboDlgExit(combo);
    EXPECT_FALSE(field->IsNull());
    // A spaced blank is still cleared only while editing and only with the date mask present:
    // first the mask is removed and the date survives, then it is restored and the field becomes
    // null.
    combo->SetText(" / / ");
    field->SetEditMask("");  // not a date field of the module
    form->DateFieldDBComboDlgExit(combo);
    EXPECT_FALSE(field->IsNull());
    field->SetEditMask(form->Module()->DateEditMask());
    form->DateFieldDBComboDlgExit(combo);
    EXPECT_TRUE(field->IsNull());
}

TEST_F(BaseFormServices, GridViewsAreSavedPerUserAndLoadedBack) {
    TField* field = form->Main()->FieldByName("TG005");
    field->SetDisplayWidth(33);
    // NGClick writes the user's grid views to a file named from the program id; the width changed
    // to 5 afterwards proves that LoadGridViews reads 33 back from it.
    form->NGClick(form);
    EXPECT_TRUE(FileExists(ViewFormatFolder("CHEN") + "ZTRQ31C.ugs"));
    field->SetDisplayWidth(5);
    form->LoadGridViews();
    EXPECT_EQ(field->DisplayWidth(), 33);
}

TEST_F(BaseFormServices, UserSettingsReadTrueOnlyFromAStoredTrue) {
    // The stored value is lower-case "true", which the third case expects to read as false.
    ExecuteSql(
        "INSERT INTO SYS_USERDEFINE (COMPANY, USER_ID, PROGRAM_ID, SETTING_PATH, SETTING_VALUE) VALUES "
        "('DEMO', 'CHEN', 'ZTRQ31', 'InputSettings002/IsKeepOnAdd', 'true')");
    struct Case {
        const char* section;
        const char* key;
        bool defaultValue;
        bool expected;
    };
    const Case cases[] = {
        {"InputSettings003", "IsColorManage", false, true},   // stored for the program
        {"InputSettings001", "IsFocusPageOne", false, true},  // stored for all programs
        {"InputSettings002", "IsKeepOnAdd", true, false},     // "true" is not "True"
        {"InputSettings003", "Missing", true, true},         {"NoSuchSection", "IsColorManage", false, false},
    };
    // A missing key or section returns the given default, as the last two cases show; only a
    // stored "True" reads as true.
    for (const Case& c : cases)
        EXPECT_EQ(form->ReadUserSetting(c.section, c.key, c.defaultValue), c.expected) << c.section << c.key;
}

TEST_F(BaseFormServices, QuickSearchMessagesComeFromTheFormsTexts) {
    auto* dialog = new TfrmSearchDlg(form);
    TComboBox* text = dialog->cbbText;
    try {
        // An empty search text ends BeforeSearch in a silent abort after showing the first
        // message.
        form->qvSearchDialog1->BeforeSearch(form->qvSearchDialog1, dialog);
        ADD_FAILURE() << "a blank search went on";
    } catch (const Exception& e) {
        EXPECT_TRUE(IsSilentAbort(e));
    }
    text->SetText("S-9");
    form->qvSearchDialog1->BeforeSearch(form->qvSearchDialog1, dialog);
    bool found = true;
    form->qvSearchDialog1->AfterSearch(form->qvSearchDialog1, dialog, found);
    found = false;
    form->qvSearchDialog1->AfterSearch(form->qvSearchDialog1, dialog, found);
    const std::vector<AnsiString> shown = TakeShown();
    // Two texts in all: the blank-search message and the not-found one, so a found search shows
    // nothing.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(baseformtest::Cp936("查找的值不可为空。")), AnsiString::npos);
    EXPECT_NE(shown[1].find(baseformtest::Cp936("\"S-9\"没有找到")), AnsiString::npos);
}

}  // namespace
