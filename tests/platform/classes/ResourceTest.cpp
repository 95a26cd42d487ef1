// Form resources: parsing, reading into component trees, visual inheritance, errors with resource and
// line, saving, and the resource registry.
#include <gtest/gtest.h>

#include "platform/base/CodePage.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceMerge.h"
#include "platform/classes/ResourceParser.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/ResourceWriter.h"
#include "platform/classes/Resources.h"
#include "tests/platform/classes/TestClasses.h"

namespace {

// Ancestor form covering each value kind the reader handles: quoted pieces joined with + and
// #13#10, a doubled quote, hex $40 (read as 64), colour, cursor and charset identifiers, a
// boolean, an enum, a float, dotted Font sub-properties, a set, a string list in parentheses, a
// collection in angle brackets and binary data in braces. It also has a handler name and Buddy =
// btnLater, which refers to a component written later. btnSave sits inside pnlMain, while btnLater
// is a direct child of the root.
const char* const baseForm = R"(object frmBase: TTestForm
  Tag = 7
  object pnlMain: TTestWidget
    Caption = '保存' + ' it''s'#13#10'ok'
    Width = $40
    Color = clInfoBk
    Cursor = crHandPoint
    Enabled = False
    Kind = kdFancy
    Ratio = 2.5
    Font.Name = 'SimSun'
    Font.Charset = GB2312_CHARSET
    Font.Style = [tsBold, tsUnderline]
    Items.Strings = (
      'one'
      'two')
    Columns = <
      item
        Caption = 'Code'
        Width = 80
      end
      item
        Caption = 'Name'
      end>
    GlyphData = {0A0BFF}
    object btnSave: TTestWidget
      Caption = 'Save'
      OnClick = btnSaveClick
      Buddy = btnLater
    end
  end
  object btnLater: TTestWidget
    OnKeyDown = FormKeyDown
  end
end
)";

// Descendant of baseForm. Each inherited block must name a component the ancestor already has, and
// it only overrides or adds properties. Each object block adds a new component where it stands:
// btnExtra inside pnlMain and lblNew at the root.
const char* const childForm = R"(inherited frmChild: TTestChildForm
  Tag = 9
  inherited pnlMain: TTestWidget
    Width = 100
    Hint = '提示'
    inherited btnSave: TTestWidget
      Caption = 'Store'
    end
    object btnExtra: TTestWidget
      OnClick = btnExtraClick
    end
  end
  object lblNew: TTestWidget
  end
end
)";

// Lists the owner's components in ownership order, each name followed by a comma. A form holding
// pnlMain, btnSave and btnLater gives "pnlMain,btnSave,btnLater,", and an owner with no components
// gives an empty string.
std::string Names(TComponent* owner) {
    std::string names;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        names += owner->Components(i)->Name() + ",";
    return names;
}

// Registers resources for one test and removes them afterwards.
class ResourceTest : public ::testing::Test {
  protected:
    // Uses ReRegisterResource, so a name registered earlier is replaced rather than raising
    // EFilerError as RegisterResource does for different text. The name is recorded so TearDown
    // removes it and later tests do not see it.
    void Register(const AnsiString& name, const std::string& text) {
        ReRegisterResource(name, text);
        registered_.push_back(name);
    }
    void TearDown() override {
        for (const auto& name : registered_)
            UnregisterResource(name);
    }

  private:
    std::vector<AnsiString> registered_;
};

}  // namespace

