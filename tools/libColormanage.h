// Colour rules: an administrator's rules per program that colour the controls and grid cells of a
// document form by the data they show.
//
// The rules are an XML text:
//
//     <colormanager>
//       <head>
//         <component name="edTG003" enable="Y">
//           <condition value="TG010 > 1000" colorx="255" bkcolor="65535" msg="large"/>
//         </component>
//         <component name="gdHead" enable="Y"> ... </component>
//       </head>
//       <body>
//         <component name="gdBody1" enable="Y"> ... </component>   (whole rows of the body grid)
//         <component name="TI005" enable="Y"> ... </component>     (one column of the body grid)
//       </body>
//     </colormanager>
//
// Only components with enable="Y" count. A head component (and the body's "gdBody1") names a control of
// the form; any other body component names a column of the body grid "gdBody1".
//
// The colours for the data come from the server in a colour dataset: per record key, one text column
// per rule holding an attribute text "bkcolor=<n>;colorx=<n>;bold=Y;italic=Y" (decimal colour values;
// a value of a single "'" counts as empty). The form saves its controls' own colours once, restores
// them before each record and applies the record's attribute texts; the data grids ask for each cell.
#pragma once

#include <memory>

#include "platform/base/Variant.h"

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Collection.h"
#include "platform/ui/Font.h"
#include "platform/ui/UITypes.h"

class TBrush;
class TDataSet;
class TDBGrid;
class TField;

// The value of an attribute in an attribute text: the text after the first "name=" up to the next ";"
// ("" when the name is missing or the value is a single "'").
AnsiString ColorAttribute(const AnsiString& text, const AnsiString& name);
// A decimal colour value (whole number from -2147483648 to 4294967295); false for anything else.
bool TryColorValue(const AnsiString& text, TColor& color);
// Red, green and blue each replaced by 255 less itself (system colours are resolved first).
TColor InvertColor(TColor color);

// One condition of a rule: the condition text (a query filter over the document), its colours as the
// rules give them (decimal texts, possibly empty), a spare text, its message and whether the user chose
// it in the colour filter.
class TColorCondition : public TCollectionItem {
    ZTRQ_CLASS(TColorCondition, TCollectionItem)
  public:
    explicit TColorCondition(TCollection* collection) : TCollectionItem(collection) {}

    AnsiString Value;
    AnsiString ColorX;
    AnsiString BkColor;
    AnsiString Spare;
    AnsiString Msg;
    bool Selected = false;

    // Copies value, font colour, back colour, message and the selected flag.
    void Assign(TPersistent* source) override;
};

class TColorConditions : public TCollection {
    ZTRQ_CLASS(TColorConditions, TCollection)
  public:
    TColorConditions() : TCollection(TColorCondition::StaticClass()) {}
    TColorCondition* Items(int index) const {
        return static_cast<TColorCondition*>(TCollection::Items(index));
    }
    TColorCondition* Add() { return static_cast<TColorCondition*>(TCollection::Add()); }
};

// One rule: the control it colours, its conditions, its name in the rules, the control's own font and
// colour (saved), and the body-grid column it is limited to (empty for a control or whole grid rows).
class TColorComponent : public TCollectionItem {
    ZTRQ_CLASS(TColorComponent, TCollectionItem)
  public:
    explicit TColorComponent(TCollection* collection);
    ~TColorComponent() override;

    TComponent* Control() const noexcept { return control_; }
    void SetControl(TComponent* control) { control_ = control; }
    TColorConditions* Conditions() const noexcept { return conditions_.get(); }
    const AnsiString& Name() const noexcept { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    TFont* SavedFont() const noexcept { return savedFont_.get(); }
    TColor SavedColor() const noexcept { return savedColor_; }
    void SetSavedColor(TColor color) { savedColor_ = color; }
    const AnsiString& ColumnFieldName() const noexcept { return columnFieldName_; }
    void SetColumnFieldName(const AnsiString& name) { columnFieldName_ = name; }
    // The control's name ("" without a control).
    AnsiString ControlName() const;

  private:
    TComponent* control_ = nullptr;
    std::unique_ptr<TColorConditions> conditions_;
    AnsiString name_;
    std::unique_ptr<TFont> savedFont_;
    TColor savedColor_ = clWhite;
    AnsiString columnFieldName_;
};

class TColorComponents : public TCollection {
    ZTRQ_CLASS(TColorComponents, TCollection)
  public:
    // The name of the body grid whose columns body rules colour.
    static constexpr const char* kBodyGridName = "gdBody1";

    // An empty collection for the form (not owned).
    explicit TColorComponents(TComponent* ownerForm);
    // The enabled rules of the section ("head" or "body") of the XML text. A text that does not parse
    // raises Exception "颜色管理xml格式错误".
    TColorComponents(TComponent* ownerForm, const AnsiString& section, const AnsiString& xml);

    TColorComponent* Items(int index) const {
        return static_cast<TColorComponent*>(TCollection::Items(index));
    }
    TColorComponent* Add() { return static_cast<TColorComponent*>(TCollection::Add()); }
    TComponent* OwnerForm() const noexcept { return ownerForm_; }

    // The head key field list ("," separated) and the form's required-field list, set by the form.
    AnsiString KeyFields;
    AnsiString RequiredFields;

    // Adds the enabled rules of the section of the XML text (see the constructor).
    void LoadFromXml(const AnsiString& section, const AnsiString& xml);
    // The rule whose control has the name and whose column field name equals the given one (empty
    // matches empty); nullptr when none.
    TColorComponent* FindByControlName(const AnsiString& controlName,
                                       const AnsiString& columnFieldName) const;
    // The first rule limited to the column field; nullptr when none.
    TColorComponent* FindByColumn(const AnsiString& columnFieldName) const;

    // Every rule's control other than a data grid keeps its font and colour (white when it has none).
    void SaveControlColors();
    // Every such control gets back the saved font colour and style and the saved colour.
    void RestoreControlColors();
    // Every rule's control other than a data grid takes the attribute text of its column in the colour
    // dataset's current row. A malformed colour clears the control's style and gives it a white
    // background with its own font colour.
    void ApplyControlColors(TDataSet* colorDataSet);
    // Colours one cell of the grid (field: the cell's field) from the colour row of the key values
    // (keyFields "," separated). False when a rule failed (a malformed colour skips that rule); the other
    // rules still run.
    bool ApplyGridCellColors(TDBGrid* grid, TField* field, TBrush* brush, TFont* font, TDataSet* colorDataSet,
                             const Variant& keyValues, const AnsiString& keyFields);

  private:
    TComponent* ownerForm_;
};
