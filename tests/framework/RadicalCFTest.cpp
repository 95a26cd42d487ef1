// The root document form without a server: program codes, POWER_DATA, the key and lookup-request
// routing, help ids, the pick helpers and the standalone start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/RadicalCF.h"
#include "platform/base/OleAuto.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Messages.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/CodeConverter.h"
#include "runtime/EditionTraits.h"
#include "tests/framework/RadicalCFTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"
#include "tests/runtime/RecordingHost.h"

ZTRQ_PUBLISHED(TRadicalTestForm) {}

namespace {

using Rights = TfrmRadical::TRightsSet;

// Builds a rights set by OR-ing one bit for each listed position, so {30, 37} gives (1 << 30) | (1
// << 37). An empty list gives 0, and a repeated position changes nothing.
Rights Bits(std::initializer_list<int> bits) {
    Rights set = 0;
    for (int b : bits)
        set |= Rights{1} << b;
    return set;
}

// A form made as the controller makes it (the module file named at once), with the recording host.
class RadicalForm : public ::testing::Test {
  protected:
    // Each test gets a fresh form. The queue and the dialog script are cleared first so nothing
    // left by an earlier test runs or answers here, and unscripted dialogs answer positively.
    // Naming a module file right after creation makes the form one the controller took, as the
    // standalone test below shows; the test form swaps the empty name for its own libZTRQ31C.so
    // path.
    void SetUp() override {
        ClearMessageQueue();
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        form = static_cast<TRadicalTestForm*>(TRadicalTestForm::StaticClass()->CreateComponent(nullptr));
        form->SetModuleFileName("");
        form->SetHostObject(rec.hostVar);
        // With services attached and the program code set, lookup, message and help requests go to
        // the recording host.
        form->Broker()->AttachServices();
        form->Broker()->SetProgramCode("ZTRQ31");
        // Drops what setup itself recorded, so each test's Calls and Only counts see only the
        // calls the test caused.
        rec.Clear();
    }
    void TearDown() override {
        // The form is freed before the queue is cleared, so anything the form posts while it is
        // destroyed is dropped with the rest.
        form->Free();
        ClearMessageQueue();
        DialogScript().Reset();
    }