TEST_F(ResourceTest, ReadsATreeWithPropertiesHandlersAndReferences) {
    TTestForm form(nullptr);
    ReadComponentTree(&form, ParseResource("TTestForm", baseForm));
    EXPECT_EQ(form.Name(), "frmBase");
    EXPECT_EQ(form.Tag(), 7);
    // Owner order follows reading order depth first, so btnSave, nested in pnlMain, comes before
    // btnLater.
    EXPECT_EQ(Names(&form), "pnlMain,btnSave,btnLater,");
    ASSERT_NE(form.pnlMain, nullptr);
    ASSERT_NE(form.btnSave, nullptr);
    TTestWidget* panel = form.pnlMain;
    // The string pieces and the #13#10 codes become one string, and the doubled quote becomes a
    // single quote; Caption is an AnsiString, so the expected text is converted from UTF-8 first.
    EXPECT_EQ(panel->Caption(), Utf8ToAnsi("保存 it's\r\nok"));
    EXPECT_EQ(panel->Width, 64);
    EXPECT_EQ(panel->Color, clInfoBk);
    EXPECT_EQ(panel->Cursor, crHandPoint);
    EXPECT_FALSE(panel->Enabled);
    EXPECT_EQ(panel->Kind, kdFancy);
    EXPECT_EQ(panel->Ratio, 2.5);
    EXPECT_EQ(panel->Font()->Name, "SimSun");
    EXPECT_EQ(panel->Font()->Charset, GB2312_CHARSET);
    EXPECT_EQ(panel->Font()->Style, TTestStyles({tsBold, tsUnderline}));
    EXPECT_EQ(panel->Items()->CommaText(), "one,two");
    ASSERT_EQ(panel->Columns()->Count(), 2);
    // Collection items are addressed as Columns_0 and Columns_1. The second item had no Width in
    // the text, so it keeps TTestColumn's initial 64.
    EXPECT_EQ(GetPropValueByPath(panel, "Columns_0.Width"), Variant(80));
    EXPECT_EQ(GetPropValueByPath(panel, "Columns_1.Width"), Variant(64));
    EXPECT_EQ(panel->glyph, (std::vector<Byte>{0x0A, 0x0B, 0xFF}));
    // The nested component is owned by the root, its parent is the panel.
    EXPECT_EQ(form.btnSave->Owner(), &form);
    EXPECT_EQ(form.btnSave->GetParentComponent(), panel);
    // A reference to a component that comes later, and bound handlers.
    auto* later = static_cast<TTestWidget*>(form.FindComponent("btnLater"));
    // btnLater is written after btnSave, so this only holds if references are resolved after the
    // whole tree is read.
    EXPECT_EQ(form.btnSave->Buddy(), later);
    form.btnSave->OnClick(form.btnSave);
    Word key = 65;
    later->OnKeyDown(later, key, TShiftState{});
    EXPECT_EQ(form.trace, "save(btnSave);key(65);");
    EXPECT_FALSE(panel->ComponentState().Contains(csLoading));
}

TEST_F(ResourceTest, LoadedIsCalledOnceEverythingIsReadInReadingOrder) {
    std::vector<AnsiString> log;  // outlives the form, whose widgets write to it
    TTestForm form(nullptr);
    ReadComponentTree(&form, ParseResource("TTestForm", baseForm));
    // The log is attached only after the first read, so that read's Loaded calls are not recorded
    // and only the second pass shows up.
    for (int i = 0; i < form.ComponentCount(); ++i)
        static_cast<TTestWidget*>(form.Components(i))->log = &log;
    // An inherited pass over the existing components calls Loaded again, in the order read.
    ReadComponentTree(&form, ParseResource("delta",
                                           "inherited frmBase: TTestForm\n"
                                           "  inherited btnLater: TTestWidget\n  end\n"
                                           "  inherited pnlMain: TTestWidget\n  end\nend\n"));
    // Only the widgets named in the delta log Loaded, in the delta's order, which is the reverse
    // of their owner order. btnSave is not named, and the root is not a TTestWidget, so neither of
    // them logs.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "loaded btnLater");
    EXPECT_EQ(log[1], "loaded pnlMain");
}

TEST_F(ResourceTest, MergeKeepsTheAncestorsOrderAndReplacesPropertiesInPlace) {
    TResNode merged =
        MergeInherited(ParseResource("TTestForm", baseForm), ParseResource("TTestChildForm", childForm));
    EXPECT_EQ(merged.className, "TTestChildForm");
    EXPECT_EQ(merged.name, "frmChild");
    ASSERT_EQ(merged.children.size(), 3u);
    EXPECT_EQ(merged.children[0].name, "pnlMain");
    // btnLater is the ancestor's second child, so it stays ahead of lblNew, which is new in the
    // descendant and goes last.
    EXPECT_EQ(merged.children[1].name, "btnLater");
    EXPECT_EQ(merged.children[2].name, "lblNew");
    const TResNode& panel = merged.children[0];
    EXPECT_EQ(panel.properties[1].name, "Width");  // replaced where it was
    EXPECT_EQ(panel.properties[1].value.integer, 100);
    EXPECT_EQ(panel.properties[1].resource, "TTestChildForm");
    EXPECT_EQ(panel.properties.back().name, "Hint");  // added after the ancestor's
    ASSERT_EQ(panel.children.size(), 2u);
    EXPECT_EQ(panel.children[0].name, "btnSave");
    // Caption comes first in btnSave's block and is replaced at index 0, while the ancestor's
    // OnClick stays at index 1.
    EXPECT_EQ(panel.children[0].properties[0].value.text, "Store");
    EXPECT_EQ(panel.children[0].properties[1].name, "OnClick");
    EXPECT_EQ(panel.children[1].name, "btnExtra");
}

