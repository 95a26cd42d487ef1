// The code converter: texts and Variant values by direction, fonts, whole forms (each text converted
// once), filtered conversion by name list, and the message dialog.
#include "runtime/CodeConverter.h"

#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "tests/runtime/LanguageTestSupport.h"

using langtest::Big5;
using langtest::Gb;

namespace {

// Mode 2 selects UI code page 950 and DB mode 1 selects DB code page 950, with 936 otherwise.
// Settings(2, 2), for example, gives UI 950 and DB 936.
TCodeConverterSettings Settings(Byte uiMode, Byte dbMode, const char* sysCodePage = "936") {
    TCodeConverterSettings s;
    s.SysCodePage = sysCodePage;
    s.UICodePage = uiMode == 2 ? "950" : "936";
    s.DBCodePage = dbMode == 1 ? "950" : "936";
    s.UIMode = uiMode;
    s.DBMode = dbMode;
    return s;
}

// Every converter made in a test reads the settings the test gives and loads the built language library.
class CodeConverter : public ::testing::Test {
  protected:
    // Points the converter at the built language library, keeping the old name for TearDown, and
    // installs the default settings Settings(2, 2).
    void SetUp() override {
        oldLibrary_ = TCodeConverter::SetLanguageLibraryName(langtest::LanguageLibraryFile());
        Use(Settings(2, 2));
    }
    // Restores the reader and library name and resets the scripted dialogs, so each test starts
    // from the same state.
    void TearDown() override {
        TCodeConverter::SetSettingsReader(nullptr);
        TCodeConverter::SetLanguageLibraryName(oldLibrary_);
        DialogScript().Reset();
    }
    void Use(const TCodeConverterSettings& settings) {
        // The reader ignores the design type and always returns the captured copy of the settings.
        TCodeConverter::SetSettingsReader([settings](TDesignType) { return settings; });
    }

    AnsiString oldLibrary_;
};

// A sample form with a text in every place the converter knows.
struct SampleForm {
    explicit SampleForm(const AnsiString& text) : form(new TForm(nullptr)) {
        form->SetCaption(text);
        form->SetHint(text);
        label = Add<TLabel>("lblTitle");
        label->SetCaption(text);
        label->SetHint(text + "|" + text);
        edit = Add<TEdit>("edtCode");
        edit->SetText(text);
        memo = Add<TMemo>("memNote");
        memo->Lines()->Add(text);
        memo->Lines()->Add("line 2");
        combo = Add<TComboBox>("cboKind");
        combo->Items()->Add("A");
        combo->Items()->Add(text);
        combo->SetItemIndex(1);
        list = Add<TListBox>("lstKind");
        list->Items()->Add(text);
        status = Add<TStatusBar>("stbMain");
        status->Panels()->Add()->SetText(text);
        menu = new TMainMenu(form.get());
        menu->SetName("mnuMain");
        item = new TMenuItem(form.get());
        item->SetName("mniFile");
        item->SetCaption(text);
        menu->Items()->Add(item);
        loose = new TMenuItem(nullptr);  // an item created in code, owned by no one
        loose->SetCaption(text);
        item->Add(loose);
    }
    template <class T>
    T* Add(const char* name) {
        // The form becomes both owner and parent, so the control is destroyed with the form and
        // shown among its controls.
        T* control = new T(form.get());
        control->SetName(name);
        control->SetParent(form.get());
        return control;
    }
    // The texts of the form, joined with "|" in a fixed order.
    AnsiString Texts() const {
        return form->Caption() + "|" + label->Caption() + "|" + edit->Text() + "|" +
               memo->Lines()->Strings(0) + "|" + combo->Items()->Strings(1) + "|" +
               list->Items()->Strings(0) + "|" + status->Panels()->Items(0)->Text() + "|" + item->Caption() +
               "|" + loose->Caption();
    }

    std::unique_ptr<TForm> form;
    TLabel* label;
    TEdit* edit;
    TMemo* memo;
    TComboBox* combo;
    TListBox* list;
    TStatusBar* status;
    TMainMenu* menu;
    TMenuItem* item;
    TMenuItem* loose;
};

// Joins n copies with "|", so Repeat("a", 3) gives "a|a|a" and n = 0 gives "".
AnsiString Repeat(const AnsiString& text, int n) {
    AnsiString all;
    for (int i = 0; i < n; ++i)
        all += (i ? "|" : "") + text;
    return all;
}

}  // namespace