    brokertest::RecordingHost rec;
    brokertest::ScriptedDialogs dialogs;
    TRadicalTestForm* form = nullptr;
};

// Each case creates a bare TfrmRadical, not the test form, whose override would replace the file
// name. The cases show that the directory and a "lib" prefix are dropped, the extension and a
// trailing C are dropped, and the case is raised ("ztrq31c.DLL" gives ZTRQ31). A stem without the
// C keeps its letters (KMVQ47). A stem with no digits, a name with no extension, an empty name and
// a bare "lib.so" all give an empty code.
TEST(RadicalProgramCode, FromTheModuleFileName) {
    struct Case {
        const char* file;
        const char* code;
    };
    const Case cases[] = {{"ZTRQ31C.dll", "ZTRQ31"},
                          {"/opt/trivane/C_PKG/libZTRQ31C.so", "ZTRQ31"},
                          {"c:\\QVR\\ztrq31c.DLL", "ZTRQ31"},
                          {"KMVQ47.so", "KMVQ47"},
                          {"ABCDEF.dll", ""},
                          {"ZTRQ31C", ""},
                          {"", ""},
                          {"lib.so", ""}};
    for (const Case& c : cases) {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        form->SetModuleFileName(c.file);
        EXPECT_EQ(form->ProgramCode(), c.code) << c.file;
        form->Free();
    }
    // Drops anything these forms posted, so none of it runs against freed forms in a later test.
    ClearMessageQueue();
}

TEST_F(RadicalForm, ParseRightsTable) {
    struct Case {
        const char* power;
        Rights rights;
    };
    // These are bits 0 to 14, both ends included, which every case with a non-empty text keeps.
    const Rights base = TfrmRadical::RightsBits(0, 14);
    const Case cases[] = {
        // Tokens empty, Y, y, then R at position 7 and Y at position 8.
        {",Y,y,NNNNNNRY", base | Bits({30, 31, 37, 34, 33})},
        {"ZTRQ31,N,N,", base | Bits({37})},
        {"ZTRQ31,Y,N,YYYYYYYYYYYY", base | Bits({30, 37, 38, 39, 40, 41, 42, 32, 33, 36, 43, 44, 45})},
        // Lower-case letters inside the flag texts count for nothing; position 1 grants nothing.
        {"ZTRQ31,N,N,yyyyyyyyyyyy,yyyyyyy,yyyyyyy", base | Bits({37})},
        {"ZTRQ31,N,N,YNNNNNNNNNNN,YYYYYYY,NNNNNNY",
         base | Bits({37}) | TfrmRadical::RightsBits(46, 52) | Bits({59})},
        {"ZTRQ31,N,N,NNNNNNRR,,YNNNNNN", base | Bits({37, 34, 35, 53})},
        // Short texts: the positions that are there.
        {"ZTRQ31,Y", base | Bits({30, 37})},
    };
    // The same form parses every case in turn, and each result is compared whole, so a parse
    // replaces the rights rather than adding to them. For example, the second case after the first
    // yields only base and 37. Read from the cases: a Y in the second token gives 30, and a Y or y
    // in the third gives 31. Bit 37 is set in every non-empty case. In the fifth token position p
    // gives 45 + p (46 to 52); in the sixth it gives 52 + p (1 gives 53, 7 gives 59).
    for (const Case& c : cases) {
        form->ParseRights(c.power, "'CUS'", "X");
        EXPECT_EQ(form->FunctionRights(), c.rights) << c.power;
    }
    // The group list and the extra power are kept exactly as passed, quotes included.
    EXPECT_EQ(form->GroupList(), "'CUS'");
    EXPECT_EQ(form->ExPower(), "X");
    EXPECT_TRUE(dialogs.shown.empty());
    // Empty POWER_DATA: E 000004, and only bits 15 to 29.
    form->ParseRights("", "", "");
    // Bits 0 to 14 from the earlier cases are gone as well, so the empty text does not keep the
    // base.
    EXPECT_EQ(form->FunctionRights(), TfrmRadical::RightsBits(15, 29));
    // The text of the message is first asked of the host by type and number, then shown once.
    ASSERT_EQ(rec.Calls("GetMessage").size(), 1u);
    EXPECT_EQ(brokertest::Show(rec.Calls("GetMessage")[0].args), "[\"E\", \"000004\"]");
    EXPECT_EQ(dialogs.shown.size(), 1u);
    // The protected-list rights the broker hands the lookup window.
    form->ParseRights(",N,N,NNNNNNRY", "", "");
    // A fourth token of NNNNNNRY hands the broker 6, that is 0x04 | 0x02.
    EXPECT_EQ(form->BrokerProtectedListRights(), 0x04 | 0x02);
}

// Before any POWER_DATA is parsed, bits 0 to 14 and 22 to 59 are set and 15 to 21 are clear. The
// form counts as hosted because a module file was named in setup. Key preview lets the form see
// keys before its focused control does.
TEST_F(RadicalForm, CreationRightsAndState) {
    EXPECT_EQ(form->FunctionRights(), TfrmRadical::RightsBits(0, 14) | TfrmRadical::RightsBits(22, 59));
    EXPECT_EQ(form->CommandRights(), TDLLForm::AllCommandRights);
    EXPECT_EQ(form->OpenMode(), 0);
    EXPECT_EQ(form->PickPhase(), 0);
    EXPECT_TRUE(form->IsHosted());
    EXPECT_NE(form->DataModule(), nullptr);
    EXPECT_TRUE(form->KeyPreview());
}

TEST_F(RadicalForm, KeysAndLookupRequestsReachTheirOperations) {
    auto* edit = new TEdit(form);
    edit->SetName("edCode");
    edit->SetParent(form);
    // With no owner, this edit is not one of the form's components, so the requests below pass it
    // on as no control. It is freed by hand at the end of the test.
    auto* other = new TEdit(nullptr);  // not the form's
    other->SetName("edOther");
    form->Show();
    edit->SetFocus();
    struct Case {
        Word key;
        const char* trace;
    };
    // The traced number is the key's virtual-key code: VK_F2 is 113, VK_F3 is 114, VK_F4 is 115
    // and VK_F11 is 122. The name is the focused control's. F5 and a plain V reach no handler and
    // leave the trace empty.
    const Case keys[] = {{VK_F2, "F2:113:edCode;"},
                         {VK_F3, "F3:114:edCode;"},
                         {VK_F4, "F4:115:edCode;"},
                         {VK_F11, "F11:122:edCode;"},
                         {VK_F5, ""},
                         {'V', ""}};
    for (const Case& c : keys) {
        form->trace.clear();
        PressKey(form, c.key);
        EXPECT_EQ(form->trace, c.trace) << c.key;
    }
    struct Message {
        UINT msg;
        TComponent* control;
        const char* trace;
    };
    // Messages WM_USER + 10 to 13 reach the same four handlers with the matching F-key codes,
    // taking the control from lParam. A control the form does not own, or a null one, arrives as
    // none ("-"). WM_USER + 14 reaches no handler.
    const Message messages[] = {{WM_USER + 10, edit, "F2:113:edCode;"},
                                {WM_USER + 11, edit, "F3:114:edCode;"},
                                {WM_USER + 12, edit, "F4:115:edCode;"},
                                {WM_USER + 13, edit, "F11:122:edCode;"},
                                {WM_USER + 10, other, "F2:113:-;"},
                                {WM_USER + 10, nullptr, "F2:113:-;"},
                                {WM_USER + 14, edit, ""}};
    for (const Message& m : messages) {
        form->trace.clear();
        SendMessage(form->WindowHandle(), m.msg, 0, reinterpret_cast<LPARAM>(m.control));
        EXPECT_EQ(form->trace, m.trace) << m.msg;
    }
    other->Free();
}

TEST_F(RadicalForm, CtrlAltVShowsTheModuleFile) {
    AnsiString shown;
    // The hook captures the file name instead of showing its properties. The previous hook is
    // restored at the end, so other tests keep theirs.
    auto previous = TfrmRadical::SetFilePropertiesHook([&](const AnsiString& file) { shown = file; });
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    form->Show();
    edit->SetFocus();
    // Shift added to Ctrl+Alt shows nothing; only Ctrl+Alt+V shows the file.
    PressKey(form, 'V', {ssCtrl, ssShift, ssAlt});
    EXPECT_EQ(shown, "");
    PressKey(form, 'V', {ssCtrl, ssAlt});
    EXPECT_EQ(shown, TRadicalTestForm::ModuleFile());
    TfrmRadical::SetFilePropertiesHook(previous);
}

TEST_F(RadicalForm, EnterMovesToTheNextControl) {
    auto* first = new TEdit(form);
    first->SetName("edFirst");
    first->SetParent(form);
    auto* second = new TEdit(form);
    second->SetName("edSecond");
    second->SetParent(form);
    form->Show();
    first->SetFocus();
    // The queue runs before the active control is read.
    PressKey(form, VK_RETURN);
    ProcessMessages();
    EXPECT_EQ(form->ActiveControl(), second);
}

TEST_F(RadicalForm, F1AsksTheHostForTheFieldsHelpId) {
    // An empty answer to CallHelp is enough, because the test reads only the recorded arguments.
    rec.host->Answer("CallHelp", Variant());
    auto* cds = new TClientDataSet(form);
    cds->SetName("cdsMain");
    cds->FieldDefs()->Add("TG013", ftString, 10);
    cds->FieldDefs()->Add("TGX13", ftString, 10);
    cds->CreateDataSet();
    auto* source = new TDataSource(form);
    source->SetDataSet(cds);
    auto* edit = new TDBEdit(form);
    edit->SetName("edTG013");
    edit->SetParent(form);
    edit->SetDataSource(source);
    edit->SetDataField("TG013");
    form->Show();
    edit->SetFocus();
    PressKey(form, VK_F1);
    // Program ZTRQ31: letter 4 "Q" gives "1" and "4" in edition 9.0; no help in edition 7.0.10.
    ASSERT_EQ(rec.Calls("CallHelp").size(), Edition::Is90 ? 1u : 0u);
    if constexpr (Edition::Is90) {
        // The help id is the prefix "1431", then "1", then the field name from its third character
        // ("013"), giving "14311013". It is sent with the program code's first three letters.
        EXPECT_EQ(form->HelpPrefix(), "1431");
        EXPECT_EQ(brokertest::Show(rec.Calls("CallHelp")[0].args), "[[\"ZTR\", \"14311013\"]]");
    }
    // A field name without a digit at position 3 gives the program's own id.
    edit->SetDataField("TGX13");
    // GetHelpId takes the prefix as an argument, so 7.0.10 also builds an id with "1431" even
    // though its HelpPrefix for ZTRQ31 is empty. It gives "1431" + "1" + "X13". In 9.0, the
    // missing digit at position 3 falls back to the prefix followed by "0000".
    EXPECT_EQ(form->GetHelpId("1431"), Edition::Is90 ? "14310000" : "14311X13");
    // A control's own help wins.
    edit->SetHelpContext(77);
    // A non-zero HelpContext on the control is returned as is, and the bound field is ignored.
    EXPECT_EQ(form->GetHelpId("1431"), "77");
}

TEST(RadicalHelpPrefix, ByTheFourthLetter) {
    struct Case {
        const char* code;
        const char* prefix90;
        const char* prefix7010;
    };
    const Case cases[] = {{"ZTRQ31", "1431", ""},     {"ZTRI31", "1131", "1131"}, {"ABCA12", "6412", "6112"},
                          {"ABCM05", "8405", "8105"}, {"ABCX05", "", ""},         {"ABC", "", ""}};
    for (const Case& c : cases) {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        // A non-empty module file name makes the form one the controller took. The program code
        // set next replaces the one derived from that name.
        form->SetModuleFileName("x.dll");
        form->Broker()->SetProgramCode(c.code);
        EXPECT_EQ(form->HelpPrefix(), Edition::Is90 ? c.prefix90 : c.prefix7010) << c.code;
        form->Free();
    }
    ClearMessageQueue();
}

TEST_F(RadicalForm, PickLookupFillsTheRecordAndAppendsOnePerRow) {
    auto* cds = new TClientDataSet(form);
    cds->SetName("cdsBody");
    cds->FieldDefs()->Add("CODE", ftString, 10);
    cds->FieldDefs()->Add("NAME", ftString, 20);
    cds->CreateDataSet();
    cds->Append();
    rec.lookup->Script("F2GetData", [](TAutoObject::Args&) {
        return VarArrayOf({VarArrayOf({Variant("A1"), Variant("Alpha")}),
                           VarArrayOf({Variant("B2"), Variant("Beta")}),
                           VarArrayOf({Variant("C3"), Variant("Gamma")})});
    });
    // The arguments are the target field, the list of fields to fill, then 1 and 2, the key,
    // "PURMA" and "01". The request below shows where each of the last five lands in the array
    // sent to F2GetData.
    form->PickLookupIntoFields(cds->FieldByName("CODE"), "CODE,NAME", 1, 2, Variant("KEY"), "PURMA", "01");
    const brokertest::RecordedCall call = rec.Only("F2GetData");
    const Variant request = call.args.at(0);
    EXPECT_EQ(VarToStr(request[0]), "PURMA");
    EXPECT_EQ(VarToStr(request[1]), "01");
    EXPECT_EQ(VarToStr(request[2]), "KEY");
    EXPECT_EQ(request[3].AsInteger(), 1);
    EXPECT_EQ(request[9].AsInteger(), 2);
    // Three rows: the current record and two appended ones, ending on a fourth appended record.
    EXPECT_EQ(cds->State(), dsInsert);
    EXPECT_EQ(cds->RecordCount(), 3);
    // Cancelling drops that empty fourth record, leaving just the three filled rows to walk.
    cds->Cancel();
    std::string rows;
    for (cds->First(); !cds->Eof(); cds->Next())
        rows += cds->FieldByName("CODE")->AsString() + "=" + cds->FieldByName("NAME")->AsString() + ";";
    EXPECT_EQ(rows, "A1=Alpha;B2=Beta;C3=Gamma;");
}

TEST_F(RadicalForm, PickFieldDateAndPhrase) {
    auto* cds = new TClientDataSet(form);
    cds->FieldDefs()->Add("TG003", ftString, 8);
    cds->FieldDefs()->Add("TG004", ftString, 20);
    cds->CreateDataSet();
    cds->Append();
    cds->FieldByName("TG003")->SetAsString("20261120");
    rec.lookup->Answer("ShowInputDay", Variant("20261201"));
    form->PickFieldDate(cds->FieldByName("TG003"));
    // The date dialog is given False, the field's current text and an empty string. Its answer is
    // written back into the field.
    EXPECT_EQ(brokertest::Show(rec.Only("ShowInputDay").args.at(0)), "[False, \"20261120\", \"\"]");
    EXPECT_EQ(cds->FieldByName("TG003")->AsString(), "20261201");
    // GetPhrase2 hands the phrase back through its last argument, and the script returns 0. The
    // phrase is then written into the field.
    rec.lookup->Script("GetPhrase2", [](TAutoObject::Args& a) {
        a.back() = Variant("phrase");
        return Variant(0);
    });
    form->PickFieldPhrase(cds->FieldByName("TG004"));
    EXPECT_EQ(cds->FieldByName("TG004")->AsString(), "phrase");
}

// The work-center object of a form started outside the host.
class TWorkCenter : public TAutoObject {
  public:
    // Only counts Connect calls and answers 0, which is all the standalone start needs from the
    // work center.
    TWorkCenter() {
        DefineMethod("Connect", [](Args&) {
            ++connects;
            return Variant(0);
        });
    }
    static inline int connects = 0;
};

TEST(RadicalStandalone, AFormNobodyTookSignsInThroughTheWorkCenter) {
    ClearMessageQueue();
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    brokertest::ScriptedDialogs dialogs;
    // Without the work center: the failure is shown and the form closes on its first paint.
    {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        // A form that no one named a module file for starts on its own when the queue runs.
        ProcessMessages();
        EXPECT_FALSE(form->IsHosted());
        // With no work-center object registered, one dialog titled "Error!!" is shown, and the
        // form is marked to close on its first paint.
        EXPECT_TRUE(form->CloseOnPaint());
        ASSERT_EQ(DialogScript().Shown().size(), 1u);
        EXPECT_EQ(DialogScript().Shown()[0].Caption, "Error!!");
        form->Free();
    }
    DialogScript().Reset();
    // With it: "Connect", then the development session.
    RegisterOleObjectFactory("QuorvelWorkCenter.Manager", [] { return CreateAutoObject<TWorkCenter>(); });
    TWorkCenter::connects = 0;
    {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        ProcessMessages();
        EXPECT_EQ(TWorkCenter::connects, 1);
        // These are the user and company of the development session the start opens once Connect
        // has been called.
        EXPECT_EQ(form->Broker()->UserCode(), "QV");
        EXPECT_EQ(form->Broker()->CompanyCode(), "FSWmrq43");
        EXPECT_TRUE(VarIsArray(form->ExtraParam()));
        EXPECT_FALSE(form->CloseOnPaint());
        form->Free();
    }
    // A form the controller took (module file named before the queue ran) does not start on its own.
    TWorkCenter::connects = 0;
    {
        auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
        // Naming the module file before the queue runs stops the start, so Connect is never
        // called.
        form->SetModuleFileName("libZTRQ31C.so");
        ProcessMessages();
        EXPECT_EQ(TWorkCenter::connects, 0);
        form->Free();
    }
    // The factory is removed so that later tests do not reach this work center.
    UnregisterOleObjectFactory("QuorvelWorkCenter.Manager");
    ClearMessageQueue();
    DialogScript().Reset();
}

TEST(RadicalConversion, EveryTextIsConvertedOnceDuringInitialisation) {
    // A Big5 user interface on a Big5 system over a GB2312 database.
    TCodeConverterSettings settings;
    // Code page 950 is set for both system and interface, and the mode values are passed through
    // as given.
    settings.SysCodePage = "950";
    settings.UICodePage = "950";
    settings.UIMode = 2;
    settings.DBMode = 2;
    // The language library is swapped for the test's own, and the old name is restored at the end.
    const AnsiString oldLibrary = TCodeConverter::SetLanguageLibraryName(langtest::LanguageLibraryFile());
    TCodeConverter::SetSettingsReader([settings](TDesignType) { return settings; });
    brokertest::RecordingHost rec;
    brokertest::ScriptedDialogs dialogs;
    const AnsiString gbName = langtest::Gb("进口报关单维护");
    // The validator fills its fifth argument with the program name in GB text and the print
    // program, then answers true. The name then reaches the caption.
    rec.validator->Script("CheckValue", [gbName](TAutoObject::Args& a) {
        a.at(4) = VarArrayOf({Variant(gbName), Variant("ZTRR35")});
        return Variant(true);
    });
    auto* form = static_cast<TfrmRadical*>(TfrmRadical::StaticClass()->CreateComponent(nullptr));
    form->SetModuleFileName("libZTRQ31C.so");
    form->SetHostObject(rec.hostVar);
    auto* label = new TLabel(form);
    label->SetName("lblTitle");
    label->SetParent(form);
    label->SetCaption(langtest::Gb("进口报关单"));
    // The host array has five items: user, company, database, a window handle of 0 and an empty
    // extra parameter.
    ASSERT_TRUE(form->InitializeForm(
        VarArrayOf({Variant("CHEN"), Variant("DEMO"), Variant("DEMO"), Variant(0), Variant("")})));
    // Converted to Big5 once: a second conversion would have garbled the Big5 bytes.
    EXPECT_EQ(label->Caption(), langtest::Big5("進口報關單"));
    // The bracketed part after the program name is empty in this setup.
    EXPECT_EQ(form->Caption(), langtest::Big5("進口報關單維護") + "[]");
    form->Free();
    // The reader and library are reset so that later tests convert nothing.
    TCodeConverter::SetSettingsReader(nullptr);
    TCodeConverter::SetLanguageLibraryName(oldLibrary);
    ClearMessageQueue();
}

TEST(RadicalToolBar, VisibleButtonsLeftToRightWithoutGaps) {
    TPanel bar(nullptr);
    std::vector<TButton*> buttons;
    for (int w : {30, 40, 50, 60}) {
        auto* b = new TButton(&bar);
        b->SetParent(&bar);
        // Every button starts at left 500, so the arranged positions below come only from the
        // layout.
        b->SetBounds(500, 0, w, 20);
        buttons.push_back(b);
    }
    buttons[1]->SetVisible(false);
    // Visible buttons are laid out from 0, each one at the sum of the widths before it. That gives
    // 0 for the first, then 30 for the third (the hidden 40-wide button takes no room), then 30 +
    // 50 = 80 for the fourth.
    TfrmRadical::ArrangeToolBarButtons(&bar);
    EXPECT_EQ(buttons[0]->Left(), 0);
    EXPECT_EQ(buttons[2]->Left(), 30);
    EXPECT_EQ(buttons[3]->Left(), 80);
}

}  // namespace
