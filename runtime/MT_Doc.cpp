/*
 * Holds a user's form customisation as a pugixml document and pushes it onto live components
 * through their published properties. Construction parses the text, and AttachRoot then caches the
 * root and its Components element, adding that element when missing. The get, set and apply
 * methods all reach elements through FindOrAddChild and FindOrAddById on those cached nodes. Apply
 * methods pass each property element's text through the optional converter to
 * ApplyComponentProperty, while dataset sections collect Index values and place fields in one
 * final SetFieldIndexes call. The default-text methods write into dataset fields, lifting
 * read-only only for the write.
 */
#include "runtime/MT_Doc.h"

#include <vector>

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Component.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/DataSet.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"
#include "runtime/LibVCLs.h"
#include "runtime/LibXml.h"

namespace {

// The data-aware combo box of the grid suite (and its descendants).
constexpr const char* GridSuiteComboClass = "TwwDBCustomComboBox";
constexpr const char* GridSuiteComboClassAlt = "TwwDBComboBox";

// The class name is matched along the inheritance chain, so descendants of either combo class
// count too.
bool IsGridSuiteCombo(const TObject* component) {
    return InheritsFromClassName(component, GridSuiteComboClass) ||
           InheritsFromClassName(component, GridSuiteComboClassAlt);
}

// Boolean is an enumeration in the property system, so the type name is what singles it out for
// the false-text rule.
bool IsBooleanProperty(const TPropInfo* info) {
    return info->Kind == tkEnumeration && SameText(info->TypeName(), "Boolean");
}

// The text content of an element (its first text child).
AnsiString ElementText(const pugi::xml_node& element) {
    // text() yields the first text or CDATA child, so an element holding only child elements reads
    // as empty.
    return element.text().get();
}

// The dataset behind a component's DataSource property.
TDataSet* DataSetOf(TObject* component) {
    // Both steps read published object properties by name; callers test the resulting dataset for
    // null.
    TObject* source = GetObjectPropByName(component, "DataSource");
    return dynamic_cast<TDataSet*>(GetObjectPropByName(source, "DataSet"));
}

// ReadOnly is lifted only for the write and restored on both the normal and the exception path, so
// a rejected text leaves the flag as it was and the fault still reaches the caller.
void WriteFieldText(TField* field, const AnsiString& text) {
    bool readOnly = field->ReadOnly();
    field->SetReadOnly(false);
    try {
        field->SetAsString(text);
    } catch (...) {
        field->SetReadOnly(readOnly);
        throw;
    }
    field->SetReadOnly(readOnly);
}

}  // namespace

// --- The document ------------------------------------------------------------------------------------

AnsiString TMT_Doc::EmptyTemplate() {
    // The comment text is built from UTF-8 source converted to code page 936, so ToAnsi converts
    // the whole template only on systems whose ANSI page differs.
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?><!--TamrioERP" + Utf8ToAnsi("用户设置", 936) +
           "--><MT_User CompanyID=\"\" ProgID=\"\"><Components></Components></MT_User>";
}

TMT_Doc::TMT_Doc() : TMT_Doc(EmptyTemplate()) {}

TMT_Doc::TMT_Doc(const AnsiString& xmlText) {
    // Parsing comes before AttachRoot, so a malformed text throws before any node is cached.
    LoadXmlDocument(xmlText, document_);
    AttachRoot();
}

std::unique_ptr<TMT_Doc> TMT_Doc::CreateFromXML(const AnsiString& xmlText) {
    return std::make_unique<TMT_Doc>(xmlText);
}

void TMT_Doc::AttachRoot() {
    // This is the single root element that LoadXmlDocument guarantees. Appending a missing
    // Components element changes what XmlText later returns.
    root_ = document_.document_element();
    FindOrAddChild(root_, "Components", components_, true);
}

AnsiString TMT_Doc::XmlText() const {
    return XmlDocumentText(document_);
}

AnsiString TMT_Doc::Convert(const AnsiString& text) const {
    return converter_ ? converter_(text) : text;
}

