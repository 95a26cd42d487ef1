/*
 * Converts texts between code pages 936 and 950 for a form's controls and for UI and database
 * values, through a TTranslator that exists only while the UI mode is nonzero. Settings come from
 * a process-wide reader when one is installed, and otherwise from the server or client INI by
 * design type. The reader, the library name and the per-class text steps share one mutex-guarded
 * global. ConvertFormTexts walks a form's components, reading string properties before writing,
 * converting lists, fonts, status bars and menus, then running the registered steps. Converted
 * components are kept in a set with free notifications, so each is converted once and dropped when
 * destroyed.
 */
#include "runtime/CodeConverter.h"

#include <mutex>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/PropAccess.h"
#include "platform/ui/Application.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/Menus.h"
#include "runtime/LibStrs.h"
#include "runtime/TranslatorU.h"
#include "runtime/TrivaneINI.h"

// DesignType is published with dtClient as its stored default, and setting it reloads the
// settings.
ZTRQ_PUBLISHED(TCodeConverter) {
    c.Property("DesignType", &TCodeConverter::DesignType, &TCodeConverter::SetDesignType).Default(dtClient);
}

namespace {

// Shared by every converter. The mutex guards all three fields, and each user copies what it needs
// out under the lock.
struct ConverterGlobals {
    std::mutex mutex;
    TCodeConverter::TSettingsReader reader;
    AnsiString libraryName = TTranslator::DefaultLibraryName;
    std::vector<std::pair<TClass, TCodeConverter::TComponentTextStep>> steps;
};

ConverterGlobals& Globals() {
    static ConverterGlobals globals;
    return globals;
}

// The INI's display mode becomes the UI mode, and its convert mode becomes the DB mode.
template <class Reader>
TCodeConverterSettings SettingsOf(const Reader& ini) {
    TCodeConverterSettings s;
    s.SysCodePage = ini.SysCodePage();
    s.UICodePage = ini.UICodePage();
    s.DBCodePage = ini.DBCodePage();
    s.UIMode = ini.DisplayMode();
    s.DBMode = ini.ConvertMode();
    return s;
}

TCodeConverterSettings ReadSettings(TDesignType type) {
    TCodeConverter::TSettingsReader reader;
    {
        std::lock_guard lock(Globals().mutex);
        reader = Globals().reader;
    }
    // An installed reader wins over both INI files. It is copied under the lock and called outside
    // it, so it may itself replace the reader.
    if (reader) return reader(type);
    if (type == dtServer) return SettingsOf(TTrivaneIniS());
    return SettingsOf(TTrivaneIniC());
}

// The code pages a direction converts from and to.
void DirectionCodePages(int direction, int& from, int& to) {
    // Direction 1 goes from 950 to 936; any other value, which in practice is 2, goes from 936 to
    // 950.
    from = direction == 1 ? 950 : 936;
    to = direction == 1 ? 936 : 950;
}

}  // namespace

// --- Creation and configuration ------------------------------------------------------------------------

TCodeConverter::TCodeConverter(TComponent* owner) : TComponent(owner) {
    // Settings are read for the design type the member starts with; a later SetDesignType reads
    // them again.
    Configure(ReadSettings(designType_));
}

TCodeConverter::~TCodeConverter() = default;

void TCodeConverter::SetDesignType(TDesignType type) {
    // Setting the same type again does no reload.
    if (type == designType_) return;
    designType_ = type;
    ReloadSettings();
}

void TCodeConverter::ReloadSettings() {
    Configure(ReadSettings(designType_));
}

void TCodeConverter::Configure(const TCodeConverterSettings& settings) {
    std::unique_ptr<TTranslator> translator;
    if (settings.UIMode != 0) {
        AnsiString library;
        {
            std::lock_guard lock(Globals().mutex);
            library = Globals().libraryName;
        }
        // The translator is built before any member changes, so a constructor that throws leaves
        // the old settings and translator in place. With UI mode 0 there is no translator, and
        // every conversion, database ones too, returns its input.
        translator = std::make_unique<TTranslator>(library);
    }
    settings_ = settings;
    translator_ = std::move(translator);
}

