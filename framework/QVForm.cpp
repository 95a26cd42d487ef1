/*
 * Gives every module form its shared start-up behaviour. The constructor reads the TQVForm level
 * of the resource and adds any missing converter or language controller. FormCreate adjusts each
 * owned component, and FormShow applies the language packages of the class chain. ClassChain turns
 * an object's ancestry into package names, and ApplyPackages feeds them to LangController, passing
 * each attribute through QvConverter once the form's texts have been converted. A process-wide,
 * mutex-guarded list of glyph finders lets other code name the glyphs that FormCreate doubles, and
 * MakeGreyedGlyph with AppendGreyedGlyph builds the disabled image.
 */
#include "framework/QVForm.h"

#include <mutex>

#include "platform/base/FileUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "runtime/EditionTraits.h"
#include "runtime/LangCommon.h"

// Binds the resource's component and handler names to these members, so streaming the resource
// fills the pointers and hooks OnCreate and OnShow up by name.
ZTRQ_PUBLISHED(TQVForm) {
    c.Component("QvConverter", &TQVForm::QvConverter);
    c.Component("LangController", &TQVForm::LangController);
    c.Method("FormCreate", &TQVForm::FormCreate);
    c.Method("FormShow", &TQVForm::FormShow);
}

namespace {

// Shared by every form in the process; the mutex guards the finder list against registration and
// lookup running at the same time.
struct GlyphFinders {
    std::mutex mutex;
    std::vector<TQVForm::TGlyphFinder> finders;
};

// A function-local static, so the registry exists on first use even when a finder is registered
// during static initialisation of another unit.
GlyphFinders& Finders() {
    static GlyphFinders finders;
    return finders;
}

// Class names from the object's class up to (not including) the first stop class, root-most first.
std::vector<AnsiString> ClassChain(const TObject* object, bool inherited,
                                   std::initializer_list<TClass> stops) {
    std::vector<AnsiString> names;
    // A null object yields an empty chain, so ApplyPackages then loads nothing.
    if (!object) return names;
    // Without inheritance only the object's own class name is used and the stop classes are
    // ignored.
    if (!inherited) {
        names.push_back(object->ClassName());
        return names;
    }
    // Walks from the object's class towards the root, inserting each name at the front. For TfrmX
    // derived from TfrmRadical, TQVForm and TDLLForm, with TDLLForm as a stop, the result is
    // TQVForm, TfrmRadical, TfrmX. If no stop class is an ancestor, the walk runs to the root
    // class.
    for (TClass cls = object->ClassType(); cls; cls = cls->ClassParent()) {
        bool stop = false;
        for (TClass s : stops)
            stop = stop || cls == s;
        if (stop) break;
        names.insert(names.begin(), cls->ClassName());
    }
    return names;
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TQVForm::TQVForm(TComponent* owner) : TDLLForm(owner) {
    // The TQVForm level is read only when that resource exists, and it is read against TDLLForm as
    // the base. A form class without it still reaches EnsureComponents.
    if (FindResource(TQVForm::StaticClass()->ClassName()))
        InitInheritedComponent(this, TDLLForm::StaticClass());
    EnsureComponents();
}

// Creates, owned by the form and under the resource's names, only the components the resource did
// not supply. Other code looks the converter up by the name "QvConverter", so the name must stay.
void TQVForm::EnsureComponents() {
    if (!QvConverter) {
        auto* converter = new TCodeConverter(this);
        converter->SetName("QvConverter");
    }
    if (!LangController) {
        auto* controller = new TQvLangController(this);
        controller->SetName("LangController");
    }
}

// Runs from the resource's OnCreate binding, so both flags are reset here before FormShow reads
// languageFlag_.
void TQVForm::FormCreate(TObject*) {
    textsConverted_ = false;
    languageFlag_ = true;
    // Decided once for the whole loop; with no converter GetUICodePage answers "936", so the font
    // change is skipped.
    const bool englishFonts = GetUICodePage() == "437";
    for (int i = 0; i < ComponentCount(); ++i) {
        TComponent* component = Components(i);
        // Only a long-string ImeName property is cleared; components without one, or with another
        // kind, are left alone.
        const TPropInfo* ime = GetPropInfo(component, "ImeName");
        if (ime && ime->Kind == tkLString) SetStrProp(component, "ImeName", "");
        if (englishFonts && IsPublishedProp(component, "Font")) {
            SetPropertyByPath(component, "Font.Charset", "134");
            SetPropertyByPath(component, "Font.Name", "Tahoma");
        }
        // Compiled in only for the 9.0 edition; each glyph found is doubled at most once, since
        // AppendGreyedGlyph refuses holders that already have more than one image.
        if constexpr (Edition::Is90) {
            for (TGlyphHolder* glyph : FindGlyphs(component))
                AppendGreyedGlyph(*glyph);
        }
    }
}

void TQVForm::FormShow(TObject*) {
    // A form that cleared the flag before showing handles its texts itself, so the chain is
    // skipped.
    if (languageFlag_) ApplyLanguageChain(this, true);
}

// --- Language ----------------------------------------------------------------------------------------------

std::vector<AnsiString> TQVForm::LanguageChain(const TObject* object, bool inherited) {
    // Stops at TDLLForm and TForm, so TQVForm is the first package of every form.
    return ClassChain(object, inherited, {TDLLForm::StaticClass(), TForm::StaticClass()});
}

std::vector<AnsiString> TQVForm::ModuleLanguageChain(const TObject* object, bool inherited) {
    // TQVForm is among the stops as well, so a data module's chain never includes the form root's
    // package.
    return ClassChain(object, inherited,
                      {TQVForm::StaticClass(), TDLLForm::StaticClass(), TForm::StaticClass(),
                       TDataModule::StaticClass(), TComponent::StaticClass()});
}

void TQVForm::ApplyPackages(TComponent* object, const std::vector<AnsiString>& names, bool convert) {
    // Without a language controller there is nothing to read into, and the call does nothing.
    if (!object || !LangController) return;
    const Byte direction = QvConverter ? QvConverter->UIMode() : 0;
    // Conversion happens only when the caller asks for it, a converter with a translator exists,
    // and the user-interface mode is 1 or 2; any other mode, including 0 when there is no
    // converter, loads texts unchanged.
    convert = convert && QvConverter && QvConverter->HasTranslator() && (direction == 1 || direction == 2);
    // Assigned on every call, including to an empty handler, so a converting handler from an
    // earlier call never stays on the shared controller.
    LangController->OnLoadAttribute =
        convert ? TLoadAttributeEvent(this, &TQVForm::LoadConvertedAttribute) : TLoadAttributeEvent();
    for (const AnsiString& name : names) {
        // The package name selects the file that FileName then reports, so the existence check
        // must come after it.
        LangController->SetLangPackageName(name);
        // A class without a language file of its own keeps the texts its ancestors gave it.
        if (!FileExists(LangController->FileName())) continue;
        LangController->SetActive(true);
        LangController->ReadComponent(object);
    }
}

void TQVForm::ApplyLanguageChain(TComponent* object, bool inherited) {
    // Converts the packages' texts only after ConvertTextsOnce has run; before that they are
    // applied as written.
    ApplyPackages(object, LanguageChain(object, inherited), TextsConverted());
}

void TQVForm::ApplyModuleLanguageChain(TComponent* object, bool inherited) {
    // The data module converts its texts as it shows them.
    ApplyPackages(object, ModuleLanguageChain(object, inherited), false);
}

// Builds a throwaway document holding one "text" element with the converted attribute, so the
// reader gets the translated value while the language file's own node is left untouched.
void TQVForm::LoadConvertedAttribute(TComponent* component, pugi::xml_attribute attribute) {
    pugi::xml_document copy;
    pugi::xml_node element = copy.append_child("text");
    pugi::xml_attribute converted = element.append_attribute(attribute.name());
    converted.set_value(QvConverter->ConvertTextUI(attribute.value()).c_str());
    CreateComponentReader(component, element)->ApplyAttribute(converted);
}

// --- Code pages
// ----------------------------------------------------------------------------------------------

void TQVForm::ConvertTextsOnce() {
    // The flag is set even when there is no converter, so a later call still does nothing.
    if (textsConverted_) return;
    if (QvConverter) QvConverter->ConvertFormTexts(this, "", true);
    textsConverted_ = true;
}

int TQVForm::ShowMessageDialog(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    return QvConverter->ShowMessageDlg(text, type, buttons);
}

AnsiString TQVForm::GetSystemCodePage() const {
    // Without a converter, each code-page getter answers "936" and each mode getter answers 0.
    return QvConverter ? QvConverter->SystemCodePage() : AnsiString("936");
}

AnsiString TQVForm::GetDBCodePage() const {
    return QvConverter ? QvConverter->DBCodePage() : AnsiString("936");
}

AnsiString TQVForm::GetUICodePage() const {
    return QvConverter ? QvConverter->UICodePage() : AnsiString("936");
}

Byte TQVForm::GetDBConvertMode() const {
    return QvConverter ? QvConverter->DBMode() : 0;
}

Byte TQVForm::GetUIConvertMode() const {
    return QvConverter ? QvConverter->UIMode() : 0;
}

void TQVForm::GetTranslatedText(const AnsiString& section, const AnsiString& key, AnsiString& text,
                                bool convert, const AnsiString& defaultText) const {
    AnsiString fallback = defaultText;
    // The default is reverted through the user-interface direction before lookup, so the fallback
    // is in the same code page as the language file's texts.
    if (convert && QvConverter) fallback = QvConverter->RevertTextUI(fallback);
    // Without a controller, messages come from the client design type.
    const TDesignType designType = LangController ? LangController->DesignType() : dtClient;
    GetLanguageMessage(designType, section, key, text, fallback);
}

// --- Glyphs
// ----------------------------------------------------------------------------------------------------

void TQVForm::RegisterGlyphFinder(TGlyphFinder finder) {
    // Finders are kept in registration order and called in that order by FindGlyphs.
    std::lock_guard lock(Finders().mutex);
    Finders().finders.push_back(std::move(finder));
}

std::vector<TGlyphHolder*> TQVForm::FindGlyphs(TComponent* component) {
    std::vector<TGlyphHolder*> glyphs;
    if (auto* bitBtn = dynamic_cast<TBitBtn*>(component)) glyphs.push_back(bitBtn);
    if (auto* speedButton = dynamic_cast<TSpeedButton*>(component)) glyphs.push_back(speedButton);
    // The list is copied under the lock and the finders are called without it, so a finder that
    // registers another finder does not block on the non-recursive mutex.
    std::vector<TGlyphFinder> finders;
    {
        std::lock_guard lock(Finders().mutex);
        finders = Finders().finders;
    }
    for (const TGlyphFinder& finder : finders)
        finder(component, glyphs);
    return glyphs;
}

void MakeGreyedGlyph(const TBitmap& source, TColor transparentColor, TBitmap& result) {
    const int w = source.Width();
    const int h = source.Height();
    // Coordinates are clamped, so a neighbour outside the image reads as the edge pixel itself,
    // which is never transparent here (transparent pixels are skipped). The image's border
    // therefore never counts as a transparent neighbour.
    const Integer transparent = ColorToRGB(transparentColor);
    auto isTransparent = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return ColorToRGB(source.Pixel(x, y)) == transparent;
    };
    // The marks as a monochrome mask: black where marked, white elsewhere.
    TBitmap mask;
    mask.SetSize(w, h);
    mask.SetMonochrome(true);
    mask.Canvas()->Brush()->SetColor(clWhite);
    mask.Canvas()->FillRect(Rect(0, 0, w, h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (isTransparent(x, y)) continue;
            const Integer rgb = ColorToRGB(source.Pixel(x, y));
            // Channel sums range from 0 to 765. Grey (100,100,100) sums to 300 and is marked.
            // Light grey (200,200,200) sums to 600 and is marked only when it touches a
            // transparent pixel.
            const int sum = GetRValue(rgb) + GetGValue(rgb) + GetBValue(rgb);
            const bool marked = sum < 384 || isTransparent(x, y - 1) || isTransparent(x, y + 1) ||
                                isTransparent(x - 1, y) || isTransparent(x + 1, y);
            if (marked) mask.SetPixel(x, y, clBlack);
        }
    }
    result.SetMonochrome(false);
    result.SetSize(w, h);
    TCanvas* canvas = result.Canvas();
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(Rect(0, 0, w, h));
    // Marked (black) mask pixels become all ones, so the raster operation paints the brush there and
    // keeps the destination elsewhere.
    canvas->SetTextColor(clWhite);
    canvas->SetBkColor(clBlack);
    canvas->Brush()->SetColor(clBtnHighlight);
    // The highlight is drawn first at a one-pixel offset, then the shadow in place over it, so the
    // shadow wins wherever the two overlap.
    BitBlt(canvas, 1, 1, w, h, mask.Canvas(), 0, 0, ROP_DSPDxax);
    canvas->Brush()->SetColor(clBtnShadow);
    BitBlt(canvas, 0, 0, w, h, mask.Canvas(), 0, 0, ROP_DSPDxax);
}

bool AppendGreyedGlyph(TGlyphHolder& holder) {
    TBitmap* glyph = holder.Glyph();
    // Refuses a missing or empty glyph and any holder whose NumGlyphs is not 1, so running
    // FormCreate again does not double an image twice.
    if (!glyph || glyph->Empty() || holder.NumGlyphs() != 1) return false;
    const int w = glyph->Width();
    const int h = glyph->Height();
    const TColor transparent = glyph->TransparentColor();
    TBitmap greyed;
    MakeGreyedGlyph(*glyph, transparent, greyed);

    TBitmap doubled;
    doubled.SetSize(2 * w, h);
    TCanvas* canvas = doubled.Canvas();
    // Both halves lie on the glyph's transparent colour, so the greyed half shows through wherever
    // it was not painted.
    canvas->Brush()->SetColor(transparent);
    canvas->FillRect(Rect(0, 0, 2 * w, h));
    canvas->DrawBitmap(Rect(0, 0, w, h), *glyph, Rect(0, 0, w, h), false);
    canvas->DrawBitmap(Rect(w, 0, 2 * w, h), greyed, Rect(0, 0, w, h), false);
    // The original's transparency mode, and for tmFixed its colour, carry over so the doubled
    // bitmap is drawn with the same see-through colour.
    doubled.SetTransparentMode(glyph->TransparentMode());
    if (glyph->TransparentMode() == tmFixed) doubled.SetTransparentColor(transparent);
    holder.SetGlyph(&doubled);
    holder.SetNumGlyphs(2);
    return true;
}
