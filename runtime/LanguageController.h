// The language controller: a component that opens one language file (an XML document named after a
// class, "<class>.Lng", in the folder of the user interface's language) and writes its texts into a
// component tree.
//
// Language file: the root element's attributes belong to the component the reading starts from (a form
// or data module); an element named after a component (found anywhere in the document) carries that
// component's texts. Each attribute's name is a property path and its value the text:
//     <TfrmZtrq31 Caption="Import declarations">
//       <btnSave Caption="Save" Hint="Save the declaration" Font.Name="Arial"/>
//       <cboKind Items_0="Normal" Items_1="Urgent"/>
//       <lvLines Columns_1.Caption="Amount"/>
//     </TfrmZtrq31>
// A path segment "Items_n" or "Columns_n" selects entry n (0-based) of a collection, a list view's
// columns or items, a tree view's nodes or an item list; the last segment names the property. An
// attribute whose property cannot be set is skipped.
#pragma once

#include <memory>

#include <pugixml.hpp>

#include "platform/base/Strings.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "runtime/LangCommon.h"

// Before and after a component's texts are loaded: the component and its XML element.
ZTRQ_EVENT(TLoadComponentEvent, void(TComponent* Component, pugi::xml_node Element));
// Takes over the loading of one attribute (the reader then does not apply it itself).
ZTRQ_EVENT(TLoadAttributeEvent, void(TComponent* Component, pugi::xml_attribute Attribute));

// --- Readers: one component's element -------------------------------------------------------------

class TComponentRead {
  public:
    TComponentRead(TComponent* component, pugi::xml_node element,
                   TLoadAttributeEvent onLoadAttribute = nullptr);
    virtual ~TComponentRead() = default;
    TComponentRead(const TComponentRead&) = delete;
    TComponentRead& operator=(const TComponentRead&) = delete;

    // Writes one attribute into the component (see the path rules above); false when nothing was set.
    virtual bool ApplyAttribute(const pugi::xml_attribute& attribute);
    // The attribute by index or by name, through the load handler when one is set.
    virtual void ApplyValue(int index);
    void ApplyValue(const AnsiString& name);
    // Every attribute of the element, in order.
    virtual void ApplyAll();

    TComponent* Component() const noexcept { return component_; }
    pugi::xml_node Element() const noexcept { return element_; }

  protected:
    void Apply(const pugi::xml_attribute& attribute);

  private:
    TComponent* component_;
    pugi::xml_node element_;
    TLoadAttributeEvent onLoadAttribute_;
};

// Combo boxes keep their selected item across the update of their items.
class TCustomComboBoxRead : public TComponentRead {
  public:
    using TComponentRead::TComponentRead;
    void ApplyAll() override;
};

// The grid suite's data-aware combo boxes: the same rule.
class TwwDBCustomComboBoxRead : public TCustomComboBoxRead {
  public:
    using TCustomComboBoxRead::TCustomComboBoxRead;
};

// The reader for a component: TwwDBCustomComboBoxRead for the grid suite's data combo boxes,
// TCustomComboBoxRead for other combo boxes, TComponentRead for all else.
std::unique_ptr<TComponentRead> CreateComponentReader(TComponent* component, pugi::xml_node element,
                                                      TLoadAttributeEvent onLoadAttribute = nullptr);

// --- The reader of a whole document ---------------------------------------------------------------

class TLangReader {
  public:
    // The document must outlive the reader. excludeControls: component names skipped (trimmed, without
    // case); may be null.
    TLangReader(const pugi::xml_document& document, const TStrings* excludeControls,
                TLoadComponentEvent beforeLoad = nullptr, TLoadComponentEvent afterLoad = nullptr,
                TLoadAttributeEvent onLoadAttribute = nullptr);
    virtual ~TLangReader() = default;
    TLangReader(const TLangReader&) = delete;
    TLangReader& operator=(const TLangReader&) = delete;

    // Loads the texts of the component and of everything it owns, in order:
    //  1. the root element's attributes, when the component is the one the reading starts from or a
    //     form or data module;
    //  2. the element named after the component, unless its name is excluded;
    //  3. the owned components, each the same way.
    // An excluded component keeps its texts; the components it owns are still loaded.
    virtual void ReadComponent(TComponent* component);

    const pugi::xml_document& Document() const noexcept { return document_; }

  protected:
    void Load(TComponent* component, pugi::xml_node element);
    bool IsExcluded(const AnsiString& name) const;

  private:
    void Read(TComponent* component, bool top);

    const pugi::xml_document& document_;
    const TStrings* exclude_;
    TLoadComponentEvent beforeLoad_;
    TLoadComponentEvent afterLoad_;
    TLoadAttributeEvent onLoadAttribute_;
};

// --- The controller component ---------------------------------------------------------------------

class TLanguageController : public TComponent {
    ZTRQ_CLASS(TLanguageController, TComponent)
  public:
    explicit TLanguageController(TComponent* owner);
    ~TLanguageController() override;

    // The language file. Changing it closes the controller.
    const AnsiString& FileName() const noexcept { return fileName_; }
    void SetFileName(const AnsiString& fileName);
    // An XML text that, when not empty, is loaded instead of the file.
    TStringList* XML() const noexcept { return xml_.get(); }
    // Names of components whose texts are not loaded.
    TStringList* ExcludeControls() const noexcept { return exclude_.get(); }

    // Opening: BeforeOpen; the document from XML when it holds text, else from the file; the reader;
    // AfterOpen. Raises LanguageControllerError "Cannot Find File <name>!" for an empty or missing file
    // name, and with the parser's reason for a document that is not well formed (the controller stays
    // closed). Closing: BeforeClose, the reader freed, AfterClose. While the component is loading from
    // a resource the wanted state is kept and applied in Loaded.
    bool Active() const noexcept { return reader_ != nullptr; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    void Loaded() override;

    // The open reader; raises LanguageControllerError "No active LanguageController!" when closed.
    TLangReader* GetReader() const;
    // Loads the texts of the component tree (GetReader()->ReadComponent).
    void ReadComponent(TComponent* component) const { GetReader()->ReadComponent(component); }

    TNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TLoadComponentEvent BeforeLoadComponent, AfterLoadComponent;
    TLoadAttributeEvent OnLoadAttribute;

  private:
    void DoOpen();
    void DoClose();

    AnsiString fileName_;
    std::unique_ptr<TStringList> xml_;
    std::unique_ptr<TStringList> exclude_;
    std::unique_ptr<pugi::xml_document> document_;
    std::unique_ptr<TLangReader> reader_;
    bool streamedActive_ = false;
};

// The controller the forms use: its file is the package's language file in the language folder of the
// client (or server) configuration.
class TQvLangController : public TLanguageController {
    ZTRQ_CLASS(TQvLangController, TLanguageController)
  public:
    explicit TQvLangController(TComponent* owner);

    TDesignType DesignType() const noexcept { return designType_; }
    void SetDesignType(TDesignType type) { designType_ = type; }
    // Setting a different name: FileName := language folder + name + ".Lng", and the controller closes.
    const AnsiString& LangPackageName() const noexcept { return packageName_; }
    void SetLangPackageName(const AnsiString& name);

  private:
    TDesignType designType_ = dtClient;
    AnsiString packageName_;
};