TCodeConverter::TSettingsReader TCodeConverter::SetSettingsReader(TSettingsReader reader) {
    std::lock_guard lock(Globals().mutex);
    // Returns the previous reader so a caller can restore it. Converters already made keep their
    // settings until ReloadSettings.
    return std::exchange(Globals().reader, std::move(reader));
}

AnsiString TCodeConverter::SetLanguageLibraryName(const AnsiString& name) {
    std::lock_guard lock(Globals().mutex);
    // Only translators made after this call use the new name.
    return std::exchange(Globals().libraryName, name);
}

void TCodeConverter::RegisterComponentTextConverter(TClass cls, TComponentTextStep step) {
    std::lock_guard lock(Globals().mutex);
    // Steps are appended, never replaced. Every step whose class the component inherits from runs,
    // in registration order.
    Globals().steps.emplace_back(cls, std::move(step));
}

// --- Texts and values -------------------------------------------------------------------------------------

int TCodeConverter::ReverseDirection(int direction) {
    // Directions other than 1 and 2, 0 among them, map to themselves, so reverting a mode of 0
    // converts nothing.
    if (direction == 1) return 2;
    if (direction == 2) return 1;
    return direction;
}

AnsiString TCodeConverter::ConvertText(int direction, const AnsiString& text) const {
    // An unknown direction, a missing translator and empty text all return the text unchanged.
    if (!translator_ || (direction != 1 && direction != 2) || text.empty()) return text;
    return translator_->ConvertText(direction, text);
}

Variant TCodeConverter::ConvertVariant(int direction, const Variant& value) const {
    // Deref reads through a by-reference variant, and empty and null values come back as they are.
    Variant result = value.Deref();
    if ((direction != 1 && direction != 2) || !translator_ || result.IsEmpty() || result.IsNull())
        return result;
    // Arrays are converted element by element, recursing into nested arrays, inside the copy held
    // by result.
    if (result.IsArray()) {
        const int count = VarArrayElementCount(result);
        for (int i = 0; i < count; ++i) {
            Variant& element = VarArrayElementAt(result, i);
            element = ConvertVariant(direction, element);
        }
        return result;
    }
    const int type = result.VType() & varTypeMask;
    if (type == varString) return Variant(ConvertText(direction, result.AsString()));
    if (type == varOleStr) {
        // Wide text goes through the source code page and comes back from the target one.
        int from = 0;
        int to = 0;
        DirectionCodePages(direction, from, to);
        // For direction 1, a wide text is narrowed with code page 950, converted, and widened
        // again with 936.
        const AnsiString converted = ConvertText(direction, WideToAnsiCP(result.AsWideString(), from));
        return Variant(AnsiToWideCP(converted, to));
    }
    // Numbers, dates, booleans and objects carry no text: converting them would turn them into texts.
    return result;
}

Variant TCodeConverter::RevertVariantDB(const Variant& value) const {
    try {
        // Reverting uses the opposite of the DB mode, so a mode of 1 reverts with direction 2.
        return ConvertVariant(ReverseDirection(DBMode()), value);
    } catch (...) {
        // Reverting is best effort by contract: the caller keeps the value as it was typed.
        return value.Deref();
    }
}

Variant TCodeConverter::RevertVariantUI(const Variant& value) const {
    try {
        return ConvertVariant(ReverseDirection(UIMode()), value);
    } catch (...) {
        // As above: reverting never raises.
        return value.Deref();
    }
}

// --- Fonts and captions
// ---------------------------------------------------------------------------------------

void TCodeConverter::SetDirectionFont(int direction, TFont* font) {
    if (!font) return;
    // Directions 2 and 3 take the Big5 charset; every other value, 0 and 1 included, takes GB2312.
    font->SetName("SimSun");
    font->SetCharset(direction == 2 || direction == 3 ? CHINESEBIG5_CHARSET : GB2312_CHARSET);
}

