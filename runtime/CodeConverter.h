// TCodeConverter: the component every form owns (as QvConverter) to show Simplified and Traditional
// Chinese users the same forms and data. It converts texts, Variant values and whole forms between
// GB2312/GBK (code page 936) and Big5 (code page 950) in the directions the configuration gives.
//
// Directions: 0 none, 1 Big5 to GB2312, 2 GB2312 to Big5. The user-interface mode is the configuration's
// display mode (0, 2 or 4) and the database mode its conversion mode (0, 1 or 2); only directions 1 and 2
// convert text, 4 merely selects the GB2312 font character set. The translator (the language library) is
// created when the user-interface mode is not 0; without it nothing is converted.
//
// Whole-form conversion walks every component of the form and converts, in the user-interface mode, the
// published texts it finds (Caption, Hint, ButtonHint, Text, the string lists Items and Lines), the fonts
// Font and TitleFont, status-bar panels and menu items. A text that two properties share (a control's
// Caption and Text, a memo's Lines and Text) is converted once: after each write the next property is
// read again, and one that the write already changed is left alone. A whole-form pass also remembers the
// components it converted, so a second pass over the same form converts only components that joined it
// since; a filtered pass (the name list) converts the components it names each time it is asked.
//
// Control classes that keep texts elsewhere (grids, list views, tree views, tab sets, navigators, the
// selection panel) add their own step with RegisterComponentTextConverter.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/classes/Component.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Font.h"
#include "runtime/LangCommon.h"

class TTranslator;
class TCustomForm;
class TMenuItem;

// The converter's view of the configuration.
struct TCodeConverterSettings {
    AnsiString SysCodePage = "936";
    AnsiString UICodePage = "936";
    AnsiString DBCodePage = "936";
    Byte UIMode = 0;
    Byte DBMode = 0;
};

// The separator of the fields of one entry of the name list (ConvertFormWithList).
inline constexpr char NameListFieldSeparator = '\x03';

class TCodeConverter : public TComponent {
    ZTRQ_CLASS(TCodeConverter, TComponent)
  public:
    // Reads the configuration of the design type (dtClient at creation) and creates the translator
    // when the user-interface mode is not 0. A missing language library then raises (Part of the form's
    // creation: the form cannot open).
    explicit TCodeConverter(TComponent* owner);
    ~TCodeConverter() override;

    // --- Configuration --------------------------------------------------------------------------------
    TDesignType DesignType() const noexcept { return designType_; }
    // Changing the design type reads that configuration again.
    void SetDesignType(TDesignType type);
    // Takes the settings as they are (the translator is created or dropped to match the UI mode).
    void Configure(const TCodeConverterSettings& settings);
    // Reads the client or server configuration again.
    void ReloadSettings();

    const AnsiString& SystemCodePage() const noexcept { return settings_.SysCodePage; }
    const AnsiString& UICodePage() const noexcept { return settings_.UICodePage; }
    const AnsiString& DBCodePage() const noexcept { return settings_.DBCodePage; }
    Byte UIMode() const noexcept { return settings_.UIMode; }
    Byte DBMode() const noexcept { return settings_.DBMode; }
    // All of them at once (what another converter takes over with Configure).
    const TCodeConverterSettings& Settings() const noexcept { return settings_; }
    bool HasTranslator() const noexcept { return translator_ != nullptr; }

    // Where the settings come from: the configuration readers by default. Tests and tools install their
    // own; an empty reader restores the default. Returns the previous one.
    using TSettingsReader = std::function<TCodeConverterSettings(TDesignType type)>;
    static TSettingsReader SetSettingsReader(TSettingsReader reader);
    // The language library the translator loads ("libQvlanguage.so" by default; a path is loaded as it
    // stands). Returns the previous name.
    static AnsiString SetLanguageLibraryName(const AnsiString& name);

    // --- Texts and values -----------------------------------------------------------------------------
    // 1 <-> 2; any other direction is returned as it is.
    static int ReverseDirection(int direction);
    // The text in the direction (unchanged for directions other than 1 and 2, or without translator).
    AnsiString ConvertText(int direction, const AnsiString& text) const;
    AnsiString ConvertTextUI(const AnsiString& text) const { return ConvertText(UIMode(), text); }
    AnsiString RevertTextUI(const AnsiString& text) const {
        return ConvertText(ReverseDirection(UIMode()), text);
    }

