/*
 * Applies texts from an XML language document to a tree of components. TLanguageController loads
 * the document, from its XML list or from its file, when it is activated. It then builds a
 * TLangReader over that document, and drops the reader before the document because the reader
 * holds a reference to it. TLangReader::Read walks a component and everything it owns, picking the
 * root element or the element named after each component. It hands each element to a reader from
 * CreateComponentReader, which applies the element's attributes as property paths, either through
 * OnLoadAttribute or by setting the property once PathSegmentsAllowed accepts the path.
 */
#include "runtime/LanguageController.h"

#include <cctype>

#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "runtime/LibXml.h"

namespace {

// A segment "Name_n" with n a number: its name and n.
bool SplitIndexed(const AnsiString& segment, AnsiString& name, int& index) {
    // The last underscore splits name and number, so "Col_x_3" gives "Col_x" and 3; a segment that
    // starts or ends with the underscore is refused.
    std::size_t underscore = segment.rfind('_');
    if (underscore == AnsiString::npos || underscore == 0 || underscore + 1 >= segment.size()) return false;
    AnsiString digits = segment.substr(underscore + 1);
    // At most nine digits keeps the value below the int limit (999999999 fits), so std::stoi
    // cannot overflow here.
    if (digits.size() > 9) return false;
    for (char ch : digits) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    }
    name = segment.substr(0, underscore);
    index = std::stoi(digits);
    return true;
}

// Every segment that carries an entry number must be an Items or Columns entry; any other "Name_n"
// segment (unless a property has that very name) ends the walk and nothing is set.
bool PathSegmentsAllowed(TObject* object, const AnsiString& path) {
    // Each segment is checked against the object it will be looked up on, descending one segment
    // at a time.
    std::size_t start = 0;
    for (;;) {
        std::size_t dot = path.find('.', start);
        AnsiString segment =
            Trim(path.substr(start, dot == AnsiString::npos ? AnsiString::npos : dot - start));
        // Along the way only Items_n and Columns_n select an entry; the last segment may name any list
        // property ("BeginWords_0": line 0 of that string list).
        if (segment.find('_') != AnsiString::npos && !IsPublishedProp(object, segment)) {
            AnsiString name;
            int index = 0;
            // A segment with an underscore that is neither a property nor of the form "Name_n",
            // such as "Caption_x", refuses the whole path.
            if (!SplitIndexed(segment, name, index)) return false;
            // Example: for "Columns_1.Caption" the first segment passes; for "Panel_2.Caption" it
            // fails, since Panel is neither Items nor Columns.
            if (dot != AnsiString::npos && !(SameText(name, "Items") || SameText(name, "Columns")))
                return false;
        }
        if (dot == AnsiString::npos) return true;
        // A null sub-object stops the walk with false, so TrySetPropertyByPath is never reached
        // for a path that runs into nothing.
        object = GetObjectByPath(object, segment);
        if (!object) return false;
        start = dot + 1;
    }
}

bool IsFormOrDataModule(const TObject* component) {
    return InheritsFromClassName(component, "TCustomForm") || InheritsFromClassName(component, "TDataModule");
}

}  // namespace

// --- TComponentRead --------------------------------------------------------------------------------

TComponentRead::TComponentRead(TComponent* component, pugi::xml_node element,
                               TLoadAttributeEvent onLoadAttribute)
    : component_(component), element_(element), onLoadAttribute_(std::move(onLoadAttribute)) {}

bool TComponentRead::ApplyAttribute(const pugi::xml_attribute& attribute) {
    AnsiString path = attribute.name();
    // False without touching anything for a null component, an empty attribute name or a refused
    // path; otherwise the result is what TrySetPropertyByPath reports.
    if (!component_ || path.empty() || !PathSegmentsAllowed(component_, path)) return false;
    return TrySetPropertyByPath(component_, path, attribute.value());
}

void TComponentRead::Apply(const pugi::xml_attribute& attribute) {
    // A null attribute (index past the end, unknown name) applies nothing.
    if (!attribute) return;
    // A set handler replaces the built-in setting entirely; ApplyAttribute is then not called for
    // that attribute.
    if (onLoadAttribute_) {
        onLoadAttribute_(component_, attribute);
    } else {
        ApplyAttribute(attribute);
    }
}

void TComponentRead::ApplyValue(int index) {
    int i = 0;
    // Each call counts from the first attribute, so an index past the end simply finds nothing.
    for (pugi::xml_attribute attribute : element_.attributes()) {
        if (i++ == index) {
            Apply(attribute);
            return;
        }
    }
}