void TCodeConverter::ConvertFormCaption(TCustomForm* form) const {
    // The caption is converted only on a system whose code page is 950, and always with direction
    // 2.
    if (!form || SystemCodePage() != "950") return;
    form->SetCaption(ConvertText(2, form->Caption()));
}

void TCodeConverter::ConvertCaption(TComponent* component, int direction) const {
    const TPropInfo* info = GetPropInfo(component, "Caption");
    // Only a long-string Caption is touched; components without one are left alone.
    if (!info || info->Kind != tkLString) return;
    SetStrProp(component, "Caption", ConvertText(direction, GetStrProp(component, "Caption")));
}

// --- Components
// ---------------------------------------------------------------------------------------------------

std::vector<std::pair<const char*, AnsiString>> TCodeConverter::ReadStringProps(TComponent* component) {
    static const char* const names[] = {"Caption", "Hint", "ButtonHint", "Text"};
    // A data-aware control's text is its field's value, not a text of the form: writing it would change
    // the record (a combo box puts its record into edit as its text changes).
    const bool dataAware = IsPublishedProp(component, "DataField");
    std::vector<std::pair<const char*, AnsiString>> texts;
    for (const char* name : names) {
        if (dataAware && std::string_view(name) == "Text") continue;
        const TPropInfo* info = GetPropInfo(component, name);
        // Only writable long-string properties are kept, so the later writes never target a
        // read-only property.
        if (info && info->Kind == tkLString && info->SetValue)
            texts.emplace_back(name, GetStrProp(component, name));
    }
    return texts;
}

void TCodeConverter::ConvertStringProps(TComponent* component,
                                        const std::vector<std::pair<const char*, AnsiString>>& originals,
                                        int direction) const {
    for (const auto& [name, original] : originals) {
        // A property that an earlier write already changed shares its value with it: converting it again
        // would garble it.
        if (GetStrProp(component, name) != original) continue;
        const AnsiString converted = ConvertText(direction, original);
        // Unchanged texts are not written back, so setters run only for real changes.
        if (converted != original) SetStrProp(component, name, converted);
    }
}

void TCodeConverter::ConvertStringsProp(TComponent* component, const char* name, int direction) const {
    TStrings* strings = GetStringsProp(component, name);
    if (!strings || strings->Count() == 0) return;
    auto* list = dynamic_cast<TCustomListControl*>(component);
    const int itemIndex = list ? list->ItemIndex() : -1;
    // BeginUpdate is paired with EndUpdate on both the normal path and the throwing path.
    strings->BeginUpdate();
    try {
        for (int i = 0; i < strings->Count(); ++i) {
            const AnsiString converted = ConvertText(direction, strings->Strings(i));
            if (converted != strings->Strings(i)) strings->SetStrings(i, converted);
        }
    } catch (...) {
        strings->EndUpdate();
        throw;
    }
    strings->EndUpdate();
    // Replacing item strings can move the selection. The old index, -1 included, is put back when
    // it still lies below the item count.
    if (list && list->ItemIndex() != itemIndex && itemIndex < list->Items()->Count())
        list->SetItemIndex(itemIndex);
}

void TCodeConverter::MakeOwnerDrawn(TComponent* component) const {
    if (auto* combo = dynamic_cast<TCustomComboBox*>(component)) {
        const int itemIndex = combo->ItemIndex();
        // The checks run in order. A csDropDown box becomes csOwnerDrawVariable, which the second
        // check no longer matches, and csDropDownList becomes csOwnerDrawFixed.
        if (combo->Style() == csDropDown) combo->SetStyle(csOwnerDrawVariable);
        if (combo->Style() == csDropDownList) combo->SetStyle(csOwnerDrawFixed);
        // A style change may lose the selection, so the old index is set again when it differs.
        if (combo->ItemIndex() != itemIndex) combo->SetItemIndex(itemIndex);
    } else if (auto* listBox = dynamic_cast<TCustomListBox*>(component)) {
        const int itemIndex = listBox->ItemIndex();
        if (listBox->Style() == lbStandard) listBox->SetStyle(lbOwnerDrawFixed);
        if (listBox->ItemIndex() != itemIndex) listBox->SetItemIndex(itemIndex);
    }
}

