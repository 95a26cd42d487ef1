// The language files the build installs into the demo client folder (client/MultiLanguage/{CHS,CHT,ENG}),
// read by the root data module from a client installation laid out the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <set>

#include "platform/base/CodePage.h"
#include "runtime/LangCommon.h"
#include "runtime/LanguageController.h"
#include "tests/framework/RadicalCDTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"

using radicaltest::AuditDataSet;

namespace fs = std::filesystem;

namespace {

// Built once, on the first call, as a function-local static, so every test reads the same folder;
// it lies under the build folder, not under the fixture's copy.
const fs::path& InstalledLanguages() {
    static const fs::path folder = fs::path(NativePath(langtest::BuildFolder())) / "client" / "MultiLanguage";
    return folder;
}

// Element and attribute names of a language file ("TdmRadical", "TdmRadical/sCompany@Msg", ...).
std::set<std::string> Shape(const fs::path& file) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(file.c_str());
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void; a
    // file that fails to parse is reported, and the walk goes on over whatever the document holds.
    EXPECT_TRUE(parsed) << file << ": " << parsed.description();
    std::set<std::string> shape;
    struct Walker : pugi::xml_tree_walker {
        std::set<std::string>* shape;
        bool for_each(pugi::xml_node& node) override {
            // Returning true keeps the traversal going, and text, comment and declaration nodes
            // add nothing, so only names are collected and attribute values never enter the shape.
            if (node.type() != pugi::node_element) return true;
            std::string path = node.name();
            // The loop climbs element parents only and stops at the document node; for
            // <TdmRadical><sCompany Msg=…/> it gives "TdmRadical/sCompany", and then
            // "TdmRadical/sCompany@Msg" for the attribute.
            for (pugi::xml_node p = node.parent(); p && p.type() == pugi::node_element; p = p.parent())
                path = std::string(p.name()) + "/" + path;
            shape->insert(path);
            for (pugi::xml_attribute a : node.attributes())
                shape->insert(path + "@" + a.name());
            return true;
        }
    } walker;
    walker.shape = &shape;
    document.traverse(walker);
    return shape;
}

class ModuleLanguageFiles : public radicaltest::RadicalFixture {
  protected:
    void SetUp() override {
        RadicalFixture::SetUp();
        // A missing install tree stops the test here, before fs::copy would throw on a source that
        // does not exist.
        ASSERT_TRUE(fs::is_directory(InstalledLanguages())) << InstalledLanguages();
        // The runtime reads the language files from the fixture's own client folder, so the
        // installed tree is copied there before any test looks up a text.
        fs::copy(InstalledLanguages(), fs::path(NativePath(folder / "client/")) / "MultiLanguage",
                 fs::copy_options::recursive);
    }
    // Every class has its file in every language.
    static void ExpectEveryLanguage(std::initializer_list<const char*> classes) {
        // Checks the installed folder directly, not the per-test copy.
        for (const char* name : classes)
            for (const char* language : {"CHS", "CHT", "ENG"})
                EXPECT_TRUE(fs::exists(InstalledLanguages() / language / (std::string(name) + ".Lng")))
                    << language << "/" << name;
    }
    struct EnglishText {
        const char* package;
        const char* key;
        const char* english;
    };
    // The messages as an English clerk (code page 437) reads them.
    void ExpectEnglish(std::initializer_list<EnglishText> cases) {
        // The code page is written before any lookup, so every message in the list is read as code
        // page 437 reads it.
        UseInterfaceCodePage("437");
        for (const EnglishText& c : cases) {
            AnsiString text;
            GetLanguageMessage(dtClient, c.package, c.key, text, "default");
            EXPECT_EQ(text, c.english) << c.package << "/" << c.key;
        }
    }
    void UseInterfaceCodePage(const char* codePage) {
        // The whole ini is rewritten on each call, so a loop can switch the interface code page
        // from one case to the next.
        folder.Write("client/TrivaneC.ini", std::string("[Server Information]\nComputerName=127.0.0.1\n"
                                                        "ServerPort=211\n[CodePage]\nUICodePage=") +
                                                codePage + "\n");
    }
};

}  // namespace