bool TMT_Doc::FindOrAddChild(pugi::xml_node parent, const AnsiString& name, pugi::xml_node& node,
                             bool create) {
    // node is assigned even on failure, so it is null whenever false is returned. Creation needs a
    // non-null parent.
    node = parent.child(name.c_str());
    if (!node && create && parent) node = parent.append_child(name.c_str());
    return static_cast<bool>(node);
}

// Only element children are searched, in document order, and the first ID match wins, so later
// duplicates are never reached. A missing ID attribute reads as empty. "*" only searches, since
// creating an element needs a real name.
bool TMT_Doc::FindOrAddById(pugi::xml_node parent, const AnsiString& elementName, pugi::xml_node& element,
                            bool create, const AnsiString& id) {
    element = pugi::xml_node();
    bool anyName = elementName == "*";
    for (pugi::xml_node child : parent.children()) {
        if (child.type() != pugi::node_element) continue;
        if (!anyName && elementName != child.name()) continue;
        if (id == child.attribute("ID").value()) {
            element = child;
            return true;
        }
    }
    if (create && parent && !anyName) {
        element = parent.append_child(elementName.c_str());
        element.append_attribute("ID").set_value(id.c_str());
    }
    return static_cast<bool>(element);
}

AnsiString TMT_Doc::GetComponentProperty(const AnsiString& componentId, const AnsiString& property) const {
    pugi::xml_node component, value;
    // Lookups here never create anything, so an absent component or property reads the same as a
    // stored empty value.
    if (!FindOrAddById(components_, "Component", component, false, componentId)) return {};
    return FindOrAddChild(component, property, value, false) ? ElementText(value) : AnsiString();
}

AnsiString TMT_Doc::GetFieldProperty(const AnsiString& section, const AnsiString& fieldId,
                                     const AnsiString& property) const {
    pugi::xml_node sectionNode, field, value;
    if (!FindOrAddChild(root_, section, sectionNode, false)) return {};
    if (!FindOrAddById(sectionNode, "Field", field, false, fieldId)) return {};
    return FindOrAddChild(field, property, value, false) ? ElementText(value) : AnsiString();
}

void TMT_Doc::SetComponentProperty(const AnsiString& componentId, const AnsiString& property,
                                   const AnsiString& value) {
    pugi::xml_node component, node;
    // Existing Component and property elements are reused and the property's text is replaced, so
    // setting it twice leaves one element holding the last value.
    FindOrAddById(components_, "Component", component, true, componentId);
    FindOrAddChild(component, property, node, true);
    node.text().set(value.c_str());
}

void TMT_Doc::SetFieldProperty(const AnsiString& section, const AnsiString& fieldId,
                               const AnsiString& property, const AnsiString& value) {
    pugi::xml_node sectionNode, field, node;
    // A section that does not exist yet becomes a new top-level child of the root.
    FindOrAddChild(root_, section, sectionNode, true);
    FindOrAddById(sectionNode, "Field", field, true, fieldId);
    FindOrAddChild(field, property, node, true);
    node.text().set(value.c_str());
}

// A bad expression raises EXmlError through SelectXmlNodes. Each ID is cut to its last five
// characters: "gdBody1.TI004" lists as "TI004", and a shorter ID is listed whole.
AnsiString TMT_Doc::ListFieldNames(const AnsiString& path) const {
    AnsiString list;
    for (const pugi::xpath_node& node : SelectXmlNodes(root_, path)) {
        AnsiString id = node.node().attribute("ID").value();
        if (!list.empty()) list += ",";
        list += id.size() > 5 ? id.substr(id.size() - 5) : id;
    }
    return list;
}

// --- Applying properties --------------------------------------------------------------------------

bool TMT_Doc::IsFalseText(const AnsiString& value) const {
    // A value is false when it occurs anywhere within this text ("N", "FALSE", "0", but also "F").
    return Pos(UpperCase(value), "N||FALSE||0") > 0;
}