void TCodeConverter::ConvertComponent(TComponent* component, int direction, bool ownerDraw) {
    if (!component) return;
    // The texts are read before anything is written, so that a text which follows another (a memo's
    // Text its Lines, a control's Text its Caption) is seen to have changed and is left alone.
    const auto originals = ReadStringProps(component);
    // Lists and lines are converted before the single texts. A Text that follows Lines has then
    // already changed, and the comparison with its original skips it.
    ConvertStringsProp(component, "Items", direction);
    ConvertStringsProp(component, "Lines", direction);
    ConvertStringProps(component, originals, direction);
    for (const char* fontName : {"Font", "TitleFont"}) {
        if (auto* font = dynamic_cast<TFont*>(GetObjectProp(component, fontName)))
            SetDirectionFont(direction, font);
    }
    if (auto* statusBar = dynamic_cast<TStatusBar*>(component)) {
        for (int i = 0; i < statusBar->Panels()->Count(); ++i) {
            TStatusPanel* panel = statusBar->Panels()->Items(i);
            panel->SetText(ConvertText(direction, panel->Text()));
        }
        statusBar->SetSimpleText(ConvertText(direction, statusBar->SimpleText()));
    }
    if (ownerDraw) MakeOwnerDrawn(component);

    std::vector<TComponentTextStep> steps;
    {
        std::lock_guard lock(Globals().mutex);
        for (const auto& [cls, step] : Globals().steps) {
            if (component->InheritsFrom(cls)) steps.push_back(step);
        }
    }
    for (const TComponentTextStep& step : steps)
        step(*this, component, direction, ownerDraw);
}

void TCodeConverter::ConvertMenuItem(TMenuItem* item, int direction, TComponent* root) {
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* child = item->Items(i);
        // Items the form owns are converted with the other components of the form.
        if (child->Owner() != root && !converted_.count(child)) {
            ConvertComponent(child, direction, false);
            MarkConverted(child);
        }
        ConvertMenuItem(child, direction, root);
    }
}

bool TCodeConverter::MatchesNameList(const TComponent* component) const {
    const AnsiString name = UpperCase(component->Name());
    // A component with no name never matches.
    if (name.empty()) return false;
    for (int i = 0; i < nameList_.Count(); ++i) {
        const AnsiString& entry = nameList_.Strings(i);
        // Only the first field of an entry, up to the separator, is compared, ignoring case. An
        // entry without a separator is compared whole.
        const AnsiString first = entry.substr(0, entry.find(NameListFieldSeparator));
        if (UpperCase(first) == name) return true;
    }
    return false;
}

void TCodeConverter::MarkConverted(TComponent* component) {
    // FreeNotification is requested only on first insertion. Notification then erases the pointer
    // on removal, so the set does not keep a freed component.
    if (converted_.insert(component).second) component->FreeNotification(this);
}

void TCodeConverter::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove) converted_.erase(component);
}

