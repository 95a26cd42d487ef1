/*
 * Tests the language layer that reads a form's translated texts from an XML language file. It
 * covers helpers that map code pages to language folders, split tokens and set properties by
 * dotted path, readers that apply one element's attributes to a component, and the controller. The
 * controller opens a file or text, fires its events in order and walks a form by component name.
 * The LanguageFiles fixture builds a client installation in a temporary folder, points
 * ZTRQ_REGISTRY at a registry file naming it, and restores the variable afterwards. Language files
 * are UTF-8, and loaded texts are compared with their code page 936 bytes.
 */
#include "runtime/LanguageController.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/classes/PropAccess.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/runtime/MT_DocSampleForm.h"

using mtdoctest::SampleForm;

namespace {

// Texts loaded from a UTF-8 file reach the controls as code page 936 bytes, so expected values are
// converted the same way.
AnsiString Gb(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// A client installation in a temporary folder with the registry stand-in pointing at it.
class LanguageFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("ZTRQ_REGISTRY");
        hadRegistry_ = old != nullptr;
        if (old) oldRegistry_ = old;
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        // LanguageDirectory(dtClient) resolves under this ClientPath, as the folder test below
        // shows.
        folder_.Write("registry.ini", "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" +
                                          ClientPath() + "\nServerPath=" + folder_ / "server/" + "\n");
        ForceDirectories(ClientPath());
    }
    void TearDown() override {
        // Leaves the ANSI page at 936, whose language is CHS.
        SetACP(936);
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
    }
    AnsiString ClientPath() const { return folder_ / "client/"; }
    // The language folder as the module names it (backslashes), created.
    AnsiString MakeLanguageFolder(const char* language) const {
        AnsiString folder = ClientPath() + "MultiLanguage\\" + language + "\\";
        ForceDirectories(folder);
        return folder;
    }
    void WriteLanguageFile(const AnsiString& folder, const AnsiString& name, const AnsiString& text) const {
        WriteFileBytes(folder + name, text);
    }

    TestFolder folder_;

  private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
};

// The root element is named after the form and each child after a component. The edtCode line
// mixes an unknown property and an unconvertible Width with a valid Text. The Messages element
// holds keyed Msg texts for GetLanguageMessage.
const char* const SampleLng =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<frmSample Caption=\"进口报关单\" Hint=\"form hint\">\n"
    "  <pnlHead Caption=\"单头\">\n"
    "    <lblCode Caption=\"报关单号\" Font.Name=\"SimSun\" Font.Size=\"12\" Font.Color=\"clRed\"/>\n"
    "  </pnlHead>\n"
    "  <btnSave Caption=\"保存\" Hint=\"保存单据|保存当前单据\" Font.Style=\"[fsBold]\" Panels_0=\"x\"/>\n"
    "  <cboKind Items_2=\"加急\"/>\n"
    "  <edtCode NoSuchProperty=\"x\" Width=\"wide\" Text=\"A001\"/>\n"
    "  <Messages><SaveFirst Msg=\"请先保存\"/></Messages>\n"
    "</frmSample>\n";

}  // namespace

TEST(LangCommon, CodePagesNameTheirLanguages) {
    // Pages without a language, 0 included, give an empty name.
    EXPECT_EQ(CodePageToLanguage(936), "CHS");
    EXPECT_EQ(CodePageToLanguage(950), "CHT");
    EXPECT_EQ(CodePageToLanguage(437), "ENG");
    EXPECT_EQ(CodePageToLanguage(1252), "");
    EXPECT_EQ(CodePageToLanguage(0), "");
}

