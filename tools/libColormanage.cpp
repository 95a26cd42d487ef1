/*
 * Loads colour rules from an XML text into a collection of rules with their conditions, and uses
 * them to colour form controls and data-grid cells from the attribute texts of a colour dataset.
 * Each rule binds to a control found on the owner form; body rules other than the body grid's own
 * are limited to one of its columns. SaveControlColors must run before RestoreControlColors and
 * ApplyControlColors, since both read the font and colour it stores on each rule. Grid cells are
 * coloured one at a time by ApplyGridCellColors, which never touches the saved values.
 */
#include "tools/libColormanage.h"

#include <cstdint>
#include <tuple>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/DataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Graphics.h"
#include "runtime/LibXml.h"

ZTRQ_PUBLISHED(TColorCondition) {}
ZTRQ_PUBLISHED(TColorConditions) {}
ZTRQ_PUBLISHED(TColorComponent) {}
ZTRQ_PUBLISHED(TColorComponents) {}

// --- Attribute texts ---------------------------------------------------------------------------------------

AnsiString ColorAttribute(const AnsiString& text, const AnsiString& name) {
    // Finds the first "name=" anywhere in the text: "bkcolor=65535;colorx=255" with name "colorx"
    // finds the key at 14, starts the value at 21 and, with no later ";", takes "255".
    const AnsiString key = name + "=";
    const std::size_t at = text.find(key);
    if (at == AnsiString::npos) return {};
    const std::size_t start = at + key.size();
    const std::size_t end = text.find(';', start);
    AnsiString value = text.substr(start, end == AnsiString::npos ? AnsiString::npos : end - start);
    return value == "'" ? AnsiString() : value;
}

bool TryColorValue(const AnsiString& text, TColor& color) {
    Int64 value = 0;
    // The range admits both signed and unsigned 32-bit texts; the value passes through uint32 to
    // int32, so "4294967295" becomes -1 while "255" stays 255. Blanks around the text are trimmed
    // first.
    if (!TryStrToInt64(Trim(text), value) || value < -2147483648LL || value > 4294967295LL) return false;
    color = static_cast<TColor>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return true;
}

TColor InvertColor(TColor color) {
    // ColorToRGB resolves system colours to RGB first, so the inversion works on the colour shown:
    // 65535 (red 255, green 255, blue 0) becomes 16711680.
    const Integer rgb = ColorToRGB(color);
    return static_cast<TColor>((255 - GetRValue(rgb)) | ((255 - GetGValue(rgb)) << 8) |
                               ((255 - GetBValue(rgb)) << 16));
}

namespace {

AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8, 936);
}

// The colours and styles of one attribute text, read whole before anything is applied.
struct TAttributes {
    bool hasBack = false;
    TColor back = clWhite;
    bool hasFont = false;
    TColor font = clBlack;
    bool bold = false;
    bool italic = false;
};

// EConvertError for a colour that is no colour value.
TAttributes ParseAttributes(const AnsiString& text) {
    TAttributes a;
    // Each tuple pairs an attribute name with pointers into a, so one loop fills both the back and
    // the font members; an empty or "'" value leaves its flag false.
    for (auto [name, has, value] :
         {std::tuple{"bkcolor", &a.hasBack, &a.back}, std::tuple{"colorx", &a.hasFont, &a.font}}) {
        const AnsiString raw = ColorAttribute(text, name);
        if (raw.empty()) continue;
        // Raises on the first bad colour, so a caller gets all attributes or none and never
        // applies half of them.
        if (!TryColorValue(raw, *value))
            throw EConvertError("'" + raw + "' is not a valid colour value for " + name);
        *has = true;
    }
    // Only an exact "Y" switches a style on.
    a.bold = ColorAttribute(text, "bold") == "Y";
    a.italic = ColorAttribute(text, "italic") == "Y";
    return a;
}

// The controls colour rules colour themselves: any control but a data grid, whose cells are coloured
// one by one instead.
TControl* ColourableControl(const TColorComponent* rule) {
    // Also null when the rule has no control or its component is not a TControl.
    auto* control = dynamic_cast<TControl*>(rule->Control());
    return control && !dynamic_cast<TDBGrid*>(control) ? control : nullptr;
}

bool HasColor(const TControl* control) {
    // Only controls that publish Color get a back colour saved, restored or set.
    return IsPublishedProp(control, "Color");
}

