// The root form: its resource, the language chain of the class ancestry, texts converted once, the code
// pages, English fonts, and the greyed second image of button glyphs.
#include "framework/QVForm.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/EditionTraits.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tests/runtime/LanguageTestSupport.h"

using langtest::Big5;
using langtest::Gb;

// A small chain of form classes as the document forms have it: root document form, base form, form.
class TfrmQvRadical : public TQVForm {
    ZTRQ_CLASS(TfrmQvRadical, TQVForm)
  public:
    explicit TfrmQvRadical(TComponent* owner) : TQVForm(owner) {}
};
class TfrmQvBase : public TfrmQvRadical {
    ZTRQ_CLASS(TfrmQvBase, TfrmQvRadical)
  public:
    explicit TfrmQvBase(TComponent* owner) : TfrmQvRadical(owner) {}
};
class TfrmQvSample : public TfrmQvBase {
    ZTRQ_CLASS(TfrmQvSample, TfrmQvBase)
  public:
    explicit TfrmQvSample(TComponent* owner) : TfrmQvBase(owner) {
        lblTitle = new TLabel(this);
        lblTitle->SetName("lblTitle");
        lblTitle->SetParent(this);
        btnSave = new TBitBtn(this);
        btnSave->SetName("btnSave");
        btnSave->SetParent(this);
    }
    TLabel* lblTitle;
    TBitBtn* btnSave;
};
// An edit with an input-method name, as the data-aware edits of the control library have.
class TQvImeEdit : public TEdit {
    ZTRQ_CLASS(TQvImeEdit, TEdit)
  public:
    using TEdit::TEdit;
    AnsiString ImeName = "Chinese (Simplified) - Microsoft Pinyin";
};
class TdmQvSample : public TDataModule {
    ZTRQ_CLASS(TdmQvSample, TDataModule)
  public:
    using TDataModule::TDataModule;
};
ZTRQ_PUBLISHED(TfrmQvRadical) {}
ZTRQ_PUBLISHED(TfrmQvBase) {}
ZTRQ_PUBLISHED(TfrmQvSample) {}
ZTRQ_PUBLISHED(TdmQvSample) {}
ZTRQ_PUBLISHED(TQvImeEdit) {
    c.Property("ImeName", &TQvImeEdit::ImeName);
}

namespace {

TCodeConverterSettings Settings(Byte uiMode, const char* uiCodePage) {
    TCodeConverterSettings s;
    s.UICodePage = uiCodePage;
    s.UIMode = uiMode;
    return s;
}

// A client installation in a temporary folder (for the language files), and the converter's settings.
class RootForm : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* old = std::getenv("ZTRQ_REGISTRY");
        hadRegistry_ = old != nullptr;
        if (old) oldRegistry_ = old;
        ::setenv("ZTRQ_REGISTRY", (folder_ / "registry.ini").c_str(), 1);
        folder_.Write("registry.ini",
                      "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\nClientPath=" + ClientPath() + "\n");
        ForceDirectories(ClientPath());
        oldLibrary_ = TCodeConverter::SetLanguageLibraryName(langtest::LanguageLibraryFile());
        Use(Settings(0, "936"));
    }
    void TearDown() override {
        TCodeConverter::SetSettingsReader(nullptr);
        TCodeConverter::SetLanguageLibraryName(oldLibrary_);
        if (hadRegistry_) {
            ::setenv("ZTRQ_REGISTRY", oldRegistry_.c_str(), 1);
        } else {
            ::unsetenv("ZTRQ_REGISTRY");
        }
    }
    void Use(const TCodeConverterSettings& settings) {
        TCodeConverter::SetSettingsReader([settings](TDesignType) { return settings; });
    }
    AnsiString ClientPath() const { return folder_ / "client/"; }
    void WriteLanguageFile(const AnsiString& name, const std::string& xml) const {
        const AnsiString folder = ClientPath() + "MultiLanguage\\CHS\\";
        ForceDirectories(folder);
        WriteFileBytes(folder + name + ".Lng", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + xml);
    }
    // The form made as the controller makes it (OnCreate runs).
    static std::unique_ptr<TfrmQvSample> MakeSample() {
        return std::unique_ptr<TfrmQvSample>(
            static_cast<TfrmQvSample*>(TfrmQvSample::StaticClass()->CreateComponent(nullptr)));
    }

    TestFolder folder_;

  private:
    bool hadRegistry_ = false;
    std::string oldRegistry_;
    AnsiString oldLibrary_;
};