    // A copy of the value with its texts converted: ANSI and wide strings, and every element of one- and
    // two-dimensional arrays (nested arrays recursively). Numbers, dates and other values are copied as
    // they are. Nothing changes for direction 0, without a translator, or for an empty or null value.
    Variant ConvertVariant(int direction, const Variant& value) const;
    Variant ConvertVariantDB(const Variant& value) const { return ConvertVariant(DBMode(), value); }
    Variant ConvertVariantUI(const Variant& value) const { return ConvertVariant(UIMode(), value); }
    // The opposite directions; these never raise (the value comes back unchanged on any failure).
    Variant RevertVariantDB(const Variant& value) const;
    Variant RevertVariantUI(const Variant& value) const;

    // --- Fonts ----------------------------------------------------------------------------------------
    // Font name "SimSun"; character set GB2312 (134) for directions 0, 1 and 4, Big5 (136) for 2 and 3.
    static void SetDirectionFont(int direction, TFont* font);
    // The font in the user-interface mode.
    void ConvertFont(TFont* font) const { SetDirectionFont(UIMode(), font); }

    // --- Forms ----------------------------------------------------------------------------------------
    // With system code page "950": the form's caption converted GB2312 to Big5.
    void ConvertFormCaption(TCustomForm* form) const;
    // A component's Caption in the direction (nothing when it has none).
    void ConvertCaption(TComponent* component, int direction) const;
    // Converts the form (see the header comment). filter "": every component; any other text: only the
    // components named in the name list (their ParentFont is cleared). ownerDraw: combo boxes and list
    // boxes become owner-drawn (keeping their item index) so that they draw with the converted font.
    // Needs a translator (nothing happens without one).
    void ConvertFormTexts(TComponent* form, const AnsiString& filter, bool ownerDraw);
    // Rebuilds the name list from a Variant array (a nested array gives one entry whose fields are
    // joined with NameListFieldSeparator) and converts the components it names.
    void ConvertFormWithList(TComponent* form, const Variant& names, bool ownerDraw);
    // The name list used by filtered conversions.
    TStringList& NameList() noexcept { return nameList_; }

    // One component's texts in the direction (the steps of the form pass for that component).
    void ConvertComponent(TComponent* component, int direction, bool ownerDraw);

    // A modal message dialog with the text (six blanks appended when the UI or system code page is
    // "936"), captioned with the owner form's caption (a minimised owner is restored first), in the UI
    // mode's font. Returns the modal result.
    int ShowMessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);

    // --- Extension ------------------------------------------------------------------------------------
    // A step for components of a class (and its descendants) that keep texts the generic pass does not
    // see: called with the converter, the component and the direction, after the generic pass.
    using TComponentTextStep = std::function<void(const TCodeConverter& converter, TComponent* component,
                                                  int direction, bool ownerDraw)>;
    static void RegisterComponentTextConverter(TClass cls, TComponentTextStep step);

    void Notification(TComponent* component, TOperation operation) override;

  private:
    static std::vector<std::pair<const char*, AnsiString>> ReadStringProps(TComponent* component);
    void ConvertStringProps(TComponent* component,
                            const std::vector<std::pair<const char*, AnsiString>>& originals,
                            int direction) const;
    void ConvertStringsProp(TComponent* component, const char* name, int direction) const;
    void ConvertMenuItem(TMenuItem* item, int direction, TComponent* root);
    void MakeOwnerDrawn(TComponent* component) const;
    bool MatchesNameList(const TComponent* component) const;
    void MarkConverted(TComponent* component);

    TDesignType designType_ = dtClient;
    TCodeConverterSettings settings_;
    std::unique_ptr<TTranslator> translator_;
    TStringList nameList_;
    AnsiString nameText_;
    // Components converted by whole-form passes (forgotten when they are freed).
    std::set<TComponent*> converted_;
};