TEST_F(CodeConverter, ReadsItsSettingsAndRaisesWithoutTheLanguageLibrary) {
    TCodeConverter converter(nullptr);
    EXPECT_EQ(converter.UIMode(), 2);
    EXPECT_EQ(converter.UICodePage(), "950");
    EXPECT_TRUE(converter.HasTranslator());
    // UI mode 0 has no translator, so ConvertVariantDB returns the text unchanged even though DB
    // mode 1 is set.
    Use(Settings(0, 1));
    TCodeConverter plain(nullptr);
    EXPECT_FALSE(plain.HasTranslator());
    EXPECT_EQ(plain.ConvertVariantDB(Variant(Gb("报关"))), Variant(Gb("报关")));  // no translator: as it is

    Use(Settings(2, 0));
    // With the library name pointing at a missing file, the constructor throws with this exact
    // message.
    TCodeConverter::SetLanguageLibraryName("libQvlanguageMissing.so");
    try {
        TCodeConverter missing(nullptr);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Load Library libQvlanguageMissing.so Error!");
    }
}

TEST_F(CodeConverter, ConvertsVariantsByDirection) {
    TCodeConverter converter(nullptr);
    const AnsiString gb = Gb("进口报关单");
    const AnsiString big5 = Big5("進口報關單");
    const WideString wideGb = Utf8ToWide("进口报关单");
    const WideString wideBig5 = Utf8ToWide("進口報關單");
    struct Case {
        int direction;
        Variant in;
        Variant out;
    };
    // Direction 2 converts GB2312 to Big5 and direction 1 Big5 to GB2312, while 0 and 4 leave text
    // as it is. Numbers, Null and ASCII pass through untouched, and nested arrays are converted
    // element by element.
    const Case cases[] = {
        {2, Variant(gb), Variant(big5)},
        {1, Variant(big5), Variant(gb)},
        {2, Variant(wideGb), Variant(wideBig5)},
        {1, Variant(wideBig5), Variant(wideGb)},
        {0, Variant(gb), Variant(gb)},
        {4, Variant(gb), Variant(gb)},
        {2, Variant(12), Variant(12)},
        {2, Variant(1.5), Variant(1.5)},
        {2, Variant::Null(), Variant::Null()},
        {2, Variant("ASCII only"), Variant("ASCII only")},
        {2, VarArrayOf({Variant(gb), Variant(7), VarArrayOf({Variant(gb)})}),
         VarArrayOf({Variant(big5), Variant(7), VarArrayOf({Variant(big5)})})},
    };
    for (const Case& c : cases) {
        const Variant result = converter.ConvertVariant(c.direction, c.in);
        EXPECT_EQ(result, c.out) << c.direction << " " << VarToStr(c.in);
        // The type check makes sure a wide string comes back wide, not narrowed to an AnsiString.
        EXPECT_EQ(VarType(result), VarType(c.out));
    }
    // A 2×2 grid with only two cells set shows that multi-dimensional arrays are walked cell by
    // cell and that unset cells stay empty.
    Variant grid = VarArrayCreate({0, 1, 0, 1});
    grid.PutElement({0, 0}, Variant(gb));
    grid.PutElement({1, 1}, Variant(gb));
    const Variant converted = converter.ConvertVariant(2, grid);
    EXPECT_EQ(converted.GetElement({0, 0}), Variant(big5));
    EXPECT_EQ(converted.GetElement({1, 1}), Variant(big5));
    EXPECT_TRUE(converted.GetElement({0, 1}).IsEmpty());
    EXPECT_EQ(grid.GetElement({0, 0}), Variant(gb));  // the source is a copy

    // Under Settings(2, 2) both the UI and DB pairs convert GB2312 to Big5 one way and revert the
    // other.
    EXPECT_EQ(converter.ConvertVariantUI(Variant(gb)), Variant(big5));
    EXPECT_EQ(converter.RevertVariantUI(Variant(big5)), Variant(gb));
    EXPECT_EQ(converter.ConvertVariantDB(Variant(gb)), Variant(big5));
    EXPECT_EQ(converter.RevertVariantDB(Variant(big5)), Variant(gb));
}