// The glyph fixture: T transparent (the bottom-left colour), D dark, L light.
//     T T T T
//     T D L L
//     T L L L
const TColor T = clOlive;
const TColor D = TColor(0x00202020);
const TColor L = TColor(0x00E0E0E0);

void FillGlyph(TBitmap& glyph) {
    const TColor pixels[3][4] = {{T, T, T, T}, {T, D, L, L}, {T, L, L, L}};
    glyph.SetSize(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            glyph.SetPixel(x, y, pixels[y][x]);
}

}  // namespace

TEST_F(RootForm, ResourceGivesDefaultsComponentsAndHandlers) {
    auto form = MakeSample();
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->Position(), poScreenCenter);
    EXPECT_FALSE(form->Scaled());
    EXPECT_TRUE(form->ShowHint());
    EXPECT_EQ(form->Font()->Height(), -13);
    EXPECT_EQ(form->Font()->Name(), Gb("宋体"));
    ASSERT_NE(form->QvConverter, nullptr);
    ASSERT_NE(form->LangController, nullptr);
    EXPECT_EQ(form->QvConverter->DesignType(), dtClient);
    EXPECT_EQ(form->OnCreate.Method().MethodName(), "FormCreate");
    EXPECT_EQ(form->OnShow.Method().MethodName(), "FormShow");
    EXPECT_TRUE(form->LanguageFlag());
    EXPECT_FALSE(form->TextsConverted());
    EXPECT_EQ(form->GetSystemCodePage(), "936");
    EXPECT_EQ(form->GetUICodePage(), "936");
    EXPECT_EQ(form->GetDBCodePage(), "936");
    EXPECT_EQ(form->GetUIConvertMode(), 0);
    EXPECT_EQ(form->GetDBConvertMode(), 0);
}

TEST_F(RootForm, LanguageChainRunsFromTheRootClassDown) {
    auto form = MakeSample();
    const std::vector<AnsiString> chain = {"TQVForm", "TfrmQvRadical", "TfrmQvBase", "TfrmQvSample"};
    EXPECT_EQ(TQVForm::LanguageChain(form.get(), true), chain);
    EXPECT_EQ(TQVForm::LanguageChain(form.get(), false), std::vector<AnsiString>{"TfrmQvSample"});
    TdmQvSample module(nullptr);
    EXPECT_EQ(TQVForm::ModuleLanguageChain(&module, true), std::vector<AnsiString>{"TdmQvSample"});

    // Only the root's and the form's own packages exist: both apply, in order, the others are skipped.
    WriteLanguageFile("TQVForm",
                      "<TQVForm Caption=\"根\"><lblTitle Caption=\"根标题\" Hint=\"根提示\"/></TQVForm>");
    WriteLanguageFile("TfrmQvSample", "<TfrmQvSample><lblTitle Caption=\"单据标题\"/></TfrmQvSample>");
    form->Show();
    EXPECT_EQ(form->Caption(), Gb("根"));
    EXPECT_EQ(form->lblTitle->Caption(), Gb("单据标题"));
    EXPECT_EQ(form->lblTitle->Hint(), Gb("根提示"));

    // With the flag clear only the object's own package applies.
    auto other = MakeSample();
    other->ApplyLanguageChain(other.get(), false);
    EXPECT_EQ(other->lblTitle->Caption(), Gb("单据标题"));
    EXPECT_EQ(other->lblTitle->Hint(), "");
    // A form that clears its language flag is shown with its own texts.
    auto quiet = MakeSample();
    quiet->SetLanguageFlag(false);
    quiet->Show();
    EXPECT_EQ(quiet->lblTitle->Caption(), "");
}

TEST_F(RootForm, WholeFormIsConvertedOnceAndBack) {
    Use(Settings(2, "950"));
    auto form = MakeSample();
    form->lblTitle->SetCaption(Gb("进口报关单"));
    form->ConvertTextsOnce();
    form->ConvertTextsOnce();
    EXPECT_TRUE(form->TextsConverted());
    EXPECT_EQ(form->lblTitle->Caption(), Big5("進口報關單"));
    EXPECT_EQ(form->lblTitle->Font()->Charset(), CHINESEBIG5_CHARSET);
    // Another pass through the converter itself (as a later step of a form's start may ask) changes nothing.
    form->QvConverter->ConvertFormTexts(form.get(), "", true);
    EXPECT_EQ(form->lblTitle->Caption(), Big5("進口報關單"));

    Use(Settings(1, "936"));
    auto back = MakeSample();
    back->lblTitle->SetCaption(Big5("進口報關單"));
    back->ConvertTextsOnce();
    EXPECT_EQ(back->lblTitle->Caption(), Gb("进口报关单"));

    // Defaults of translated texts are taken back through the reverse direction when asked.
    Use(Settings(2, "950"));
    auto big5Form = MakeSample();
    AnsiString text;
    big5Form->GetTranslatedText("TfrmQvSample", "sTitle", text, true, Big5("報關"));
    EXPECT_EQ(text, Gb("报关"));
    big5Form->GetTranslatedText("TfrmQvSample", "sTitle", text, false, Big5("報關"));
    EXPECT_EQ(text, Big5("報關"));
}