TEST(LangCommon, NthTokenCutsAtDelimitersOfAnyLength) {
    struct Case {
        const char* text;
        const char* delimiter;
        int n;
        const char* expected;
    };
    // Tokens count from 1, and empty fields between adjacent delimiters count too: in a||||c token
    // 2 is empty and token 3 is c. An n of 0, an n past the last token, and an empty delimiter
    // beyond token 1 all give an empty string.
    const Case cases[] = {{"a||b||c", "||", 1, "a"}, {"a||b||c", "||", 3, "c"}, {"a||b||c", "||", 4, ""},
                          {"a||||c", "||", 2, ""},   {"a||||c", "||", 3, "c"},  {"abc", ";", 1, "abc"},
                          {"abc", ";", 0, ""},       {"", ";", 1, ""},          {"abc", "", 2, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(NthToken(c.text, c.delimiter, c.n), c.expected) << c.text << " " << c.n;
}

TEST(LangCommon, PropertyPathsSetNestedPropertiesIdentifiersAndListLines) {
    SampleForm s;
    // The dotted path walks into the Font sub-object before setting Name.
    SetPropertyByPath(s.lblCode, "Font.Name", "SimHei");
    SetPropertyByPath(s.lblCode, "Font.Color", "clRed");
    SetPropertyByPath(s.lblCode, "Color", "$00FF00");
    // Identifiers are trimmed, and the ordinal 2 names the same value, taCenter.
    SetPropertyByPath(s.lblCode, "Alignment", " taCenter ");
    SetPropertyByPath(s.lblCode, "Alignment", "2");
    SetPropertyByPath(s.cboKind, "Items_2", "third");
    EXPECT_EQ(s.lblCode->Font()->Name(), "SimHei");
    EXPECT_EQ(s.lblCode->Font()->Color(), clRed);
    EXPECT_EQ(s.lblCode->Color(), TColor(0x00FF00));
    EXPECT_EQ(s.lblCode->Alignment(), taCenter);
    EXPECT_EQ(s.cboKind->Items()->Text(), "Normal\n\nthird\n");
    // The throwing form raises EPropertyError for an unknown name at any depth and
    // EPropertyConvertError for a bad value; the Try form reports both as false.
    EXPECT_THROW(SetPropertyByPath(s.lblCode, "NoSuch", "x"), EPropertyError);
    EXPECT_THROW(SetPropertyByPath(s.lblCode, "Font.NoSuch", "x"), EPropertyError);
    EXPECT_THROW(SetPropertyByPath(s.lblCode, "Alignment", "taNowhere"), EPropertyConvertError);
    EXPECT_FALSE(TrySetPropertyByPath(s.lblCode, "Alignment", "taNowhere"));
    EXPECT_FALSE(TrySetPropertyByPath(s.lblCode, "NoSuch.Name", "x"));
    EXPECT_TRUE(TrySetPropertyByPath(s.lblCode, "Caption", "ok"));
    // An object-typed property yields its object; a string property or a null instance yields
    // null.
    EXPECT_EQ(GetObjectPropByName(s.lblCode, "Font"), s.lblCode->Font());
    EXPECT_EQ(GetObjectPropByName(s.lblCode, "Caption"), nullptr);
    EXPECT_EQ(GetObjectPropByName(nullptr, "Font"), nullptr);
}

TEST_F(LanguageFiles, ALanguageFileIsAppliedToTheSampleFormPropertyByProperty) {
    SampleForm s;
    TLanguageController controller(nullptr);
    controller.XML()->SetText(SampleLng);
    // Exclusion ignores case and surrounding spaces, so this entry matches pnlHead.
    controller.ExcludeControls()->Add("  PNLHEAD ");
    // The XML is given as text, so no file is needed before activating.
    controller.SetActive(true);
    controller.ReadComponent(s.form);

    EXPECT_EQ(s.form->Caption(), Gb("进口报关单"));  // the root element's attributes
    EXPECT_EQ(s.form->Hint(), "form hint");
    EXPECT_EQ(s.pnlHead->Caption(), "Head");          // excluded: kept ...
    EXPECT_EQ(s.lblCode->Caption(), Gb("报关单号"));  // ... but its children are loaded
    EXPECT_EQ(s.lblCode->Font()->Name(), "SimSun");
    EXPECT_EQ(s.lblCode->Font()->Size(), 12);
    EXPECT_EQ(s.lblCode->Font()->Color(), clRed);
    EXPECT_EQ(s.btnSave->Caption(), Gb("保存"));
    // The hint keeps its | and both halves.
    EXPECT_EQ(s.btnSave->Hint(), Gb("保存单据|保存当前单据"));
    EXPECT_TRUE(s.btnSave->Font()->Style().Contains(fsBold));
    // Attributes that cannot be set are skipped; the others on the element still apply.
    EXPECT_EQ(s.edtCode->Text(), "A001");
    // 121 is the design width, left because wide does not convert.
    EXPECT_EQ(s.edtCode->Width(), 121);
    // Untouched.
    EXPECT_EQ(s.pnlFoot->Caption(), "Foot");
}

TEST(LanguageReader, ComboItemsGrowAndTheSelectedItemStays) {
    SampleForm s;
    pugi::xml_document doc;
    // Entries may come in any order; the list grows to the highest index.
    doc.load_string("<cboKind Items_2=\"Urgent\" Items_0=\"Plain\"/>");
    s.cboKind->SetItemIndex(0);
    TCustomComboBoxRead reader(s.cboKind, doc.document_element());
    reader.ApplyAll();
    EXPECT_EQ(s.cboKind->Items()->Count(), 3);
    EXPECT_EQ(s.cboKind->Items()->Strings(0), "Plain");
    EXPECT_EQ(s.cboKind->Items()->Strings(1), "");
    EXPECT_EQ(s.cboKind->Items()->Strings(2), "Urgent");
    // Growing the list keeps the selection at item 0.
    EXPECT_EQ(s.cboKind->ItemIndex(), 0);
}

TEST(LanguageReader, OnlyItemsAndColumnsSegmentsCarryEntryNumbers) {
    SampleForm s;
    pugi::xml_document doc;
    doc.load_string("<cboKind Lines_0=\"x\" Items_x=\"y\" Caption=\"ok\"/>");
    TComponentRead reader(s.cboKind, doc.document_element());
    // Lines_0 carries an entry number but Lines does not take one, and Items_x has no number, so
    // both are refused without touching the list.
    EXPECT_FALSE(reader.ApplyAttribute(doc.document_element().attribute("Lines_0")));
    EXPECT_FALSE(reader.ApplyAttribute(doc.document_element().attribute("Items_x")));
    EXPECT_TRUE(reader.ApplyAttribute(doc.document_element().attribute("Caption")));
    // The combo keeps its one design item.
    EXPECT_EQ(s.cboKind->Items()->Count(), 1);
}

// Records the controller's events.
class TMtDocLangTrace : public TComponent {
    ZTRQ_CLASS(TMtDocLangTrace, TComponent)
  public:
    using TComponent::TComponent;
    void Opened(TObject*) { trace += "Open;"; }
    void BeforeOpen(TObject*) { trace += "BeforeOpen;"; }
    void Closing(TObject*) { trace += "BeforeClose;"; }
    void Closed(TObject*) { trace += "AfterClose;"; }
    void Before(TComponent* c, pugi::xml_node e) { trace += "Before " + c->Name() + ":" + e.name() + ";"; }
    void After(TComponent* c, pugi::xml_node) { trace += "After " + c->Name() + ";"; }
    void Attribute(TComponent* c, pugi::xml_attribute a) { trace += c->Name() + "." + a.name() + ";"; }
    AnsiString trace;
};

ZTRQ_PUBLISHED(TMtDocLangTrace) {}

TEST(LanguageController, EventsComeInOrderAndTheLoadHandlerTakesOverAttributes) {
    // The form has no owner and is freed at the end; it owns the button.
    TForm* form = new TForm(nullptr);
    form->SetName("frmTiny");
    auto* button = new TButton(form);
    button->SetName("btnGo");
    TMtDocLangTrace trace(nullptr);
    TLanguageController controller(nullptr);
    controller.XML()->SetText("<frmTiny Caption=\"Tiny\"><btnGo Caption=\"Go\" Hint=\"h\"/></frmTiny>");
    controller.BeforeOpen = TNotifyEvent(&trace, &TMtDocLangTrace::BeforeOpen);
    controller.AfterOpen = TNotifyEvent(&trace, &TMtDocLangTrace::Opened);
    controller.BeforeClose = TNotifyEvent(&trace, &TMtDocLangTrace::Closing);
    controller.AfterClose = TNotifyEvent(&trace, &TMtDocLangTrace::Closed);
    controller.BeforeLoadComponent = TLoadComponentEvent(&trace, &TMtDocLangTrace::Before);
    controller.AfterLoadComponent = TLoadComponentEvent(&trace, &TMtDocLangTrace::After);
    controller.OnLoadAttribute = TLoadAttributeEvent(&trace, &TMtDocLangTrace::Attribute);
    // Opening works from the XML text alone, with no file name.
    controller.Open();
    controller.ReadComponent(form);
    controller.Close();
    // The form's own element is the root: it is loaded as the root and again by its name.
    EXPECT_EQ(trace.trace,
              "BeforeOpen;Open;"
              "Before frmTiny:frmTiny;frmTiny.Caption;After frmTiny;"
              "Before frmTiny:frmTiny;frmTiny.Caption;After frmTiny;"
              "Before btnGo:btnGo;btnGo.Caption;btnGo.Hint;After btnGo;"
              "BeforeClose;AfterClose;");
    EXPECT_EQ(button->Caption(), "");  // the handler took the attributes over
    form->Free();
}

TEST_F(LanguageFiles, OpeningFaultsRaiseClearErrorsAndLeaveTheFormUsable) {
    SampleForm s;
    TLanguageController controller(nullptr);
    try {
        // With neither a file name nor XML text, Open raises this message.
        controller.Open();
        ADD_FAILURE() << "opened without a file";
    } catch (const LanguageControllerError& e) {
        EXPECT_EQ(e.Message(), "Cannot Find File !");
    }
    controller.SetFileName(ClientPath() + "missing.Lng");
    EXPECT_THROW(controller.Open(), LanguageControllerError);
    try {
        // A reader needs an open document.
        controller.GetReader();
        ADD_FAILURE() << "a reader without a document";
    } catch (const LanguageControllerError& e) {
        EXPECT_EQ(e.Message(), "No active LanguageController!");
    }

    AnsiString folder = MakeLanguageFolder("CHS");
    WriteLanguageFile(folder, "Broken.Lng", "<frmSample Caption=\"x\"><btnSave Caption=\"y\"></frmSample>");
    controller.SetFileName(folder + "Broken.Lng");
    try {
        controller.Open();
        ADD_FAILURE() << "a broken file opened";
    } catch (const LanguageControllerError& e) {
        // The message names the file and carries the parser's description.
        EXPECT_NE(e.Message().find("Broken.Lng: Invalid XML document: "), AnsiString::npos) << e.Message();
    }
    // The failed open leaves the controller inactive and the form with its design texts.
    EXPECT_FALSE(controller.Active());
    EXPECT_EQ(s.form->Caption(), "Design caption");
    EXPECT_EQ(s.btnSave->Caption(), "Save");

    // The form keeps working: a sound file loads afterwards.
    WriteLanguageFile(folder, "frmSample.Lng", SampleLng);
    controller.SetFileName(folder + "frmSample.Lng");
    controller.Open();
    controller.ReadComponent(s.form);
    EXPECT_EQ(s.btnSave->Caption(), Gb("保存"));
    // Changing the file closes the controller.
    controller.SetFileName(folder + "Other.Lng");
    EXPECT_FALSE(controller.Active());
}

TEST_F(LanguageFiles, TheControllerFindsThePackageInTheLanguageFolderOfTheCodePage) {
    AnsiString chs = MakeLanguageFolder("CHS");
    // The client's language directory is the CHS folder under ClientPath.
    EXPECT_EQ(LanguageDirectory(dtClient), chs);
    // An empty result covers both a missing folder and a page with no language.
    EXPECT_EQ(LanguageFolder(ClientPath(), 950), "");  // no CHT folder
    EXPECT_EQ(LanguageFolder(ClientPath(), 1252), "");
    WriteLanguageFile(chs, "frmSample.Lng", SampleLng);

    SampleForm s;
    TQvLangController controller(nullptr);
    EXPECT_EQ(controller.DesignType(), dtClient);
    controller.SetLangPackageName("frmSample");
    // The file name is the language folder, then the package name, then .Lng.
    EXPECT_EQ(controller.FileName(), chs + "frmSample.Lng");
    controller.Open();
    controller.ReadComponent(s.form);
    EXPECT_EQ(s.lblCode->Caption(), Gb("报关单号"));
    // A new package name closes the controller and points it at the new file.
    controller.SetLangPackageName("frmOther");
    EXPECT_FALSE(controller.Active());
    EXPECT_EQ(controller.FileName(), chs + "frmOther.Lng");
}

TEST_F(LanguageFiles, MessagesComeFromTheFileWithABuiltInDefault) {
    AnsiString chs = MakeLanguageFolder("CHS");
    WriteLanguageFile(chs, "frmSample.Lng", SampleLng);
    WriteLanguageFile(chs, "Broken.Lng", "<frmSample><SaveFirst Msg=\"x\"></frmSample>");
    struct Case {
        const char* package;
        const char* key;
        AnsiString expected;
    };
    // The default is used for a missing key, an element without Msg, a missing file and a file
    // that fails to parse.
    const Case cases[] = {
        {"frmSample", "SaveFirst", Gb("请先保存")}, {"frmSample", "NoSuchKey", "dflt"},
        {"frmSample", "lblCode", "dflt"},  // an element without Msg
        {"Missing", "SaveFirst", "dflt"},           {"Broken", "SaveFirst", "dflt"},
    };
    for (const Case& c : cases) {
        // Starting from stale shows that each call overwrites the text, even when it falls back.
        AnsiString text = "stale";
        GetLanguageMessage(dtClient, c.package, c.key, text, "dflt");
        EXPECT_EQ(text, c.expected) << c.package << "/" << c.key;
    }
}