void TComponentRead::ApplyValue(const AnsiString& name) {
    Apply(element_.attribute(name.c_str()));
}

void TComponentRead::ApplyAll() {
    // Going through the virtual ApplyValue(int) lets a subclass that overrides it see every index
    // from 0 to count-1, in document order.
    int count = static_cast<int>(std::distance(element_.attributes_begin(), element_.attributes_end()));
    for (int i = 0; i < count; ++i)
        ApplyValue(i);
}

void TCustomComboBoxRead::ApplyAll() {
    // Rewriting the item list must not change which item is selected.
    bool hasIndex = IsPublishedProp(Component(), "ItemIndex");
    // ItemIndex is saved before the attributes, which may rewrite Items_n lines, and is set back
    // afterwards; without a published ItemIndex nothing is saved or restored.
    Int64 itemIndex = hasIndex ? GetOrdProp(Component(), "ItemIndex") : -1;
    TComponentRead::ApplyAll();
    if (hasIndex) TrySetPropValueByPath(Component(), "ItemIndex", Variant(itemIndex));
}

std::unique_ptr<TComponentRead> CreateComponentReader(TComponent* component, pugi::xml_node element,
                                                      TLoadAttributeEvent onLoadAttribute) {
    // Tested before TCustomComboBox so that a component matching both names gets
    // TwwDBCustomComboBoxRead.
    if (InheritsFromClassName(component, "TwwDBCustomComboBox") ||
        InheritsFromClassName(component, "TwwDBComboBox")) {
        return std::make_unique<TwwDBCustomComboBoxRead>(component, element, std::move(onLoadAttribute));
    }
    if (InheritsFromClassName(component, "TCustomComboBox")) {
        return std::make_unique<TCustomComboBoxRead>(component, element, std::move(onLoadAttribute));
    }
    return std::make_unique<TComponentRead>(component, element, std::move(onLoadAttribute));
}

// --- TLangReader ------------------------------------------------------------------------------------

TLangReader::TLangReader(const pugi::xml_document& document, const TStrings* excludeControls,
                         TLoadComponentEvent beforeLoad, TLoadComponentEvent afterLoad,
                         TLoadAttributeEvent onLoadAttribute)
    : document_(document),
      exclude_(excludeControls),
      beforeLoad_(std::move(beforeLoad)),
      afterLoad_(std::move(afterLoad)),
      onLoadAttribute_(std::move(onLoadAttribute)) {}

// Only the starting component is read as top, so it gets the root element's attributes whatever
// its class.
void TLangReader::ReadComponent(TComponent* component) {
    Read(component, true);
}

bool TLangReader::IsExcluded(const AnsiString& name) const {
    if (!exclude_) return false;
    // Both sides are trimmed and compared with SameText, so " btnSave " in the list excludes a
    // component named "BTNSAVE"; a null list excludes nothing.
    AnsiString wanted = Trim(name);
    for (int i = 0; i < exclude_->Count(); ++i) {
        if (SameText(Trim(exclude_->Strings(i)), wanted)) return true;
    }
    return false;
}

// A component that matches both the root and an element of its own name is loaded twice, and both
// handlers then run twice.
void TLangReader::Load(TComponent* component, pugi::xml_node element) {
    if (beforeLoad_) beforeLoad_(component, element);
    CreateComponentReader(component, element, onLoadAttribute_)->ApplyAll();
    if (afterLoad_) afterLoad_(component, element);
}

void TLangReader::Read(TComponent* component, bool top) {
    if (!component) return;
    pugi::xml_node root = document_.document_element();
    // Owned forms and data modules deeper in the tree also receive the root element's attributes.
    if (root && (top || IsFormOrDataModule(component))) Load(component, root);
    const AnsiString& name = component->Name();
    // The name goes into an XPath expression, so only names passing IsValidIdent are searched;
    // "//name" matches an element of that name at any depth.
    if (!name.empty() && TComponent::IsValidIdent(name) && !IsExcluded(name)) {
        pugi::xpath_node found = SelectXmlNode(document_, Format("//%s", {name}));
        if (found && found.node()) Load(component, found.node());
    }
    // Owned components are read even when their owner is excluded, because exclusion only skips
    // the owner's own element.
    for (int i = 0; i < component->ComponentCount(); ++i)
        Read(component->Components(i), false);
}

// --- TLanguageController --------------------------------------------------------------------------