TEST_F(ResourceTest, InheritedFormLoadsIntoTheRightTreeWithHandlersBound) {
    Register("TTestForm", baseForm);
    Register("TTestChildForm", childForm);
    TTestChildForm form(nullptr);
    // Reads both registered levels, TTestForm's and TTestChildForm's, into the form;
    // InheritedResourceTree below returns the same merged tree.
    EXPECT_TRUE(InitInheritedComponent(&form, TComponent::StaticClass()));
    EXPECT_EQ(form.Name(), "frmChild");
    EXPECT_EQ(form.Tag(), 9);
    // In the merged order, btnExtra follows btnSave inside pnlMain, then come the ancestor's
    // btnLater and the new lblNew.
    EXPECT_EQ(Names(&form), "pnlMain,btnSave,btnExtra,btnLater,lblNew,");
    ASSERT_NE(form.btnExtra, nullptr);
    EXPECT_EQ(form.btnExtra->GetParentComponent(), form.pnlMain);
    EXPECT_EQ(form.pnlMain->Width, 100);
    EXPECT_EQ(form.pnlMain->Hint, u"提示");
    EXPECT_EQ(form.pnlMain->Kind, kdFancy);  // from the ancestor
    EXPECT_EQ(form.btnSave->Caption(), "Store");
    form.btnSave->OnClick(form.btnSave);
    form.btnExtra->OnClick(form.btnExtra);
    EXPECT_EQ(form.trace, "save(btnSave);extra;");
    // Nothing more to read the second time.
    EXPECT_FALSE(InitInheritedComponent(&form, TComponent::StaticClass()));
    EXPECT_EQ(InheritedResourceTree(TTestChildForm::StaticClass(), TComponent::StaticClass()).children.size(),
              3u);
    // TTestWidget has no registered resource, so building its tree throws.
    EXPECT_THROW(InheritedResourceTree(TTestWidget::StaticClass(), TComponent::StaticClass()), EResNotFound);
}

namespace {
// A chain of classes whose constructors each read their own level, as a form class chain may do.
class TChainBase : public TTestForm {
    ZTRQ_CLASS(TChainBase, TTestForm)
  public:
    explicit TChainBase(TComponent* owner) : TTestForm(owner) {
        // Runs while only the TChainBase part is constructed. TChainChild's constructor calls it
        // again and reads its own level on top.
        InitInheritedComponent(this, TTestForm::StaticClass());
    }
};
class TChainChild : public TChainBase {
    ZTRQ_CLASS(TChainChild, TChainBase)
  public:
    explicit TChainChild(TComponent* owner) : TChainBase(owner) {
        InitInheritedComponent(this, TTestForm::StaticClass());
    }
    TTestWidget* btnBase = nullptr;  // set by the base level's resource, after this member started null
    TTestWidget* btnChild = nullptr;
};
}  // namespace
ZTRQ_PUBLISHED(TChainBase) {}
// Publishes both fields by component name, so reading a level that creates btnBase or btnChild
// stores the new widget in them.
ZTRQ_PUBLISHED(TChainChild) {
    c.Component("btnBase", &TChainChild::btnBase);
    c.Component("btnChild", &TChainChild::btnChild);
}

TEST_F(ResourceTest, EachConstructorOfAChainReadsItsOwnLevel) {
    Register("TChainBase",
             "object frmChain: TChainBase\n  object btnBase: TTestWidget\n    Width = 1\n  end\nend\n");
    Register("TChainChild",
             "inherited frmChain: TChainChild\n  inherited btnBase: TTestWidget\n    Width = 2\n  end\n"
             "  object btnChild: TTestWidget\n  end\nend\n");
    TChainChild form(nullptr);
    EXPECT_EQ(Names(&form), "btnBase,btnChild,");
    ASSERT_NE(form.btnBase, nullptr);
    // The value is 2, not 1, because the child level's inherited btnBase block overrides the base
    // level's Width.
    EXPECT_EQ(form.btnBase->Width, 2);
    EXPECT_NE(form.btnChild, nullptr);
    EXPECT_EQ(form.ResourceClass(), TChainChild::StaticClass());
}