void TMT_Doc::ApplyParent(TComponent* component, const AnsiString& value) const {
    // A component without an owner cannot be moved. Header and tail values are matched both in
    // English and against the converted label. Pages are matched by name or by published Caption
    // with no break, so each match reparents the component again.
    TComponent* owner = component->Owner();
    if (!owner) return;
    if (value == Convert(Utf8ToAnsi("单头", 936)) || value == "Header") {
        if (TComponent* panel = owner->FindComponent("pnlHead")) component->SetParentComponent(panel);
        return;
    }
    if (value == Convert(Utf8ToAnsi("单尾", 936)) || value == "Tail") {
        if (TComponent* panel = owner->FindComponent("pnlFoot")) component->SetParentComponent(panel);
        return;
    }
    TComponent* pages = owner->FindComponent("pgHead");
    if (!pages) return;
    for (TComponent* page : pages->GetChildren(owner)) {
        AnsiString caption = IsPublishedProp(page, "Caption") ? VarToStr(GetPropValue(page, "Caption")) : "";
        if (page->Name() == value || caption == value) component->SetParentComponent(page);
    }
}

void TMT_Doc::ApplyComponentProperty(TComponent* component, const AnsiString& name,
                                     const AnsiString& value) const {
    // Two stages run in turn: the kind-based set of a published property of that name, then the
    // name rules, which may set again through DisplayLabel (recursing as Caption) or DCVisible. A
    // name with no published property skips the first stage silently. Integer text is trimmed
    // first, so " 12 " is accepted.
    if (!component) return;
    if (const TPropInfo* info = GetPropInfo(component, name)) {
        switch (info->Kind) {
            case tkInteger:
            case tkInt64:
                SetPropValue(component, info, Variant(StrToInt64(Trim(value))));
                break;
            case tkChar:
            case tkWChar:
            case tkString:
            case tkLString:
            case tkWString:
                SetPropValue(component, info, Variant(value));
                break;
            case tkEnumeration:
                if (IsBooleanProperty(info)) {
                    SetPropValue(component, info, Variant(!IsFalseText(value)));
                } else {
                    SetPropValue(component, info, Variant(Trim(value)));
                }
                break;
            default:
                break;
        }
    }
    if (SameText(name, "Parent")) {
        ApplyParent(component, value);
    } else if (SameText(name, "DCVisible")) {
        // The chosen property must also be Boolean; otherwise DCVisible changes nothing.
        const char* target = IsPublishedProp(component, "TabVisible") ? "TabVisible" : "Visible";
        if (const TPropInfo* info = GetPropInfo(component, target); info && IsBooleanProperty(info)) {
            SetPropValue(component, info, Variant(!IsFalseText(value)));
        }
    } else if (SameText(name, "DisplayLabel")) {
        ApplyComponentProperty(component, "Caption", value);
    } else if (Edition::Is90 && SameText(name, "Items") && IsGridSuiteCombo(component) &&
               Pos("UDF", component->Name()) > 0) {
        // Edition 7.0.10 has no user-defined fields, and no rule for their combo boxes.
        if (TStrings* items = GetStringsProp(component, "Items")) {
            // Only CR-LF pairs are replaced; a lone CR or LF stays as it is.
            items->SetText(StringReplace(value, "\r\n", "\t", rfReplaceAll));
        }
    }
}

void TMT_Doc::ApplyToForm(TComponent* form) const {
    // Only Component children of Components are visited. The ID is compared without case against
    // the form's own name first, and otherwise looked up with FindComponent among the form's
    // components. Comments and text nodes are skipped.
    if (!form) return;
    for (pugi::xml_node element : components_.children("Component")) {
        AnsiString id = element.attribute("ID").value();
        TComponent* component = SameText(id, form->Name()) ? form : form->FindComponent(id);
        if (!component) continue;
        for (pugi::xml_node property : element.children()) {
            if (property.type() != pugi::node_element) continue;
            ApplyComponentProperty(component, property.name(), Convert(ElementText(property)));
        }
    }
}

