// TQVForm: the root of every form of the module (document forms, tool windows and dialogs).
//
// Its resource (TQVForm) gives every form the same defaults (KeyPreview, centred on the screen, hints
// shown, not scaled, font "宋体" of height -13) and two components: QvConverter, the code converter of
// the client configuration, and LangController, the language controller. FormCreate and FormShow are
// bound by name from the resource:
//  - FormCreate clears every component's input-method name, gives every font the English code page's
//    face when the user interface is in code page 437, and (edition 9.0) gives every single-image button
//    glyph a greyed second image for the disabled state;
//  - FormShow applies the language files of the form's class chain, root first (TQVForm.Lng,
//    TfrmRadical.Lng, ... , the form's own class), each only when it exists. Their texts are written in
//    the process's code page, as the resource's are: once the form's texts have been converted to the
//    user interface's code page (Big5 for a Traditional Chinese user), those of the files are too.
// Texts are converted to the user interface's code page once, through ConvertTextsOnce.
//
// The form derives from TDLLForm, the form base the module's controller drives; the language chain
// starts below it, so the first package of every form is TQVForm's.
#pragma once

#include <functional>
#include <vector>

#include "platform/classes/ClassBuilder.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "runtime/CodeConverter.h"
#include "runtime/DLLForm.h"
#include "runtime/LanguageController.h"

class TQVForm : public TDLLForm {
    ZTRQ_CLASS(TQVForm, TDLLForm)
  public:
    // Reads the TQVForm level of the form's resource; a form class without it still gets its converter
    // and language controller. Descendants read their own levels in their constructors
    // (InitInheritedComponent(this, TQVForm::StaticClass())).
    explicit TQVForm(TComponent* owner);

    // Published components.
    TCodeConverter* QvConverter = nullptr;
    TQvLangController* LangController = nullptr;

    // Published handlers (bound by name from the resource).
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);

    // --- Language --------------------------------------------------------------------------------------
    // Applies the language packages of the object's class chain (inherited set: from the root-most class
    // below the form bases down to the object's class; clear: the object's own class only). A missing
    // package is skipped.
    virtual void ApplyLanguageChain(TComponent* object, bool inherited);
    // The same for a data module: the chain stops below the data module base.
    virtual void ApplyModuleLanguageChain(TComponent* object, bool inherited);
    // ApplyLanguageChain(this, inherited).
    void ApplyLanguage(bool inherited = true) { ApplyLanguageChain(this, inherited); }
    // The package names the two chains apply, in order.
    static std::vector<AnsiString> LanguageChain(const TObject* object, bool inherited);
    static std::vector<AnsiString> ModuleLanguageChain(const TObject* object, bool inherited);

    // Set at creation: FormShow then applies the language chain. A form that applies its texts itself
    // clears it.
    bool LanguageFlag() const noexcept { return languageFlag_; }
    void SetLanguageFlag(bool value) { languageFlag_ = value; }

    // --- Code pages ----------------------------------------------------------------------------------
    // The form's texts converted to the user interface's code page (whole form, no filter, owner-drawn
    // lists); a second call does nothing.
    void ConvertTextsOnce();
    bool TextsConverted() const noexcept { return textsConverted_; }

    int ShowMessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons);
    AnsiString GetSystemCodePage() const;
    AnsiString GetDBCodePage() const;
    AnsiString GetUICodePage() const;
    Byte GetDBConvertMode() const;
    Byte GetUIConvertMode() const;
    // A user-interface text by section (a class name) and key: the language file's text, else the
    // default (converted first through the reverse user-interface direction when convert is set).
    void GetTranslatedText(const AnsiString& section, const AnsiString& key, AnsiString& text, bool convert,
                           const AnsiString& defaultText) const;

    // --- Glyphs ----------------------------------------------------------------------------------------
    // The glyphs of a component that FormCreate gives a greyed second image: a bit button's and a speed
    // button's own; the control library adds its classes (lookup buttons, selection panels).
    using TGlyphFinder = std::function<void(TComponent* component, std::vector<TGlyphHolder*>& glyphs)>;
    static void RegisterGlyphFinder(TGlyphFinder finder);
    static std::vector<TGlyphHolder*> FindGlyphs(TComponent* component);

  private:
    void EnsureComponents();
    // Applies the packages; with convert, each text goes through the user interface's direction first.
    void ApplyPackages(TComponent* object, const std::vector<AnsiString>& names, bool convert);
    // A language file's text converted to the user interface's code page, then applied.
    void LoadConvertedAttribute(TComponent* component, pugi::xml_attribute attribute);

    bool textsConverted_ = false;
    bool languageFlag_ = true;
};

// --- Greyed glyphs ---------------------------------------------------------------------------------------

// The disabled look of a glyph image: in a working copy, every dark pixel (red + green + blue below 384)
// and every lighter pixel next to (above, below, left or right of) a transparent one is marked; the
// result is button face, with the marked pixels embossed: button highlight one pixel right and down,
// button shadow in place.
void MakeGreyedGlyph(const TBitmap& source, TColor transparentColor, TBitmap& result);
// A glyph with one image becomes two images side by side (the image, then its greyed copy, on the
// transparent colour) and NumGlyphs 2. False, and nothing changed, for an empty glyph or one with more
// than one image.
bool AppendGreyedGlyph(TGlyphHolder& holder);