TEST_F(ResourceTest, TheMostDerivedResourceNamesTheRootUniquelyUnderItsOwner) {
    Register("TChainBase", "object frmBase: TChainBase\n  object btnBase: TTestWidget\n  end\nend\n");
    Register("TChainChild", "inherited frmChain: TChainChild\n  object btnChild: TTestWidget\n  end\nend\n");
    TComponent owner(nullptr);
    auto* base = new TChainBase(&owner);
    auto* first = new TChainChild(&owner);
    auto* second = new TChainChild(&owner);
    EXPECT_EQ(base->Name(), "frmBase");
    EXPECT_EQ(first->Name(), "frmChain");  // renamed from the ancestor's name by its own level
    // The owner already holds a frmChain, so the second child gets the suffix _1 instead of a
    // duplicate name.
    EXPECT_EQ(second->Name(), "frmChain_1");
    // A name given by code stays when a later resource is read.
    second->SetName("frmMine");
    // Naming from code clears the flag that marks the name as taken from a resource.
    EXPECT_FALSE(second->NameFromResource());
    EXPECT_EQ(owner.FindComponent("frmMine"), second);
}

TEST_F(ResourceTest, ErrorsNameTheResourceAndLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"object f: TTestForm\n  object a: TNoSuch\n  end\nend", 2, "Class TNoSuch not found"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Captionx = 'a'\n  end\nend", 3,
         "Property 'Captionx' does not exist in a (TTestWidget)"},
        {"object f: TTestForm\n  object a: TTestWidget\n\n    Font.Nam = 'a'\n  end\nend", 4,
         "Property 'Nam' does not exist in TTestFont"},
        {"object f: TTestForm\n  object a: TTestWidget\n    OnClick = btnNoSuchClick\n  end\nend", 3,
         "Method 'btnNoSuchClick' not found in class TTestForm"},
        {"object f: TTestForm\n  object a: TTestWidget\n    OnClick = FormKeyDown\n  end\nend", 3,
         "Method 'FormKeyDown' does not match the signature of TNotifyEvent"},
        {"object f: TTestForm\n  inherited a: TTestWidget\n  end\nend", 2,
         "Ancestor component 'a' not found"},
        {"object f: TTestForm\n  object a: TTestWidget\n  end\n  object A: TTestWidget\n  end\nend", 4,
         "A component named A already exists"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Kind = kdNope\n  end\nend", 3,
         "Invalid property element: kdNope"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Font.Style = [tsBold, tsNope]\n  end\nend", 3,
         "Invalid property element: tsNope"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Buddy = nobody\n  end\nend", 3,
         "Component 'nobody' not found for property Buddy"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Caption = 5.5e\n  end\nend", 3,
         "Invalid number 5.5e"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Caption = 'open\n  end\nend", 3,
         "Unterminated string"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Caption = Save\n  end\nend", 3,
         "Invalid value for property Caption of type String"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Width = 'wide'\n  end\nend", 3,
         "Could not convert variant of type (String) into type (Int64)"},
        {"object f: TTestForm\n  object a: TTestWidget\n    Caption = 'x'\nend", 4,
         "A property, an object or 'end' expected but end of resource found"},
        {"object f: TTestWidget\nend", 1, "Resource of class TTestWidget cannot be read into a TTestForm"},
        {"object f: TTestForm\n  object a: TTestFont\n  end\nend", 2, "TTestFont is not a component class"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TTestForm form(nullptr);
        try {
            ReadComponentTree(&form, ParseResource("TfrmBroken", c.text));
            ADD_FAILURE() << "no error";
        } catch (const EReadError& e) {
            EXPECT_EQ(e.ResourceName(), "TfrmBroken");
            EXPECT_EQ(e.Line(), c.line);
            EXPECT_EQ(e.Text(), c.message);
            // Message joins the parts as name(line): text, for example "TfrmBroken(3): Invalid
            // number 5.5e".
            EXPECT_EQ(e.Message(), "TfrmBroken(" + std::to_string(c.line) + "): " + c.message);
        }
        // What was created stays with its owner, no longer marked as loading.
        EXPECT_FALSE(form.ComponentState().Contains(csLoading));
        for (int i = 0; i < form.ComponentCount(); ++i) {
            EXPECT_FALSE(form.Components(i)->ComponentState().Contains(csLoading));
        }
    }
    // Errors of an inherited resource name the descendant's resource.
    try {
        MergeInherited(
            ParseResource("TTestForm", baseForm),
            ParseResource("TTestChildForm",
                          "inherited c: TTestChildForm\n\n  inherited nothere: TTestWidget\n  end\nend"));
        ADD_FAILURE();
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "TTestChildForm(3): Ancestor component 'nothere' not found");
    }
}