ZTRQ_PUBLISHED(TLanguageController) {
    c.Property("FileName", &TLanguageController::FileName, &TLanguageController::SetFileName);
    c.Property("XML", &TLanguageController::XML);
    c.Property("ExcludeControls", &TLanguageController::ExcludeControls);
    c.Property("Active", &TLanguageController::Active, &TLanguageController::SetActive).Default(false);
    c.Event("BeforeOpen", &TLanguageController::BeforeOpen);
    c.Event("AfterOpen", &TLanguageController::AfterOpen);
    c.Event("BeforeClose", &TLanguageController::BeforeClose);
    c.Event("AfterClose", &TLanguageController::AfterClose);
    c.Event("BeforeLoadComponent", &TLanguageController::BeforeLoadComponent);
    c.Event("AfterLoadComponent", &TLanguageController::AfterLoadComponent);
    c.Event("OnLoadAttribute", &TLanguageController::OnLoadAttribute);
}

// The XML and exclusion lists belong to the controller; the reader only borrows the exclusion
// list.
TLanguageController::TLanguageController(TComponent* owner)
    : TComponent(owner), xml_(std::make_unique<TStringList>()), exclude_(std::make_unique<TStringList>()) {}

TLanguageController::~TLanguageController() {
    reader_.reset();
    document_.reset();
}

void TLanguageController::SetFileName(const AnsiString& fileName) {
    // The same name does nothing, so an open controller stays open; a new name closes it, and the
    // file is read only at the next Open.
    if (fileName == fileName_) return;
    if (Active()) Close();
    fileName_ = fileName;
}

void TLanguageController::SetActive(bool active) {
    // While streaming in, only the wanted state is kept; Loaded applies it once the other
    // properties, such as FileName and XML, are set.
    if (ComponentState().Contains(csLoading)) {
        streamedActive_ = active;
        return;
    }
    // Activating an active controller reloads the document and rebuilds the reader; deactivating a
    // closed one does nothing, so the close events do not fire.
    if (active) {
        DoOpen();
    } else if (Active()) {
        DoClose();
    }
}

void TLanguageController::Loaded() {
    TComponent::Loaded();
    // Only a streamed true acts here; a controller streamed as inactive stays closed.
    if (streamedActive_) SetActive(true);
}

void TLanguageController::DoOpen() {
    if (BeforeOpen) BeforeOpen(this);
    // The old reader goes first, so a failed load leaves the controller closed even when it was
    // open before, and AfterOpen is not called.
    reader_.reset();
    auto document = std::make_unique<pugi::xml_document>();
    try {
        // Whitespace-only XML counts as empty, so the file is used instead.
        if (!Trim(xml_->Text()).empty()) {
            LoadXmlDocument(xml_->Text(), *document);
        } else {
            if (fileName_.empty() || !FileExists(fileName_)) {
                throw LanguageControllerError(Format("Cannot Find File %s!", {fileName_}));
            }
            LoadXmlFile(fileName_, *document);
        }
    } catch (const EXmlError& e) {
        throw LanguageControllerError(e.Message());
    }
    // The new document replaces the old one only after a successful load, and the reader is built
    // over it only afterwards.
    document_ = std::move(document);
    reader_ = std::make_unique<TLangReader>(*document_, exclude_.get(), BeforeLoadComponent,
                                            AfterLoadComponent, OnLoadAttribute);
    if (AfterOpen) AfterOpen(this);
}

void TLanguageController::DoClose() {
    if (BeforeClose) BeforeClose(this);
    reader_.reset();
    document_.reset();
    if (AfterClose) AfterClose(this);
}

TLangReader* TLanguageController::GetReader() const {
    if (!reader_) throw LanguageControllerError("No active LanguageController!");
    return reader_.get();
}

// --- TQvLangController ----------------------------------------------------------------------------

ZTRQ_PUBLISHED(TQvLangController) {
    c.Property("DesignType", &TQvLangController::DesignType, &TQvLangController::SetDesignType)
        .Default(dtClient);
    c.Property("LangPackageName", &TQvLangController::LangPackageName,
               &TQvLangController::SetLangPackageName);
}

TQvLangController::TQvLangController(TComponent* owner) : TLanguageController(owner) {}

void TQvLangController::SetLangPackageName(const AnsiString& name) {
    if (name == packageName_) return;
    packageName_ = name;
    // The folder comes from the current DesignType, so DesignType must be set before the package
    // name; a later DesignType change does not rebuild FileName.
    SetFileName(LanguageDirectory(designType_) + name + ".Lng");
    // This also closes the controller when the computed file name equals the old one, a case in
    // which SetFileName has done nothing.
    Close();
}
