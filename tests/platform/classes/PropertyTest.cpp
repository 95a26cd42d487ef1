// Published properties by name and by path.
#include <gtest/gtest.h>

#include <optional>

#include "platform/classes/PropAccess.h"
#include "tests/platform/classes/TestClasses.h"

namespace {

class PropertyTest : public ::testing::Test {
  protected:
    // The widget is owned by the form and named btnSave, which also sets form.btnSave. It starts
    // with two columns captioned "Code" and "Name".
    PropertyTest() : form(nullptr) {
        widget = new TTestWidget(&form);
        widget->SetName("btnSave");
        static_cast<TTestColumn*>(widget->Columns()->Add())->Caption = "Code";
        static_cast<TTestColumn*>(widget->Columns()->Add())->Caption = "Name";
    }
    TTestForm form;
    TTestWidget* widget;
};

struct WriteRead {
    const char* path;
    // Without a value the row only reads, so it checks what earlier rows left behind.
    std::optional<Variant> write;  // nothing: read only
    Variant expected;              // what the path reads afterwards
};

}  // namespace

TEST_F(PropertyTest, WritesAndReadsByNameAndPath) {
    // The table shows conversions. "120" and 7.0 both read back as Integer. Color identifiers and
    // "$" hex strings turn into numbers, and surrounding spaces are ignored. Kind accepts a name,
    // an ordinal or a numeral string. Items_N and Columns_N index into lists, and Columns.Items_N
    // reaches the same entries. A missing property, an index out of range or a null Buddy writes
    // nothing and reads an empty Variant.
    const WriteRead cases[] = {
        {"Caption", Variant("Save"), Variant("Save")},
        {"caption", Variant("Again"), Variant("Again")},
        {"Width", Variant("120"), Variant(120)},
        {"Width", Variant(7.0), Variant(7)},
        {"Color", Variant("clRed"), Variant(0x0000FF)},
        {"Color", Variant(" clBtnFace "), Variant(static_cast<Integer>(0x8000000F))},
        {"Color", Variant("$00FF00"), Variant(0x00FF00)},
        {"Color", Variant(16), Variant(16)},
        {"Cursor", Variant("crHourGlass"), Variant(-11)},
        {"Font.Charset", Variant("GB2312_CHARSET"), Variant(134)},
        {"Font.Charset", Variant("CHINESEBIG5_CHARSET"), Variant(136)},
        {"Font.Charset", Variant(0), Variant(0)},
        {"Font.Name", Variant("SimSun"), Variant("SimSun")},
        {"Font.Style", Variant("[tsBold, tsUnderline]"), Variant("tsBold,tsUnderline")},
        {"Font.Style", Variant("tsItalic"), Variant("tsItalic")},
        {"Enabled", Variant("False"), Variant(false)},
        {"Enabled", Variant(true), Variant(true)},
        {"Kind", Variant(" kdFancy "), Variant("kdFancy")},
        {"Kind", Variant(2), Variant("kdOdd")},
        {"Kind", Variant("0"), Variant("kdPlain")},
        {"Ratio", Variant(1.5), Variant(1.5)},
        {"Ratio", Variant("2.25"), Variant(2.25)},
        {"Hint", Variant(WideString(u"提示")), Variant(WideString(u"提示"))},
        {"Accel", Variant("x"), Variant("x")},
        {"Big", Variant(Int64{1} << 40), Variant(Int64{1} << 40)},
        {"Value", Variant::Null(), Variant::Null()},
        {"Items_2", Variant("third"), Variant("third")},
        {"Items_0", std::nullopt, Variant("")},
        {"Items_7", std::nullopt, Variant("")},
        {"Columns_1.Caption", Variant("Amount"), Variant("Amount")},
        {"Columns_0", Variant("Code2"), Variant("Code2")},
        {"Columns_1.Width", Variant(90), Variant(90)},
        // A collection reached by its property: its entries are its Items (as a status bar's panels).
        {"Columns.Items_1.Caption", Variant("Total"), Variant("Total")},
        {"Columns.Items_9.Caption", Variant("x"), Variant()},
        // Missing properties and paths: nothing written, read empty.
        {"NoSuch", Variant("x"), Variant()},
        {"Font.NoSuch", Variant("x"), Variant()},
        {"NoSuch.Name", Variant("x"), Variant()},
        {"Columns_9.Caption", Variant("x"), Variant()},
        {"Items_x", Variant("x"), Variant()},
        {"Buddy.Caption", Variant("x"), Variant()},
    };
    for (const WriteRead& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row writes first when it has a value, then reads. The IsNull branch lets a null
        // result pass whatever == gives for two nulls.
        if (c.write) SetPropValueByPath(widget, c.path, *c.write);
        Variant got = GetPropValueByPath(widget, c.path);
        EXPECT_EQ(VarType(got), VarType(c.expected)) << VarToStr(got);
        EXPECT_TRUE(got == c.expected || (got.IsNull() && c.expected.IsNull())) << VarToStr(got);
    }
    // Items grew to 3 through the Items_2 write. Style and Kind hold the last values written:
    // tsItalic and "0", which is kdPlain. Writes to Columns_9 and Items_9 added no columns, so
    // Columns still has 2.
    EXPECT_EQ(widget->Items()->Count(), 3);
    EXPECT_EQ(widget->Font()->Style, TTestStyles({tsItalic}));
    EXPECT_EQ(widget->Kind, kdPlain);
    EXPECT_EQ(widget->Columns()->Count(), 2);
}