TEST_F(ResourceTest, SavedTextReadsBackIntoTheSameTreeWithoutDefaults) {
    TTestForm form(nullptr);
    ReadComponentTree(&form, ParseResource("TTestForm", baseForm));
    // Set after reading, so the save must also write a wide string and a variant that baseForm
    // lacks.
    form.pnlMain->Hint = u"提示";
    form.pnlMain->Value = Variant(42);
    std::string text = WriteComponentResource(&form);
    // Each nesting level indents by two spaces: root properties by two, the panel's by four and
    // btnSave's by six.
    EXPECT_NE(text.find("object frmBase: TTestForm\n  Tag = 7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Color = clInfoBk\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    Font.Style = [tsBold, tsUnderline]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      OnClick = btnSaveClick\n"), std::string::npos) << text;
    EXPECT_NE(text.find("      Buddy = btnLater\n"), std::string::npos) << text;
    // The caption is written back as quoted pieces with a doubled quote and #13#10 between them;
    // the + of baseForm does not come back.
    EXPECT_NE(text.find("'保存 it''s'#13#10'ok'"), std::string::npos) << text;
    // Defaults are left out: the save button's colour, kind, enabled state and the font size.
    std::size_t save = text.find("object btnSave");
    // Takes btnSave's block up to the first "end" after it; btnSave has no children, so that end
    // is its own.
    std::string saveBlock = text.substr(save, text.find("end", save) - save);
    EXPECT_EQ(saveBlock.find("Color"), std::string::npos) << saveBlock;
    EXPECT_EQ(saveBlock.find("Enabled"), std::string::npos) << saveBlock;
    EXPECT_EQ(saveBlock.find("Kind"), std::string::npos) << saveBlock;
    // No font in the form changes Size from its default of 8, so Font.Size appears nowhere.
    EXPECT_EQ(text.find("Font.Size"), std::string::npos) << text;

    TTestForm copy(nullptr);
    ReadComponentTree(&copy, ParseResource("saved", text));
    // Writing the re-read copy reproduces the text exactly, so saving is stable across a round
    // trip.
    EXPECT_EQ(WriteComponentResource(&copy), text);
    EXPECT_EQ(copy.pnlMain->glyph, form.pnlMain->glyph);
    EXPECT_EQ(copy.pnlMain->Hint, u"提示");
    EXPECT_EQ(copy.pnlMain->Value, Variant(42));
}

TEST_F(ResourceTest, RegistryByNameWithoutCase) {
    // Names compare without case, so TOnce, tonce and TONCE all reach one entry.
    RegisterResource("TOnce", "object a: TTestForm\nend\n");
    RegisterResource("tonce", "object a: TTestForm\nend\n");  // the same text again
    // Different text under a taken name throws; ReRegisterResource below is the way to replace it.
    EXPECT_THROW(RegisterResource("TOnce", "other"), EFilerError);
    ASSERT_NE(FindResource("TONCE"), nullptr);
    ReRegisterResource("TOnce", "other");
    EXPECT_EQ(*FindResource("TOnce"), "other");
    UnregisterResource("TOnce");
    EXPECT_EQ(FindResource("TOnce"), nullptr);
    EXPECT_THROW(LoadResourceText("TOnce"), EResNotFound);
    EXPECT_THROW(ReadComponentResource(nullptr, "TOnce"), EFilerError);
}