void TCodeConverter::ConvertFormTexts(TComponent* form, const AnsiString& filter, bool ownerDraw) {
    if (!form || !translator_) return;
    // A non-empty filter selects name-list mode. Components matching the name list are converted
    // on every call, and none are marked.
    const bool filtered = !filter.empty();
    const int direction = UIMode();
    auto* customForm = dynamic_cast<TCustomForm*>(form);

    // The form-level texts and the screen fonts are converted once per form, and only outside
    // name-list mode.
    if (!filtered && !converted_.count(form)) {
        if (customForm) {
            ConvertFormCaption(customForm);
            customForm->SetHint(ConvertText(direction, customForm->Hint()));
        }
        // The screen's own fonts show the texts of every form: they take the UI mode's face and set.
        for (TFont* font : {Screen->IconFont(), Screen->HintFont(), Screen->MenuFont()})
            SetDirectionFont(direction, font);
        // The hint window takes the converted font when it is made again.
        Application->SetShowHint(!Application->ShowHint());
        // Toggling twice leaves ShowHint as it was.
        Application->SetShowHint(!Application->ShowHint());
        MarkConverted(form);
    }
    if (direction == 0) return;

    std::vector<TComponent*> components;
    // The component list is taken before any conversion, so components added by a step during the
    // walk are not visited.
    for (int i = 0; i < form->ComponentCount(); ++i)
        components.push_back(form->Components(i));
    for (TComponent* component : components) {
        // The converter itself may be one of the form's components, and it is skipped.
        if (component == this) continue;
        if (filtered) {
            if (!MatchesNameList(component)) continue;
            // ParentFont is cleared so that the control keeps the font converted for it rather
            // than its parent's.
            if (IsPublishedProp(component, "ParentFont")) SetOrdProp(component, "ParentFont", 0);
        } else if (converted_.count(component)) {
            continue;
        }
        ConvertComponent(component, direction, ownerDraw);
        if (!filtered) MarkConverted(component);
    }
    for (TComponent* component : components) {
        if (auto* menu = dynamic_cast<TMenu*>(component)) {
            // Menu items are walked only outside name-list mode.
            if (!filtered) ConvertMenuItem(menu->Items(), direction, form);
        }
    }
}

void TCodeConverter::ConvertFormWithList(TComponent* form, const Variant& names, bool ownerDraw) {
    nameList_.Clear();
    // An element that is itself an array becomes one entry with its fields joined by the
    // separator; any other element becomes a one-field entry. For example,
    // {{"Edit1","x"},"Label1"} gives two entries.
    const Variant& list = names.Deref();
    if (list.IsArray()) {
        const int count = VarArrayElementCount(list);
        for (int i = 0; i < count; ++i) {
            const Variant& element = VarArrayElementAt(list, i).Deref();
            if (element.IsArray()) {
                AnsiString entry;
                const int fields = VarArrayElementCount(element);
                for (int f = 0; f < fields; ++f) {
                    if (f > 0) entry += NameListFieldSeparator;
                    entry += VarToStr(VarArrayElementAt(element, f));
                }
                nameList_.Add(entry);
            } else {
                nameList_.Add(VarToStr(element));
            }
        }
    } else if (!list.IsEmpty() && !list.IsNull()) {
        nameList_.Add(VarToStr(list));
    }
    nameText_ = nameList_.Text();
    // Any non-empty filter selects name-list mode; ConvertFormTexts never reads the text "DO"
    // itself.
    ConvertFormTexts(form, "DO", ownerDraw);
}

// --- Message dialog
// -----------------------------------------------------------------------------------------------

int TCodeConverter::ShowMessageDlg(const AnsiString& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    AnsiString message = text;
    // Trailing spaces are added when either the UI or the system code page is 936.
    if (UICodePage() == "936" || SystemCodePage() == "936") message += "      ";
    std::unique_ptr<TMessageForm> dialog(CreateMessageDialog(message, type, buttons));
    if (auto* ownerForm = dynamic_cast<TCustomForm*>(Owner())) {
        // A minimized owner is restored before the dialog shows, and the dialog takes the owner's
        // caption.
        if (ownerForm->WindowState() == wsMinimized) ownerForm->SetWindowState(wsNormal);
        dialog->SetCaption(ownerForm->Caption());
    }
    // The dialog font takes the face and charset of the UI mode's direction.
    SetDirectionFont(UIMode(), dialog->Font());
    return dialog->ShowModal();
}