TEST_F(CodeConverter, DirectionFontsAndFormCaption) {
    // Directions 0, 1 and 4 get the GB2312 charset and directions 2 and 3 the Big5 charset, always
    // with the same font name.
    const struct {
        int direction;
        TFontCharset charset;
    } cases[] = {{0, GB2312_CHARSET},
                 {1, GB2312_CHARSET},
                 {2, CHINESEBIG5_CHARSET},
                 {3, CHINESEBIG5_CHARSET},
                 {4, GB2312_CHARSET}};
    for (const auto& c : cases) {
        TFont font;
        TCodeConverter::SetDirectionFont(c.direction, &font);
        EXPECT_EQ(font.Name(), "SimSun");
        EXPECT_EQ(font.Charset(), c.charset) << c.direction;
    }
    TForm form(nullptr);
    form.SetCaption(Gb("进口报关单"));
    // Caption conversion follows the system code page only: 936 leaves it, while 950 turns it into
    // Big5.
    TCodeConverter(nullptr).ConvertFormCaption(&form);  // system code page 936: unchanged
    EXPECT_EQ(form.Caption(), Gb("进口报关单"));
    Use(Settings(2, 0, "950"));
    TCodeConverter(nullptr).ConvertFormCaption(&form);
    EXPECT_EQ(form.Caption(), Big5("進口報關單"));
}

TEST_F(CodeConverter, WholeFormConvertsEveryTextOnceAndBack) {
    const AnsiString gb = Gb("进口报关单");
    const AnsiString big5 = Big5("進口報關單");
    SampleForm sample(gb);
    auto* converter = new TCodeConverter(sample.form.get());
    // The last argument false keeps the list styles as they are; the owner-draw test below passes
    // true.
    converter->ConvertFormTexts(sample.form.get(), "", false);
    // The form caption is converted by the system code page's rule only; everything else went to Big5.
    EXPECT_EQ(sample.Texts(), gb + "|" + Repeat(big5, 8));
    EXPECT_EQ(sample.form->Hint(), big5);
    EXPECT_EQ(sample.label->Hint(), big5 + "|" + big5);
    EXPECT_EQ(sample.memo->Lines()->Count(), 2);  // Lines and Text share the text: converted once
    EXPECT_EQ(sample.memo->Lines()->Strings(1), "line 2");
    EXPECT_EQ(sample.combo->ItemIndex(), 1);
    EXPECT_EQ(sample.label->Font()->Charset(), CHINESEBIG5_CHARSET);
    EXPECT_EQ(sample.label->Font()->Name(), "SimSun");
    // The screen's icon, hint and menu fonts are switched to the UI charset along with the
    // controls.
    for (TFont* font : {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()}) {
        EXPECT_EQ(font->Name(), "SimSun");
        EXPECT_EQ(font->Charset(), CHINESEBIG5_CHARSET);
    }

    // A second pass over the same form converts nothing again, only what joined the form since.
    auto* later = sample.Add<TLabel>("lblLater");
    later->SetCaption(gb);
    converter->ConvertFormTexts(sample.form.get(), "", false);
    EXPECT_EQ(sample.Texts(), gb + "|" + Repeat(big5, 8));
    EXPECT_EQ(later->Caption(), big5);

    // A converter configured the other way (Big5 user interface to GB2312) brings the form back.
    Use(Settings(1, 0));
    // A new converter has no record of the first pass, so it converts every text back, including
    // the later label.
    auto* back = new TCodeConverter(sample.form.get());
    back->ConvertFormTexts(sample.form.get(), "", false);
    EXPECT_EQ(sample.Texts(), Repeat(gb, 9));
    EXPECT_EQ(later->Caption(), gb);
    EXPECT_EQ(sample.label->Font()->Charset(), GB2312_CHARSET);
    EXPECT_EQ(Screen->HintFont()->Charset(), GB2312_CHARSET);
}

TEST_F(CodeConverter, OwnerDrawFlagChangesListStylesKeepingTheChoice) {
    SampleForm sample(Gb("报关"));
    sample.list->SetItemIndex(0);
    auto* simple = sample.Add<TComboBox>("cboSimple");
    simple->SetStyle(csSimple);
    auto* dropList = sample.Add<TComboBox>("cboList");
    dropList->SetStyle(csDropDownList);
    TCodeConverter converter(nullptr);
    // With owner draw on, the drop-down combo becomes variable owner-draw, the drop-down list
    // fixed owner-draw and the list box fixed owner-draw. The simple combo keeps its style, and
    // the item indexes survive the change.
    converter.ConvertFormTexts(sample.form.get(), "", true);
    EXPECT_EQ(sample.combo->Style(), csOwnerDrawVariable);
    EXPECT_EQ(sample.combo->ItemIndex(), 1);
    EXPECT_EQ(dropList->Style(), csOwnerDrawFixed);
    EXPECT_EQ(simple->Style(), csSimple);
    EXPECT_EQ(sample.list->Style(), lbOwnerDrawFixed);
    EXPECT_EQ(sample.list->ItemIndex(), 0);
}

