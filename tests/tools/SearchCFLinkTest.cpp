// The search window's links to other programs, its keys and colours, derived columns and grid views, on a
// local master set.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include "controls/FDBGrid.h"

#include "platform/base/DesktopOpen.h"
#include "platform/base/FileUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/LibVCLs.h"
#include "tests/tools/SearchCFTestSupport.h"

using brokertest::Show;
using brokertest::TRecordingObject;
using searchtest::Gb;
using searchtest::SearchFixture;

namespace {

// Returns the size in bytes reported by stat, or -1 when stat fails; the test compares it with the
// size the window reports.
long long FileSizeOf(const AnsiString& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// The OLE class the window creates to start linked programs; the fixture registers a recording
// factory under this name.
constexpr const char* kWorkCenter = "QuorvelWorkCenter.Manager";

class SearchLinks : public SearchFixture {
  protected:
    // Each object the factory creates logs its calls to rec.log and answers ExecWork with the
    // current status, so a test sets status before it triggers a link.
    void SetUp() override {
        SearchFixture::SetUp();
        RegisterOleObjectFactory(kWorkCenter, [this] {
            auto* center = new TRecordingObject("center", rec.log);
            center->Script("ExecWork", [this](TAutoObject::Args&) { return Variant(status); });
            return Variant(static_cast<TAutoObject*>(center));
        });
        // Two rows: the first has both keys and LINKS 2, the second has blank keys and LINKS 1;
        // the cursor ends on the first row.
        TClientDataSet* cds = window->cdsMain;
        cds->FieldDefs()->Add("TG001", ftString, 4);
        cds->FieldDefs()->Add("TG002", ftString, 11);
        cds->FieldDefs()->Add("LINKS", ftString, 2);
        cds->CreateDataSet();
        Add("3301", "20261100001", "2");
        Add("", "", "1");
        cds->First();
    }
    // The factory captures this fixture, so it is unregistered before the fixture goes away.
    void TearDown() override {
        UnregisterOleObjectFactory(kWorkCenter);
        SearchFixture::TearDown();
    }
    void Add(const char* type, const char* number, const char* links) {
        TClientDataSet* cds = window->cdsMain;
        cds->Append();
        cds->FieldByName("TG001")->SetAsString(type);
        cds->FieldByName("TG002")->SetAsString(number);
        cds->FieldByName("LINKS")->SetAsString(links);
        cds->Post();
    }

    // The value ExecWork returns; OpenLinkedProgram reports negative values as errors.
    int status = 0;
};

TEST_F(SearchLinks, DoubleClickStartsTheLinkedProgramWithTheRowsKeys) {
    // LINKS selects the second item.
    window->ApplyLayoutText(window->gdMain,
                            "--DISPLAY\r\n" + Gb("单别") + "$;" + Gb("单号") +
                                "$\r\n--LINK\r\nAAA,X,Y,A,B;ZTRQ31,TG001,TG002,TG001,TG002\r\n");
    // The host is saved so the test can show that the link leaves the broker's host unchanged.
    const Variant hostBefore = broker->Host();
    window->gdMainDblClick(window->gdMain);
    const auto calls = rec.Calls("ExecWork");
    ASSERT_EQ(calls.size(), 1u);
    // The first argument starts with CHEN, DEMO and the chosen program code.
    EXPECT_EQ(Show(calls[0].args[0]).substr(0, 26), "[\"CHEN\", \"DEMO\", \"ZTRQ31\",");
    // The condition pairs each row key field with its target field, quotes the value, joins the
    // pairs with AND and starts with a space.
    EXPECT_EQ(Show(calls[0].args[1]), "\" TG001='3301' AND TG002='20261100001'\"");
    EXPECT_EQ(Show(calls[0].args[2]), "[0, 256, ~]");
    EXPECT_EQ(Show(calls[0].args[3]), "2");
    // The document form's broker keeps its own host.
    EXPECT_TRUE(broker->Host() == hostBefore);
    EXPECT_TRUE(DialogScript().Shown().empty());
}

TEST_F(SearchLinks, BlankKeysShowE200139AndStartNothing) {
    (*rec.catalogue)["E200139"] = "%s";
    window->ApplyLayoutText(window->gdMain,
                            "--DISPLAY\r\nType$;Number$\r\n--LINK\r\nZTRQ31,TG001,TG002,TG001,TG002\r\n");
    // The second row has blank TG001 and TG002.
    window->cdsMain->Last();
    window->gdMainDblClick(window->gdMain);
    EXPECT_TRUE(rec.Calls("ExecWork").empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    const auto messages = rec.Calls("GetMessage");
    ASSERT_FALSE(messages.empty());
    // The message is fetched by its number without the E prefix.
    EXPECT_EQ(Show(messages.back().args[1]), "\"200139\"");
    // The key columns' DISPLAY labels, joined with '-', fill the message.
    EXPECT_NE(dialogs.shown[0].Text.find("Type-Number"), std::string::npos) << dialogs.shown[0].Text;
}

TEST_F(SearchLinks, ANegativeStatusIsReportedWithTheProgramName) {
    struct Case {
        int status;
        const char* text;
    };
    // Only the name query for ZTRQ31 returns a row, the program's name; any other code gets an
    // empty answer.
    sqlAnswer = [](const AnsiString& sql) {
        return sql.find("MB001='ZTRQ31'") != std::string::npos ? VarArrayOf({VarArrayOf({Gb("进口报关")})})
                                                               : Variant();
    };
    // Each of -1, -5 and -7 maps to its own error text, led by the program's name in brackets.
    for (const Case& c : {Case{-1, "[进口报关]程序不存在!"}, Case{-5, "[进口报关]程序无运行权限!"},
                          Case{-7, "[进口报关]程序发生不可预知的错误!"}}) {
        SCOPED_TRACE(c.status);
        DialogScript().Reset();
        DialogScript().AnswerDefault(true);
        status = c.status;
        // OpenLinkedProgram returns the ExecWork status unchanged.
        EXPECT_EQ(window->OpenLinkedProgram(" TG001='1'", "ZTRQ31"), c.status);
        ASSERT_EQ(DialogScript().Shown().size(), 1u);
        EXPECT_EQ(DialogScript().Last().Type, mtError);
        EXPECT_EQ(Trim(DialogScript().Last().Text), Gb(c.text));
    }
    // The code stands in for a program the server does not know; a started program reports nothing.
    DialogScript().Reset();
    DialogScript().AnswerDefault(true);
    status = -1;
    // With no name found, the brackets hold the code itself.
    window->OpenLinkedProgram(" TG001='1'", "NOPROG");
    EXPECT_EQ(Trim(DialogScript().Last().Text), Gb("[NOPROG]程序不存在!"));
    status = 3;
    // A non-negative status shows no dialog.
    EXPECT_EQ(window->OpenLinkedProgram(" TG001='1'", "ZTRQ31"), 3);
    // A blank condition starts nothing and returns 0; the only dialog shown is the NOPROG one.
    EXPECT_EQ(window->OpenLinkedProgram("  ", "ZTRQ31"), 0);
    EXPECT_EQ(DialogScript().Shown().size(), 1u);
}

TEST_F(SearchLinks, KeysAndColours) {
    // OK and Enter in the grid both close the window with mrOk.
    window->btnOKClick(window->btnOK);
    EXPECT_EQ(window->ModalResult(), mrOk);
    char enter = '\r';
    // The result is reset so that the Enter check cannot pass on the earlier one.
    window->SetModalResult(mrNone);
    window->gdMainKeyPress(window->gdMain, enter);
    EXPECT_EQ(window->ModalResult(), mrOk);

    TFont font;
    TBrush brush;
    window->cdsMain->First();
    // The first and second rows get different backgrounds; a selected cell overrides both and uses
    // the highlight text colour.
    window->gdMainCalcCellColors(window->gdMain, nullptr, {}, false, &font, &brush);
    EXPECT_EQ(brush.Color(), TColor(0xECFFFB));
    EXPECT_EQ(font.Color(), clBlack);
    window->cdsMain->Next();
    window->gdMainCalcCellColors(window->gdMain, nullptr, {}, false, &font, &brush);
    EXPECT_EQ(brush.Color(), TColor(0xE7F9CE));
    window->gdMainCalcCellColors(window->gdMain, nullptr, {gdSelected}, false, &font, &brush);
    EXPECT_EQ(brush.Color(), TColor(0x808000));
    EXPECT_EQ(font.Color(), clHighlightText);

    // A$C marks TG001's title; TG002 is checked first because a marked title overwrites the brush
    // passed in.
    window->ApplyLayoutText(window->gdMain, "--DISPLAY\r\nA$C;B$\r\n");
    TBrush title;
    title.SetColor(clBtnFace);
    window->gdMainCalcTitleAttributes(window->gdMain, window->cdsMain->FieldByName("TG002"), &font, &title);
    EXPECT_EQ(title.Color(), clBtnFace);
    window->gdMainCalcTitleAttributes(window->gdMain, window->cdsMain->FieldByName("TG001"), &font, &title);
    EXPECT_EQ(title.Color(), TColor(0xAFFFFF));
}

TEST_F(SearchLinks, CtrlAltVShowsTheLibrarysProperties) {
    const AnsiString library = window->LibraryFileName();
    EXPECT_TRUE(FileExists(library)) << library;
    std::vector<std::vector<AnsiString>> requests;
    TDesktopRun answer{true, 0};
    // The hook records each command the window would run and answers with answer; the previous
    // hook is put back later.
    auto previous = SetDesktopProgramHook([&](const std::vector<AnsiString>& argv) {
        requests.push_back(argv);
        return answer;
    });
    // The file manager shows it: the window itself says nothing.
    Word key = 'V';
    window->FormKeyDown(window.get(), key, TShiftState{ssCtrl, ssAlt});
    // The handled key is set to 0.
    EXPECT_EQ(key, 0);
    ASSERT_EQ(requests.size(), 1u);
    // The request goes through dbus-send and passes the library's file URI as a string array
    // argument.
    EXPECT_EQ(requests[0][0], "dbus-send");
    EXPECT_NE(std::find(requests[0].begin(), requests[0].end(), "array:string:" + DesktopFileUri(library)),
              requests[0].end());
    EXPECT_TRUE(DialogScript().Shown().empty());
    // Without a file manager the window tells the file's name, folder and size itself.
    answer = TDesktopRun{false, -1};
    key = 'V';
    window->FormKeyDown(window.get(), key, TShiftState{ssCtrl, ssAlt});
    SetDesktopProgramHook(previous);
    ASSERT_EQ(DialogScript().Shown().size(), 1u);
    EXPECT_EQ(DialogScript().Last().Type, mtInformation);
    EXPECT_NE(DialogScript().Last().Text.find(ExtractFileName(library)), AnsiString::npos);
    EXPECT_NE(DialogScript().Last().Text.find(IntToStr(static_cast<Int64>(FileSizeOf(library)))),
              AnsiString::npos)
        << DialogScript().Last().Text;
    // Ctrl+V alone is no such request.
    key = 'V';
    window->FormKeyDown(window.get(), key, TShiftState{ssCtrl});
    // The count stays at two, the second request being the failed one, because Ctrl alone sends
    // nothing.
    EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SearchLinks, GridViewsAreSavedPerLookupInTheUsersFolder) {
    window->cdsMain->FieldByName("TG002")->SetDisplayWidth(33);
    // Saving writes the grid's column widths to a file in the user's folder under
    // GridViewDataFolder.
    window->SetGridSetting1Click(window.get());
    const AnsiString file = window->GridViewFileName();
    EXPECT_EQ(file, GridViewDataFolder() + "CHEN/-.ugs");
    EXPECT_TRUE(FileExists(file));
    window->cdsMain->FieldByName("TG002")->SetDisplayWidth(5);
    // Loading the view after the change brings back the saved width 33.
    window->GetGridSetting1Click(window.get());
    EXPECT_EQ(window->cdsMain->FieldByName("TG002")->DisplayWidth(), 33);
}

// The margin columns of the sales lines (RANQ46): converted price, net amount, cost and margin.
TEST_F(SearchLinks, SalesMarginColumns) {
    // A separate window, so its master set can hold the sales-line fields instead of the
    // fixture's.
    auto w = std::unique_ptr<TfrmSearch>(
        static_cast<TfrmSearch*>(TfrmSearch::StaticClass()->CreateComponent(nullptr)));
    w->SetBroker(broker);
    TClientDataSet* cds = w->cdsMain;
    for (const char* name : {"TC008", "TC016", "TD004", "TD010", "MB004"})
        cds->FieldDefs()->Add(name, ftString, 10);
    for (const char* name : {"TD011", "TD037", "TC009", "TD012", "TD008", "MB064", "MB065", "MD003", "MD004",
                             "TD011C", "TD012C", "SUMCOST", "SUMML", "SUMRATE"})
        cds->FieldDefs()->Add(name, ftFloat);
    cds->CreateDataSet();
    // Fills one line in which only the price, quantity, amount and unit vary; TC009 7, MB064 100,
    // MB065 500, MD003 1 and MD004 12 stay fixed.
    auto row = [&](double price, double quantity, double amount, const char* unit) {
        cds->Append();
        cds->FieldByName("TC008")->SetAsString("USD");
        cds->FieldByName("TC016")->SetAsString("2");
        cds->FieldByName("TD004")->SetAsString("M0001");
        cds->FieldByName("TD010")->SetAsString(unit);
        cds->FieldByName("MB004")->SetAsString("PCS");
        cds->FieldByName("TD011")->SetAsFloat(price);
        cds->FieldByName("TD037")->SetAsFloat(0);
        cds->FieldByName("TC009")->SetAsFloat(7);
        cds->FieldByName("TD012")->SetAsFloat(amount);
        cds->FieldByName("TD008")->SetAsFloat(quantity);
        cds->FieldByName("MB064")->SetAsFloat(100);
        cds->FieldByName("MB065")->SetAsFloat(500);
        cds->FieldByName("MD003")->SetAsFloat(1);
        cds->FieldByName("MD004")->SetAsFloat(12);
        cds->Post();
    };
    row(2, 10, 20, "PCS");
    // The second line sells one DZ while MB004 is PCS, so the MD003 to MD004 unit conversion
    // applies.
    row(2, 1, 24, "DZ");
    broker->SetSysParam("SYS003", "RMB");
    // ChangeTax returns its first parameter unchanged, so the net amount is the converted amount
    // itself.
    counterAnswer = [](const AnsiString& name, const Variant& params) -> Variant {
        return name == "ChangeTax" ? params[0] : Variant();
    };
    // The text before ';' names the program, which becomes MasterProgram.
    w->ComputeDerivedColumns("RANQ46;");
    EXPECT_EQ(w->MasterProgram(), "RANQ46");
    cds->First();
    EXPECT_DOUBLE_EQ(cds->FieldByName("TD011C")->AsFloat(), 14);   // 2 x 7
    EXPECT_DOUBLE_EQ(cds->FieldByName("TD012C")->AsFloat(), 140);  // local net amount 20 x 7
    EXPECT_DOUBLE_EQ(cds->FieldByName("SUMCOST")->AsFloat(), 50);  // 10 x 500 / 100
    // 140 - 50: the net amount less the cost.
    EXPECT_DOUBLE_EQ(cds->FieldByName("SUMML")->AsFloat(), 90);
    // The margin over the net amount, 90 / 140.
    EXPECT_NEAR(cds->FieldByName("SUMRATE")->AsFloat(), 90.0 / 140, 1e-12);
    cds->Next();
    // A dozen costs twelve stock units.
    EXPECT_DOUBLE_EQ(cds->FieldByName("SUMCOST")->AsFloat(), 60);
}

}  // namespace

namespace {

// A detail row whose quantity cannot be added keeps its value; the walk goes on.
TEST_F(SearchLinks, AFailingBodyRowKeepsItsQuantity) {
    // The detail set gets its own fields; the fixture's master set is not touched.
    TClientDataSet* body = window->cdsbody;
    body->FieldDefs()->Add("INVTG004", ftString, 10);
    body->FieldDefs()->Add("TI009", ftFloat);
    body->FieldDefs()->Add("TI009C", ftFloat);
    body->CreateDataSet();
    for (const char* item : {"BAD", "M0001"}) {
        body->Append();
        body->FieldByName("INVTG004")->SetAsString(item);
        body->FieldByName("TI009")->SetAsFloat(2);
        body->FieldByName("TI009C")->SetAsFloat(3);
        body->Post();
    }
    // QtyADD fails for BAD and otherwise adds its second and third parameters, here 2 and 3.
    counterAnswer = [](const AnsiString& name, const Variant& params) -> Variant {
        EXPECT_EQ(name, "QtyADD");
        if (VarToStr(params[0]) == "BAD") throw Exception("no such item");
        return params[1].AsFloat() + params[2].AsFloat();
    };
    // The walk catches the failure on BAD and goes on to M0001.
    window->AddBodyQuantities(body);
    body->First();
    EXPECT_DOUBLE_EQ(body->FieldByName("TI009")->AsFloat(), 2);
    body->Next();
    // 2 + 3 from the successful QtyADD.
    EXPECT_DOUBLE_EQ(body->FieldByName("TI009")->AsFloat(), 5);
    // The failing row is not left in edit state.
    EXPECT_EQ(body->State(), dsBrowse);
}

}  // namespace
