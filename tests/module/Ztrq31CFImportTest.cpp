// The customs declaration form opened to import (open mode 11): two declarations of three purchase-order
// lines each are saved, and the form closes once shown. Edition 9.0 (edition 7.0.10 has no import).
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "runtime/EditionTraits.h"
#include "tests/module/Ztrq31CFTestSupport.h"

namespace {

class DeclarationImport : public declarationformtest::DeclarationFormSession {
  protected:
    // The declarations of supplier S001 in the server, as "number:lines" texts.
    AnsiString StoredDeclarations() {
        TDeclarationTestForm* reader = OpenDeclarationForm();
        TClientDataSet* stored = reader->Declaration()->cdsMain;
        reader->OpenDataSetWhere(stored, "IPSTG.TG006='S001' and IPSTG.TG003='20261220'", "");
        AnsiString text;
        for (stored->First(); !stored->Eof(); stored->Next()) {
            text += (text.empty() ? "" : " ") + stored->FieldByName("TG002")->AsString() + ":";
            TClientDataSet* lines = reader->Declaration()->cdsBody1;
            for (lines->First(); !lines->Eof(); lines->Next())
                text += lines->FieldByName("TI006")->AsString() + ",";
        }
        return text;
    }
    static bool FormOpen(const TCustomForm* form) {
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i) == form) return true;
        return false;
    }
    // A form opened to import the text, shown: it imports, then closes.
    void Import(const AnsiString& xml) {
        TDeclarationTestForm* importer = OpenDeclarationForm();
        ASSERT_NE(importer, nullptr);
        importer->SetParamText(xml);
        importer->SetOpenMode(11);
        importer->Show();
        // The closed form is freed once the posted messages are delivered.
        Application->ProcessMessages();
        EXPECT_FALSE(FormOpen(importer)) << "the form closes once the import ran";
    }
    // The head of a declaration of S001 dated 2026/12/20 (the document element left open).
    static inline const AnsiString kHead =
        "<document><head><row TG001=\"3301\" TG003=\"2026/12/20\" TG005=\"F01\" TG006=\"S001\"/></head>";
};

using Codes = std::vector<std::string>;

TEST_F(DeclarationImport, TwoDeclarationsOfThreeLinesAreSavedAndTheFormClosesOnShow) {
    if constexpr (!Edition::Is90) GTEST_SKIP() << "edition 7.0.10 imports nothing";
    AnsiString xml = "<dataimport headfields=\"TG001|TG003|TG005|TG006\" bodyfields=\"TI004|TI005|TI006\">";
    for (int document = 0; document < 2; ++document) {
        xml += kHead + "<body>";
        for (const char* line : {"0001", "0002", "0003"})
            xml += "<row TI004=\"3101\" TI005=\"20261100001\" TI006=\"" + AnsiString(line) + "\"/>";
        xml += "</body></document>";
    }
    xml += "</dataimport>";
    Import(xml);
    const AnsiString stored = StoredDeclarations();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ':'), 2) << stored;
    EXPECT_NE(stored.find(":0001,0002,0003, "), AnsiString::npos) << stored;
}

// A document without a body element is saved with no lines, as one with an empty body is (the program's
// empty-body rule asks first: W 100079).
TEST_F(DeclarationImport, ADeclarationWithoutABodyIsSavedWithNoLines) {
    if constexpr (!Edition::Is90) GTEST_SKIP() << "edition 7.0.10 imports nothing";
    Import("<dataimport headfields=\"TG001|TG003|TG005|TG006\" bodyfields=\"TI004|TI005|TI006\">" + kHead +
           "</document></dataimport>");
    EXPECT_EQ(Shown(), Codes{"W100079"});
    const AnsiString stored = StoredDeclarations();
    EXPECT_EQ(std::count(stored.begin(), stored.end(), ':'), 1) << stored;
    EXPECT_EQ(stored.back(), ':') << "no lines: " << stored;
}

}  // namespace