TEST_F(ResourceTest, EmbeddedResourcesAreRegisteredWhenTheProgramLoads) {
    // TEmbeddedSample is found without any Register call in this test, so TearDown never removes
    // it.
    const std::string* text = FindResource("TEmbeddedSample");
    ASSERT_NE(text, nullptr);
    TTestForm form(nullptr);
    ReadComponentResource(&form, "TEmbeddedSample");
    ASSERT_NE(form.btnSave, nullptr);
    EXPECT_EQ(AnsiToUtf8(form.btnSave->Caption()), "保存");
    form.btnSave->OnClick(form.btnSave);
    EXPECT_EQ(form.trace, "save(btnSave);");
}

TEST(ResourceParser, ValuesOfEveryKind) {
    TResNode n = ParseResource("values", R"(// a comment line
object TTestForm   // unnamed: the class only
  A = -12
  B = $FF
  C = 1.5E3
  D = 'a' + 'b'#65#$42
  E = [ ]
  F = [x, 3]
  G = ( 'l1' 2 id )
  H = {00 ff}
  I = dmMain.cdsMain
end)");
    EXPECT_EQ(n.name, "");
    EXPECT_EQ(n.className, "TTestForm");
    ASSERT_EQ(n.properties.size(), 9u);
    const auto& p = n.properties;
    EXPECT_EQ(p[0].value.integer, -12);
    EXPECT_EQ(p[0].line, 3);
    // $FF is hex for 255, and 1.5E3 has an exponent, so it is kept as a Float of 1500.
    EXPECT_EQ(p[1].value.integer, 255);
    EXPECT_EQ(p[2].value.kind, TResValue::Kind::Float);
    EXPECT_EQ(p[2].value.number, 1500.0);
    // 'a' + 'b' joins two pieces, and #65 and #$42 add characters by decimal and hex code, giving
    // "abAB".
    EXPECT_EQ(p[3].value.text, "abAB");
    EXPECT_TRUE(p[4].value.set.empty());
    EXPECT_EQ(p[5].value.set, (std::vector<std::string>{"x", "3"}));
    ASSERT_EQ(p[6].value.list.size(), 3u);
    EXPECT_EQ(p[6].value.list[1].integer, 2);
    EXPECT_EQ(p[6].value.list[2].kind, TResValue::Kind::Ident);
    EXPECT_EQ(p[7].value.bytes, (std::vector<Byte>{0x00, 0xFF}));
    // A dotted identifier stays as one text value, the form used for references into other roots.
    EXPECT_EQ(p[8].value.text, "dmMain.cdsMain");
    // Each bad text fails in the parser: a lone hex digit in binary data, # without a code, text
    // after the final end, a block keyword other than object or inherited, and a + with nothing
    // after it.
    for (const char* bad : {"object a: T\n  X = {0}\nend", "object a: T\n  X = #\nend",
                            "object a: T\nend extra", "thing a: T\nend", "object a: T\n  X = 1 +\nend"}) {
        EXPECT_THROW(ParseResource("bad", bad), EReadError) << bad;
    }
}

TEST_F(ResourceTest, ReferencesToOtherRootsGoThroughTheGlobalFinders) {
    TTestForm dataModule(nullptr);
    dataModule.SetName("dmMain");
    auto* target = new TTestWidget(&dataModule);
    target->SetName("cdsMain");
    // The finder is asked for the root named before the dot, dmMain, compared without case;
    // cdsMain is then found among that root's components.
    int id = RegisterFindGlobalComponent([&](const AnsiString& name) -> TComponent* {
        return SameText(name, "dmMain") ? &dataModule : nullptr;
    });
    TTestForm form(nullptr);
    ReadComponentTree(&form, ParseResource("f",
                                           "object f: TTestForm\n  object a: TTestWidget\n"
                                           "    Buddy = dmMain.cdsMain\n  end\nend\n"));
    EXPECT_EQ(static_cast<TTestWidget*>(form.FindComponent("a"))->Buddy(), target);
    // Unregistered before dataModule leaves scope, because the registered lambda refers to it.
    // Afterwards the same reference can no longer be resolved.
    UnregisterFindGlobalComponent(id);
    TTestForm again(nullptr);
    EXPECT_THROW(ReadComponentTree(&again, ParseResource("f",
                                                         "object f: TTestForm\n  object a: TTestWidget\n"
                                                         "    Buddy = dmMain.cdsMain\n  end\nend\n")),
                 EReadError);
}