TEST_F(ModuleLanguageFiles, EveryLanguageHasEveryPackageWithTheSameTexts) {
    // CHS is the reference: each of its files must exist in CHT and ENG with identical element and
    // attribute names. A file that exists only in CHT or ENG is not caught.
    for (const auto& entry : fs::directory_iterator(InstalledLanguages() / "CHS")) {
        SCOPED_TRACE(entry.path().filename().string());
        const std::set<std::string> chs = Shape(entry.path());
        for (const char* language : {"CHT", "ENG"}) {
            const fs::path other = InstalledLanguages() / language / entry.path().filename();
            ASSERT_TRUE(fs::exists(other)) << other;
            EXPECT_EQ(Shape(other), chs) << language;
        }
    }
}

// A Traditional Chinese screen shows the texts in Big5: every character of them is one Big5 has (啟, not
// 啓; 為, not 爲), or the clerk reads a question mark.
TEST_F(ModuleLanguageFiles, TraditionalChineseTextsAreAllInBig5) {
    for (const auto& entry : fs::directory_iterator(InstalledLanguages() / "CHT")) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(entry.path().c_str())) << entry.path();
        // "//@*" selects every attribute in the file, so only attribute texts are checked, never
        // element content.
        for (pugi::xpath_node node : document.select_nodes("//@*")) {
            const std::string text = node.attribute().value();
            // The round trip goes UTF-8 to code page 950, then to wide, then back to UTF-8. A
            // character Big5 lacks is lost in the first step, so the result differs from the
            // original.
            EXPECT_EQ(WideToUtf8(MultiByteToWide(950, Utf8ToAnsi(text, 950))), text)
                << entry.path().filename() << ": " << node.attribute().name();
        }
    }
}

TEST_F(ModuleLanguageFiles, TheDataModuleLabelsItsAuditFieldsInTheInterfacesLanguage) {
    struct Case {
        const char* codePage;
        const char* company;
        const char* creator;
        const char* flag;
    };
    const Case cases[] = {
        {"437", "Company", "Created by", "Flag"},
        {"936", "公司编号", "录入者", "标识"},
        // Generated from the simplified texts; read in the process's code page (936 here).
        {"950", "公司編號", "錄入者", "標識"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        UseInterfaceCodePage(c.codePage);
        // The dataset name carries the code page, so each case builds its own dataset instead of
        // reusing the last one's labels.
        TClientDataSet* cds = AuditDataSet(dm, (std::string("cds") + c.codePage).c_str());
        dm->SetAuditFieldLabels(cds);
        EXPECT_EQ(cds->FieldByName("COMPANY")->DisplayLabel(), Utf8ToAnsi(c.company));
        EXPECT_EQ(cds->FieldByName("CREATOR")->DisplayLabel(), Utf8ToAnsi(c.creator));
        EXPECT_EQ(cds->FieldByName("FLAG")->DisplayLabel(), Utf8ToAnsi(c.flag));
        // CODE is not an audit field, so it keeps its field name; this shows only the audit fields
        // are relabelled.
        EXPECT_EQ(cds->FieldByName("CODE")->DisplayLabel(), "CODE");
    }
}

TEST_F(ModuleLanguageFiles, TheRootFormsPackageOpensInEveryLanguage) {
    for (const char* codePage : {"936", "950", "437"}) {
        SCOPED_TRACE(codePage);
        UseInterfaceCodePage(codePage);
        // A fresh controller is made on each pass, so its file name is resolved under the code
        // page just written.
        TQvLangController controller(nullptr);
        controller.SetLangPackageName("TQVForm");
        // The existence check comes before activation, so a missing file is told apart from one
        // that exists but fails to open.
        ASSERT_TRUE(FileExists(controller.FileName())) << controller.FileName();
        controller.SetActive(true);
        EXPECT_TRUE(controller.Active());
    }
}

TEST_F(ModuleLanguageFiles, EveryClassOfTheDocumentChainSpeaksEnglish) {
    // The form chain and the data-module chain are both checked, each from its root class down.
    ExpectEveryLanguage({"TQVForm", "TfrmRadical", "TfrmBase", "TfrmSingle", "TfrmDouble", "TdmRadical",
                         "TdmBase", "TdmSingle", "TdmDouble"});
    ExpectEnglish({{"TdmDouble", "sBodyRecCount", "Lines"},
                   {"TdmSingle", "sConvertStat", "Exporting the query result to Excel"},
                   {"TdmRadical", "sNotNumber", "%s is not a valid number, please enter it again!"}});
    // Menus and tool bar hints: the elements of the components, in English.
    const std::set<std::string> shape = Shape(InstalledLanguages() / "ENG" / "TfrmSingle.Lng");
    EXPECT_TRUE(shape.count("TfrmSingle/miTable2Excel@Caption"));
    EXPECT_TRUE(shape.count("TfrmSingle/btnOK@Hint"));
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((InstalledLanguages() / "ENG" / "TfrmBase.Lng").c_str()));
    // Element lookups that miss return empty nodes whose value is "", so a missing element fails
    // the comparison rather than crashing.
    EXPECT_STREQ(document.child("TfrmBase").child("btnAdd").attribute("Hint").value(), "Add");
    // Attribute names can carry dotted paths into sub-properties, as "Panels.Items_2.Text" here.
    EXPECT_STREQ(document.child("TfrmBase").child("Status").attribute("Panels.Items_2.Text").value(),
                 "Records");
}