// The background the rules may replace: white, or the system's window and highlighted-text colours.
bool IsReplaceableBackground(TColor color) {
    return color == clWhite || color == clWindow || color == clHighlightText;
}

}  // namespace

// --- Conditions --------------------------------------------------------------------------------------------

void TColorCondition::Assign(TPersistent* source) {
    auto* other = dynamic_cast<TColorCondition*>(source);
    if (!other) {
        TCollectionItem::Assign(source);
        return;
    }
    Value = other->Value;
    ColorX = other->ColorX;
    BkColor = other->BkColor;
    Msg = other->Msg;
    Selected = other->Selected;
}

// --- Rules -------------------------------------------------------------------------------------------------

TColorComponent::TColorComponent(TCollection* collection)
    : TCollectionItem(collection),
      conditions_(std::make_unique<TColorConditions>()),
      savedFont_(std::make_unique<TFont>()) {}

// The conditions and the saved font are owned through unique_ptr and freed with the rule.
TColorComponent::~TColorComponent() = default;

AnsiString TColorComponent::ControlName() const {
    return control_ ? control_->Name() : AnsiString();
}

TColorComponents::TColorComponents(TComponent* ownerForm)
    : TCollection(TColorComponent::StaticClass()), ownerForm_(ownerForm) {}

TColorComponents::TColorComponents(TComponent* ownerForm, const AnsiString& section, const AnsiString& xml)
    : TColorComponents(ownerForm) {
    LoadFromXml(section, xml);
}

void TColorComponents::LoadFromXml(const AnsiString& section, const AnsiString& xml) {
    pugi::xml_document document;
    try {
        // Parse errors of the XML reader become a plain Exception with the Chs message; other
        // exceptions pass through unchanged.
        LoadXmlDocument(xml, document);
    } catch (const EXmlError&) {
        throw Exception(Chs("颜色管理xml格式错误"));
    }
    const pugi::xpath_node_set components =
        SelectXmlNodes(document, "//colormanager/" + section + "/component[@enable=\"Y\"]");
    // Rules are appended to those already held; a name matching no component on the form still
    // yields a rule, with no control.
    for (const pugi::xpath_node& node : components) {
        const pugi::xml_node component = node.node();
        const AnsiString name = component.attribute("name").as_string();
        TColorComponent* rule = Add();
        rule->SetName(name);
        // Body components not named like the body grid (case-insensitive) become column rules:
        // "TI005" gets control gdBody1 and column field TI005, while "gdBody1" itself stays a
        // whole-row rule.
        const bool isColumn = section == "body" && !SameText(name, kBodyGridName);
        const AnsiString controlName = isColumn ? AnsiString(kBodyGridName) : name;
        if (isColumn) rule->SetColumnFieldName(name);
        if (ownerForm_) rule->SetControl(ownerForm_->FindComponent(controlName));
        for (const pugi::xml_node& condition : component.children("condition")) {
            TColorCondition* c = rule->Conditions()->Add();
            // A missing attribute gives an empty text.
            c->Value = condition.attribute("value").as_string();
            c->ColorX = condition.attribute("colorx").as_string();
            c->BkColor = condition.attribute("bkcolor").as_string();
            c->Msg = condition.attribute("msg").as_string();
        }
    }
}

TColorComponent* TColorComponents::FindByControlName(const AnsiString& controlName,
                                                     const AnsiString& columnFieldName) const {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* rule = Items(i);
        // Rules without a control never match, even for an empty control name; the first match in
        // collection order wins.
        if (rule->Control() && SameText(rule->ControlName(), controlName) &&
            SameText(rule->ColumnFieldName(), columnFieldName))
            return rule;
    }
    return nullptr;
}

TColorComponent* TColorComponents::FindByColumn(const AnsiString& columnFieldName) const {
    for (int i = 0; i < Count(); ++i) {
        // No control check here; an empty columnFieldName matches the first rule not limited to a
        // column.
        if (SameText(Items(i)->ColumnFieldName(), columnFieldName)) return Items(i);
    }
    return nullptr;
}

void TColorComponents::SaveControlColors() {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* rule = Items(i);
        TControl* control = ColourableControl(rule);
        if (!control) continue;
        rule->SavedFont()->Assign(control->Font());
        rule->SetSavedColor(HasColor(control) ? control->Color() : clWhite);
    }
}