TEST_F(CodeConverter, NameListConvertsOnlyTheNamedComponentsEachTime) {
    const AnsiString gb = Gb("报关");
    const AnsiString big5 = Big5("報關");
    SampleForm sample(gb);
    TCodeConverter converter(nullptr);
    // Names match regardless of case. The nested pair is stored as one name-list entry joined with
    // NameListFieldSeparator, and only the named edit and label are converted, each losing
    // ParentFont.
    const Variant names = VarArrayOf({Variant("EDTCODE"), VarArrayOf({Variant("lbltitle"), Variant("x")})});
    converter.ConvertFormWithList(sample.form.get(), names, false);
    EXPECT_EQ(converter.NameList().Strings(1), AnsiString("lbltitle") + NameListFieldSeparator + "x");
    EXPECT_EQ(sample.edit->Text(), big5);
    EXPECT_EQ(sample.label->Caption(), big5);
    EXPECT_FALSE(sample.label->ParentFont());
    EXPECT_EQ(sample.combo->Items()->Strings(1), gb);
    EXPECT_TRUE(sample.combo->ParentFont());
    EXPECT_EQ(sample.form->Caption(), gb);
    // A filtered pass converts again what it names (the caller refilled those texts).
    sample.edit->SetText(gb);
    // Unlike a whole-form pass, a filtered pass converts a named text again even though it was
    // converted before.
    converter.ConvertFormWithList(sample.form.get(), VarArrayOf({Variant("edtCode")}), false);
    EXPECT_EQ(sample.edit->Text(), big5);
}

TEST_F(CodeConverter, RegisteredStepsConvertTextsOfOtherControls) {
    class TTaggedEdit : public TEdit {
      public:
        using TEdit::TEdit;
        AnsiString extra;
    };
    // The step is registered for TEdit, and during ConvertFormTexts it reaches the subclass, which
    // it picks out with dynamic_cast.
    TCodeConverter::RegisterComponentTextConverter(
        TEdit::StaticClass(),
        [](const TCodeConverter& converter, TComponent* component, int direction, bool) {
            if (auto* tagged = dynamic_cast<TTaggedEdit*>(component))
                tagged->extra = converter.ConvertText(direction, tagged->extra);
        });
    TForm form(nullptr);
    // The edit is owned by the form but never parented to it, yet its text is still converted.
    auto* edit = new TTaggedEdit(&form);
    edit->extra = Gb("报关");
    TCodeConverter converter(nullptr);
    converter.ConvertFormTexts(&form, "", false);
    EXPECT_EQ(edit->extra, Big5("報關"));
}

TEST_F(CodeConverter, MessageDialogTakesTheOwnersCaptionAndTheUIFont) {
    TForm owner(nullptr);
    owner.SetCaption("Owner");
    owner.SetWindowState(wsMinimized);
    auto* converter = new TCodeConverter(&owner);
    DialogScript().Answer(mrNo);
    // The owner's caption becomes the dialog's caption, the UI font charset is used, and the
    // minimized owner is restored to normal.
    EXPECT_EQ(converter->ShowMessageDlg("Save?", mtConfirmation, mbYesNoCancel), mrNo);
    const TDialogRecord& shown = DialogScript().Last();
    // With database code page 936 the text gets six trailing spaces.
    EXPECT_EQ(shown.Text, "Save?      ");  // the database code page is 936
    EXPECT_EQ(shown.Caption, "Owner");
    EXPECT_EQ(shown.FontCharset, CHINESEBIG5_CHARSET);
    EXPECT_EQ(owner.WindowState(), wsNormal);

    TCodeConverterSettings big5 = Settings(2, 0, "950");
    big5.DBCodePage = "950";
    // Configure takes the settings directly. With database code page 950 the text is shown without
    // padding.
    converter->Configure(big5);
    DialogScript().Answer(mrOk);
    converter->ShowMessageDlg("Done", mtInformation, TMsgDlgButtons{mbOK});
    EXPECT_EQ(DialogScript().Last().Text, "Done");
}