void TMT_Doc::ApplyToDataSet(TDataSet* dataSet, const AnsiString& section) const {
    pugi::xml_node sectionNode;
    // Fields without a Field element keep their properties and move only as other fields are
    // placed around them.
    if (!dataSet || !FindOrAddChild(root_, section, sectionNode, false)) return;
    std::vector<std::pair<TField*, Int64>> indexes;
    // A property setter may move fields in the list: walk a copy of it.
    std::vector<TField*> fields;
    for (int i = 0; i < dataSet->FieldCount(); ++i)
        fields.push_back(dataSet->Fields()->Fields(i));
    for (TField* field : fields) {
        pugi::xml_node element;
        if (!FindOrAddById(sectionNode, "Field", element, false, field->FieldName())) continue;
        // Edition 7.0.10 applies the properties to memo fields too.
        const bool memo = Edition::Is90 && (field->DataType() == ftMemo || field->DataType() == ftFmtMemo);
        for (pugi::xml_node property : element.children()) {
            if (property.type() != pugi::node_element) continue;
            AnsiString text = Convert(ElementText(property));
            // Index is collected, not applied, so all positions are set together after the other
            // properties. A non-numeric Index raises before any field moves, though properties of
            // earlier fields are already applied.
            if (SameText(property.name(), "Index")) {
                indexes.emplace_back(field, StrToInt64(Trim(text)));
            } else if (!memo) {
                ApplyComponentProperty(field, property.name(), text);
            }
        }
    }
    // The list is moved because SetFieldIndexes takes it by value.
    SetFieldIndexes(dataSet, std::move(indexes));
}

void TMT_Doc::ApplyToGrid(TComponent* grid, const AnsiString& section) const {
    ApplyToDataSet(DataSetOf(grid), section);
}

void TMT_Doc::ApplyComboDefaults(TComponent* owner) const {
    // Only combos with a non-empty item list and an active dataset get a default. The data field
    // name comes from the published DataField property, and a name the dataset lacks finds no
    // field. Every DEFAULTTEXT child is written in turn, so the last one stays.
    if (!owner) return;
    for (pugi::xml_node element : components_.children("Component")) {
        AnsiString id = element.attribute("ID").value();
        TComponent* combo = SameText(id, owner->Name()) ? owner : owner->FindComponent(id);
        if (!combo || !IsGridSuiteCombo(combo)) continue;
        TStrings* items = GetStringsProp(combo, "Items");
        TDataSet* dataSet = DataSetOf(combo);
        if (!items || items->Count() == 0 || !dataSet || !dataSet->Active()) continue;
        for (pugi::xml_node property : element.children()) {
            if (property.type() != pugi::node_element || !SameText(property.name(), "DEFAULTTEXT")) continue;
            AnsiString dataField = IsPublishedProp(combo, "DataField") ? GetStrProp(combo, "DataField") : "";
            if (TField* field = dataSet->FindField(dataField))
                WriteFieldText(field, Convert(ElementText(property)));
        }
    }
}

void TMT_Doc::ApplyGridComboDefaults(TComponent* grid) const {
    // The grid's own name selects the section. ControlType must be exactly "Combo", and a blank
    // converted default is skipped, so a stored empty value never clears a field. Fields that are
    // not visible are left alone.
    TDataSet* dataSet = DataSetOf(grid);
    pugi::xml_node sectionNode;
    if (!grid || !dataSet || !FindOrAddChild(root_, grid->Name(), sectionNode, false)) return;
    for (pugi::xml_node element : sectionNode.children("Field")) {
        AnsiString id = element.attribute("ID").value();
        if (Pos("UDF", id) == 0) continue;
        pugi::xml_node type, text;
        if (!FindOrAddChild(element, "ControlType", type, false) || AnsiString(ElementText(type)) != "Combo")
            continue;
        if (!FindOrAddChild(element, "DefaultText", text, false)) continue;
        AnsiString value = Convert(ElementText(text));
        if (Trim(value).empty()) continue;
        TField* field = dataSet->FindField(id);
        if (field && field->Visible()) WriteFieldText(field, value);
    }
}