TEST_F(PropertyTest, TypeNamesKindsAndExistence) {
    struct Case {
        const char* name;
        TTypeKind kind;
        const char* typeName;
    };
    // The kind and the type name differ: Color is tkInteger but named TColor, Boolean is an
    // enumeration, and TDateTime is a float. A missing name gives tkUnknown and an empty type
    // name, and is not published.
    const Case cases[] = {
        {"Caption", tkLString, "String"},
        {"Width", tkInteger, "Integer"},
        {"Color", tkInteger, "TColor"},
        {"Cursor", tkInteger, "TCursor"},
        {"Enabled", tkEnumeration, "Boolean"},
        {"Kind", tkEnumeration, "TTestKind"},
        {"Ratio", tkFloat, "Double"},
        {"Started", tkFloat, "TDateTime"},
        {"Hint", tkWString, "WideString"},
        {"Accel", tkChar, "Char"},
        {"Big", tkInt64, "Int64"},
        {"Value", tkVariant, "Variant"},
        {"Font", tkClass, "TTestFont"},
        {"Items", tkClass, "TStringList"},
        {"Columns", tkClass, "TCollection"},
        {"OnClick", tkMethod, "TNotifyEvent"},
        {"OnKeyDown", tkMethod, "TKeyEvent"},
        {"Name", tkLString, "String"},
        {"Tag", tkInteger, "Integer"},
        {"NoSuch", tkUnknown, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PropType(widget, c.name), c.kind);
        EXPECT_EQ(PropTypeName(widget, c.name), c.typeName);
        EXPECT_EQ(IsPublishedProp(widget, c.name), c.kind != tkUnknown);
    }
    EXPECT_EQ(PropTypeName(widget->Font(), "Style"), "TTestStyles");
    // A null object gives tkUnknown rather than raising.
    EXPECT_EQ(PropType(nullptr, "Caption"), tkUnknown);
}

TEST_F(PropertyTest, TypedAccessors) {
    SetStrProp(widget, "Caption", "OK");
    EXPECT_EQ(GetStrProp(widget, "Caption"), "OK");
    SetOrdProp(widget, "Color", clRed);
    EXPECT_EQ(GetOrdProp(widget, "Color"), 0xFF);
    SetEnumProp(widget, "Kind", "kdOdd");
    EXPECT_EQ(GetEnumProp(widget, "Kind"), "kdOdd");
    SetSetProp(widget->Font(), "Style", "[tsBold]");
    EXPECT_EQ(GetSetProp(widget->Font(), "Style", true), "[tsBold]");
    SetFloatProp(widget, "Started", 45000.25);
    // A float written to a TDateTime property reads back as a varDate Variant.
    EXPECT_EQ(VarType(GetPropValue(widget, "Started")), varDate);
    EXPECT_EQ(GetObjectProp(widget, "Font"), widget->Font());
    EXPECT_EQ(GetObjectByPath(widget, "Columns_1"), widget->Columns()->Items(1));
    EXPECT_EQ(GetStringsProp(widget, "Items"), widget->Items());
    // A string with a newline is split into lines for a string-list property, giving 2 items.
    SetPropValue(widget, "Items", Variant("a\nb"));
    EXPECT_EQ(widget->Items()->Count(), 2);

    TTestWidget other(nullptr);
    SetObjectProp(widget, "Buddy", &other);
    EXPECT_EQ(widget->Buddy(), &other);
    // SetObjectProp checks the object's class against the property, so a font cannot become the
    // Buddy.
    EXPECT_THROW(SetObjectProp(widget, "Buddy", widget->Font()), EPropertyConvertError);
    SetObjectProp(widget, "Buddy", nullptr);

    // Missing: nothing happens, empty values come back.
    SetOrdProp(widget, "NoSuch", 5);
    SetStrProp(nullptr, "Caption", "x");
    EXPECT_EQ(GetOrdProp(widget, "NoSuch"), 0);
    EXPECT_EQ(GetStrProp(widget, "NoSuch"), "");
    EXPECT_EQ(GetObjectProp(widget, "NoSuch"), nullptr);
    EXPECT_FALSE(GetMethodProp(widget, "NoSuch").Assigned());
}

