// TMT_Doc: a user's customisation of a program's forms, kept as an XML document that the server stores
// per company and program, and its application to forms, datasets and grids through the published
// properties of their components.
//
// Document shape:
//     <MT_User CompanyID="..." ProgID="...">
//       <Components>
//         <Component ID="lblTG003"><Caption>...</Caption><DCVisible>N</DCVisible></Component>
//       </Components>
//       <gdBody1>
//         <Field ID="TI004"><Index>3</Index><DisplayLabel>...</DisplayLabel><Required>-1</Required></Field>
//       </gdBody1>
//     </MT_User>
// Each child element of a Component (or Field) is a property: its element name is the property name and
// its text the value. Texts are converted by the owning form's user-interface direction (SetConverter)
// before they are applied.
//
// Faults: a text that is not a well-formed document raises EXmlError (see LibXml.h) before anything is
// applied, so the form stays as it was; missing elements mean nothing to apply; a value that does not
// fit its property (a non-integer for an integer property) raises to the caller.
#pragma once

#include <functional>
#include <memory>

#include <pugixml.hpp>

#include "platform/base/SysTypes.h"

class TComponent;
class TDataSet;

class TMT_Doc {
  public:
    // Converts a stored text to the user interface's encoding (the form's code converter).
    using TTextConverter = std::function<AnsiString(const AnsiString&)>;

    // The empty template: the declaration (version 1.0, encoding GB2312), the comment
    // "TamrioERP用户设置" and an MT_User root with empty CompanyID and ProgID holding one empty
    // Components element, all on one line.
    TMT_Doc();
    // The given text instead of the template. Raises EXmlError for a text that is not a well-formed
    // document. A document without a Components element gets one.
    explicit TMT_Doc(const AnsiString& xmlText);
    static std::unique_ptr<TMT_Doc> CreateFromXML(const AnsiString& xmlText);
    TMT_Doc(const TMT_Doc&) = delete;
    TMT_Doc& operator=(const TMT_Doc&) = delete;

    // The template text (bytes in code page 936, as its declaration says).
    static AnsiString EmptyTemplate();

    pugi::xml_document& Document() noexcept { return document_; }
    pugi::xml_node Root() const noexcept { return root_; }
    pugi::xml_node ComponentsNode() const noexcept { return components_; }
    // The document as text, on one line.
    AnsiString XmlText() const;

    void SetConverter(TTextConverter converter) { converter_ = std::move(converter); }
    // A text through the converter (unchanged without one).
    AnsiString Convert(const AnsiString& text) const;

    // --- Finding elements -------------------------------------------------------------------------
    // The first child element of that name; when missing and create is set, a new one appended. False
    // (node null) when missing and not created.
    static bool FindOrAddChild(pugi::xml_node parent, const AnsiString& name, pugi::xml_node& node,
                               bool create);
    // The first child element named elementName ("*": any name) whose attribute ID equals id; when
    // missing and create is set, a new element elementName with ID := id appended. Ids are compared as
    // they are, so an id with quotes or brackets is found too.
    static bool FindOrAddById(pugi::xml_node parent, const AnsiString& elementName, pugi::xml_node& element,
                              bool create, const AnsiString& id);

    // --- Reading and writing properties ------------------------------------------------------------
    // Components/Component[@ID=id]/property; "" when absent.
    AnsiString GetComponentProperty(const AnsiString& componentId, const AnsiString& property) const;
    // section/Field[@ID=id]/property under the root; "" when absent.
    AnsiString GetFieldProperty(const AnsiString& section, const AnsiString& fieldId,
                                const AnsiString& property) const;
    // Writes the property, creating the elements it needs.
    void SetComponentProperty(const AnsiString& componentId, const AnsiString& property,
                              const AnsiString& value);
    void SetFieldProperty(const AnsiString& section, const AnsiString& fieldId, const AnsiString& property,
                          const AnsiString& value);
    // For every node the XPath selects below the root, the last five characters of its ID attribute,
    // joined by "," in document order ("Components/*[Required='-1']" gives the required columns).
    AnsiString ListFieldNames(const AnsiString& path) const;

    // --- Applying -----------------------------------------------------------------------------------
    // One property on a component. First by the kind of the published property of that name (when it
    // has one): integers take the value as an integer (EConvertError otherwise), strings and chars the
    // text, Boolean properties false when the upper-cased value occurs within "N||FALSE||0" and true
    // otherwise, other enumerations the value's name. Then by name:
    //  - "Parent": "单头" (converted) or "Header" moves the control into the owner's pnlHead, "单尾"
    //    (converted) or "Tail" into pnlFoot; any other value into every page of the owner's pgHead whose
    //    name or caption equals it (the last match wins). A target that does not exist moves nothing.
    //  - "DCVisible": the Boolean rule on TabVisible for tab sheets, on Visible for other controls.
    //  - "DisplayLabel": applied as Caption.
    //  - "Items" on a data-aware combo box of the grid suite whose name contains "UDF": CR-LF pairs become
    //    tabs and the result is the combo's item list text (edition 9.0; edition 7.0.10 has no such rule).
    void ApplyComponentProperty(TComponent* component, const AnsiString& name, const AnsiString& value) const;
    // Every Component element on the component of its ID (the form itself when the ID is the form's
    // name); components that do not exist are skipped.
    void ApplyToForm(TComponent* form) const;
    // The section's Field elements on the dataset's fields of the same names: every property but Index
    // (memo fields skipped in edition 9.0); then every field with an Index lands at that index, taken as a
    // number ("9" before "10"), the other fields keeping their order in the places left (an index past the
    // end means the last place; two fields with one index take neighbouring places).
    void ApplyToDataSet(TDataSet* dataSet, const AnsiString& section) const;
    // The same for the dataset of the grid's DataSource; nothing when the grid has none.
    void ApplyToGrid(TComponent* grid, const AnsiString& section) const;
    // The defaults of new records (edition 9.0; edition 7.0.10 applies none, see TdmSingle::InitNewRecord
    // and TdmDouble::InitNewBodyRecord).
    // For every Component element that names a data-aware combo box of the grid suite (or the owner
    // itself) with items, a data source and an open dataset: its DEFAULTTEXT child (any case) is written
    // into the combo's data field.
    void ApplyComboDefaults(TComponent* owner) const;
    // In the grid's section, every Field whose ID contains "UDF", whose ControlType is "Combo" and whose
    // DefaultText is not blank: the text is written into the visible dataset field of that name.
    void ApplyGridComboDefaults(TComponent* grid) const;

  private:
    void AttachRoot();
    bool IsFalseText(const AnsiString& value) const;
    void ApplyParent(TComponent* component, const AnsiString& value) const;

    pugi::xml_document document_;
    pugi::xml_node root_;
    pugi::xml_node components_;
    TTextConverter converter_;
};