TEST_F(ModuleLanguageFiles, EveryToolDialogSpeaksEnglish) {
    ExpectEveryLanguage({"TfrmQVDialog", "TQBEForm", "TfrmOptions", "TfrmSearch", "TfrmCopy",
                         "TQVConfirmDateForm", "TfrmSetVLINFO", "TfrmVLInfo", "TfrmShowStatus",
                         "TfrmSimpleBody", "TColorQBEForm", "TfrmDocuCondition", "TBrokers"});
    ExpectEnglish({{"TfrmSearch", "SearchCF1", "Nothing matches."},
                   {"TQBEForm", "Cells10", "Operator"},
                   {"TQVConfirmDateForm", "sConfirmDate", "Confirm date"},
                   {"TBrokers", "sPagerSent", "The notice was sent to the message centre."}});
    // The operators: one line each, label and operator separated by a TAB.
    AnsiString operators;
    GetLanguageMessage(dtClient, "TQBEForm", "C_Operators", operators, "default");
    // The 13 characters are "equal to", a TAB, "=", CR, LF and "g". They prove the first line
    // exactly, and that lines end in CRLF before a second operator beginning with g.
    EXPECT_EQ(operators.substr(0, 13), "equal to\t=\r\ng");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file((InstalledLanguages() / "ENG" / "TfrmOptions.Lng").c_str()));
    EXPECT_STREQ(document.child("TfrmOptions").attribute("Caption").value(), "Options");
    EXPECT_STREQ(document.child("TfrmOptions").child("lstType").attribute("Items_1").value(), "Amounts");
    // The find dialog takes its texts from the document form's QvUserIntl1.
    ASSERT_TRUE(document.load_file((InstalledLanguages() / "ENG" / "TfrmBase.Lng").c_str()));
    // The find dialog's button text is looked up under the document form's component, not under a
    // TfrmSearch element.
    EXPECT_STREQ(document.child("TfrmBase").child("QvUserIntl1").attribute("UserDialogInfo.BtnNext").value(),
                 "&Next");
}