TEST_F(RootForm, FormCreateClearsInputMethodNames) {
    class TfrmIme : public TfrmQvSample {
      public:
        explicit TfrmIme(TComponent* owner) : TfrmQvSample(owner), edit(new TQvImeEdit(this)) {}
        TQvImeEdit* edit;
    };
    TfrmIme form(nullptr);
    form.AfterConstruction();
    EXPECT_EQ(form.edit->ImeName, "");
}

TEST_F(RootForm, EnglishCodePageGivesEveryFontTahoma) {
    Use(Settings(0, "437"));
    auto form = MakeSample();
    EXPECT_EQ(form->lblTitle->Font()->Name(), "Tahoma");
    EXPECT_EQ(form->lblTitle->Font()->Charset(), GB2312_CHARSET);
    Use(Settings(0, "936"));
    auto chinese = MakeSample();
    EXPECT_NE(chinese->lblTitle->Font()->Name(), "Tahoma");
}

TEST(GreyedGlyph, MarksDarkAndEdgePixelsAndEmbossesThem) {
    TBitmap glyph;
    FillGlyph(glyph);
    TBitmap greyed;
    MakeGreyedGlyph(glyph, glyph.TransparentColor(), greyed);
    // Marked: the dark pixel and the light pixels that touch a transparent one; the two inner light
    // pixels are not. Shadow where marked, highlight one pixel right and down of a mark where no mark is.
    const char* expected[3] = {"FFFF", "FSSS", "FSHH"};
    auto letter = [](TColor c) {
        const Integer rgb = ColorToRGB(c);
        if (rgb == ColorToRGB(clBtnFace)) return 'F';
        if (rgb == ColorToRGB(clBtnShadow)) return 'S';
        if (rgb == ColorToRGB(clBtnHighlight)) return 'H';
        return '?';
    };
    ASSERT_EQ(greyed.Width(), 4);
    ASSERT_EQ(greyed.Height(), 3);
    for (int y = 0; y < 3; ++y) {
        std::string row;
        for (int x = 0; x < 4; ++x)
            row += letter(greyed.Pixel(x, y));
        EXPECT_EQ(row, expected[y]) << "row " << y;
    }
}

TEST(GreyedGlyph, OneImageGlyphsGetASecondImageOthersStay) {
    TBitBtn button(nullptr);
    TBitmap glyph;
    FillGlyph(glyph);
    button.SetGlyph(&glyph);
    ASSERT_EQ(button.NumGlyphs(), 1);
    EXPECT_TRUE(AppendGreyedGlyph(button));
    EXPECT_EQ(button.NumGlyphs(), 2);
    ASSERT_EQ(button.Glyph()->Width(), 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(button.Glyph()->Pixel(x, y), glyph.Pixel(x, y));
    EXPECT_EQ(ColorToRGB(button.Glyph()->Pixel(5, 1)), ColorToRGB(clBtnShadow));
    EXPECT_EQ(button.Glyph()->TransparentColor(), T);
    // Two images already: unchanged.
    EXPECT_FALSE(AppendGreyedGlyph(button));
    EXPECT_EQ(button.Glyph()->Width(), 8);
    TSpeedButton empty(nullptr);
    EXPECT_FALSE(AppendGreyedGlyph(empty));
}

TEST_F(RootForm, FormCreateGreysButtonGlyphsInEdition90Only) {
    // The controller makes the form and then loads the glyph from the resource; here the glyph is set
    // between construction and OnCreate by a form class of the test.
    class TfrmGlyph : public TfrmQvSample {
      public:
        explicit TfrmGlyph(TComponent* owner) : TfrmQvSample(owner) {
            TBitmap glyph;
            FillGlyph(glyph);
            btnSave->SetGlyph(&glyph);
        }
    };
    TfrmGlyph form(nullptr);
    form.AfterConstruction();
    EXPECT_EQ(form.btnSave->NumGlyphs(), Edition::Is90 ? 2 : 1);
    EXPECT_EQ(form.btnSave->Glyph()->Width(), Edition::Is90 ? 8 : 4);
}