void TColorComponents::RestoreControlColors() {
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* rule = Items(i);
        TControl* control = ColourableControl(rule);
        if (!control) continue;
        // Only font colour and style come back, so other font changes made since saving remain.
        control->Font()->SetColor(rule->SavedFont()->Color());
        control->Font()->SetStyle(rule->SavedFont()->Style());
        if (HasColor(control)) control->SetColor(rule->SavedColor());
    }
}

void TColorComponents::ApplyControlColors(TDataSet* colorDataSet) {
    if (!colorDataSet) return;
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* rule = Items(i);
        TControl* control = ColourableControl(rule);
        if (!control || !HasColor(control)) continue;
        // The colour column is looked up by the control's name; without one the control keeps what
        // RestoreControlColors left.
        TField* column = colorDataSet->FindField(control->Name());
        if (!column) continue;
        // Style is cleared before parsing so only this record's bold and italic remain, even when
        // parsing fails.
        control->Font()->SetStyle({});
        TAttributes a;
        try {
            a = ParseAttributes(column->AsString());
        } catch (const EConvertError&) {
            // A rule text the server should never give: the control stays readable on a plain
            // background rather than showing a half-applied colour.
            control->SetColor(clWhite);
            control->Font()->SetColor(rule->SavedFont()->Color());
            continue;
        }
        // A background the form gave another colour is kept; only a saved white or system window
        // colour is replaced.
        if (a.hasBack && IsReplaceableBackground(rule->SavedColor())) control->SetColor(a.back);
        if (a.hasFont) {
            control->Font()->SetColor(a.font);
            // A font equal to the background would be unreadable, so it is inverted: font 65535 on
            // a 65535 background becomes 16711680.
            if (a.font == control->Color()) control->Font()->SetColor(InvertColor(a.font));
        }
        TFontStyles style = control->Font()->Style();
        if (a.bold) style.Include(fsBold);
        if (a.italic) style.Include(fsItalic);
        control->Font()->SetStyle(style);
    }
}

bool TColorComponents::ApplyGridCellColors(TDBGrid* grid, TField* field, TBrush* brush, TFont* font,
                                           TDataSet* colorDataSet, const Variant& keyValues,
                                           const AnsiString& keyFields) {
    // Missing arguments leave the cell as drawn and count as success.
    if (!grid || !field || !brush || !font || !colorDataSet) return true;
    bool result = true;
    for (int i = 0; i < Count(); ++i) {
        TColorComponent* rule = Items(i);
        // Several rules may apply to one cell; later ones override colours set by earlier ones.
        if (rule->Control() != grid) continue;
        try {
            const bool wholeRow = rule->ColumnFieldName().empty();
            // A whole-row rule needs a dataset column named after the grid and steps back for
            // fields that have their own column rule.
            const bool applies =
                wholeRow ? colorDataSet->FindField(grid->Name()) && !FindByColumn(field->FieldName())
                         : SameText(rule->ColumnFieldName(), field->FieldName());
            if (!applies) continue;
            // Locate takes ";"-separated field lists: "TA001,TA002" becomes "TA001;TA002". It
            // moves the colour dataset to the key's record, once per applying rule.
            if (!colorDataSet->Locate(StringReplace(keyFields, ",", ";", rfReplaceAll), keyValues)) continue;
            const AnsiString source = wholeRow ? grid->Name() : rule->ColumnFieldName();
            const AnsiString text = colorDataSet->FieldByName(source)->AsString();
            if (text.empty()) continue;
            const TAttributes a = ParseAttributes(text);
            if (a.hasBack) brush->SetColor(a.back);
            if (a.hasFont) font->SetColor(a.font);
            TFontStyles style = font->Style();
            if (a.bold) style.Include(fsBold);
            if (a.italic) style.Include(fsItalic);
            font->SetStyle(style);
            // Checked after all attributes are in, since the brush may keep a colour set before
            // this call.
            if (brush->Color() == font->Color()) font->SetColor(InvertColor(font->Color()));
        } catch (const std::exception& e) {
            // One rule that cannot colour this cell leaves it to the others; the caller hears of it.
            if (IsSilentAbort(e)) throw;
            result = false;
        }
    }
    return result;
}