TEST_F(PropertyTest, ValuesThatDoNotFitRaiseAndTrySaysFalse) {
    EXPECT_THROW(SetEnumProp(widget, "Kind", "kdNoSuch"), EPropertyConvertError);
    // Kind has no ordinal 3, so the write raises.
    EXPECT_THROW(SetPropValue(widget, "Kind", Variant(3)), EPropertyConvertError);
    EXPECT_THROW(SetSetProp(widget->Font(), "Style", "[tsBold, tsNope]"), EPropertyConvertError);
    EXPECT_THROW(GetOrdProp(widget, "Caption"), EPropertyConvertError);
    EXPECT_THROW(GetStrProp(widget, "Width"), EPropertyConvertError);
    // An unknown colour identifier fails as a Variant conversion (EVariantError), not as a
    // property conversion.
    EXPECT_THROW(SetPropValue(widget, "Color", Variant("clNotAColour")), EVariantError);
    EXPECT_THROW(SetPropValue(widget, "Font", Variant("x")), EPropertyConvertError);
    EXPECT_THROW(SetPropValue(widget, "Columns", Variant(1)), EPropertyConvertError);
    EXPECT_THROW(SetStrProp(widget, "Columns", "x"), EPropertyConvertError);

    // TrySetPropValueByPath returns false where the setters would raise or do nothing. A refused
    // write leaves Kind at kdPlain.
    EXPECT_FALSE(TrySetPropValueByPath(widget, "Kind", Variant("kdNoSuch")));
    EXPECT_FALSE(TrySetPropValueByPath(widget, "NoSuch", Variant("x")));
    EXPECT_TRUE(TrySetPropValueByPath(widget, "Font.Color", Variant("clNavy")));
    EXPECT_EQ(widget->Font()->Color, clNavy);
    EXPECT_EQ(widget->Kind, kdPlain);
}

TEST(IdentMaps, NamesAndNumbers) {
    EXPECT_EQ(ColorToString(clRed), "clRed");
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    EXPECT_EQ(ColorToString(clSilver), "clSilver");
    // A colour with no name prints as "$00" plus hex with blue first: RGB(0x12, 0x34, 0x56) gives
    // "$00563412".
    EXPECT_EQ(ColorToString(RGB(0x12, 0x34, 0x56)), "$00563412");
    EXPECT_EQ(StringToColor("clInfoBk"), SystemColor(24));
    // Aliases read in: clLtGray gives clSilver, and crSize gives crSizeAll, which is the name
    // printed for it. A cursor with no name prints as its number.
    EXPECT_EQ(StringToColor("clLtGray"), clSilver);
    EXPECT_EQ(StringToColor("$000000FF"), clRed);
    EXPECT_EQ(static_cast<Integer>(clBtnFace), static_cast<Integer>(0x8000000F));
    EXPECT_THROW(StringToColor("redish"), EConvertError);
    EXPECT_EQ(CursorToString(crHandPoint), "crHandPoint");
    EXPECT_EQ(CursorToString(crSize), "crSizeAll");
    EXPECT_EQ(StringToCursor("crSize"), crSizeAll);
    EXPECT_EQ(CursorToString(TCursor(5)), "5");
    Integer cs = 0;
    // Charset identifiers match without case. An unknown charset number makes CharsetToIdent
    // return false.
    EXPECT_TRUE(IdentToCharset("gb2312_charset", cs));
    EXPECT_EQ(cs, 134);
    AnsiString name;
    EXPECT_TRUE(CharsetToIdent(136, name));
    EXPECT_EQ(name, "CHINESEBIG5_CHARSET");
    EXPECT_FALSE(CharsetToIdent(99, name));
}

TEST(ClassProperties, InheritedInDeclarationOrderWithDefaults) {
    std::string names;
    for (const TPropInfo* p : TTestWidget::StaticClass()->Properties())
        names += p->Name + ",";
    // Inherited properties come first, in declaration order. The first 22 characters are exactly
    // "Name,Tag,Caption,Width".
    EXPECT_EQ(names.substr(0, 22), "Name,Tag,Caption,Width");
    // FindProperty ignores case. Color's default is clBtnFace, Name is not stored, and Width has
    // no default.
    const TPropInfo* color = TTestWidget::StaticClass()->FindProperty("color");
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->HasDefault);
    EXPECT_EQ(color->Default, static_cast<Integer>(clBtnFace));
    EXPECT_FALSE(TTestWidget::StaticClass()->FindProperty("Name")->Stored);
    EXPECT_FALSE(TTestWidget::StaticClass()->FindProperty("Width")->HasDefault);
}
