/*
 * Implements the cell property model: fonts and brushes that carry a set flag and pass their
 * change notices to a TCellChanged callback, pick-list lines split into display and value parts,
 * an embedded control whose setters ignore calls meant for other control types, and a property
 * record that creates those objects on demand. A TCellProperties hands its own callback to every
 * font, brush and control it creates, so an edit to any of them reaches the same listener. The
 * Assign methods copy into newly built objects rather than sharing them, so each record owns
 * independent copies.
 */
#include "controls/CellProps.h"

#include "platform/classes/ClassBuilder.h"

// Registers both classes with no published properties.
ZTRQ_PUBLISHED(TMyFont) {}
ZTRQ_PUBLISHED(TMyBrush) {}

namespace {
// Wraps a plain callback as a font or brush OnChange handler; an empty callback gives an empty
// handler, so no closure that calls nothing is installed.
TNotifyEvent Notifier(const TCellChanged& changed) {
    if (!changed) return TNotifyEvent();
    return TNotifyEvent::Closure([changed](TObject*) { changed(); });
}
}  // namespace

// --- Fonts and brushes ---------------------------------------------------------------------------------

TMyFont::TMyFont(TCellChanged changed) : changed_(std::move(changed)) {
    // The handler is built from the member, not from the parameter, which is empty after the move.
    OnChange = Notifier(changed_);
}

void TMyFont::Assign(TPersistent* source) {
    inherited::Assign(source);
    auto* mine = dynamic_cast<TMyFont*>(source);
    // A plain TFont source counts as an explicit setting and turns the flag on; another TMyFont
    // passes on its own flag.
    isSet_ = mine ? mine->isSet_ : true;
}

TMyBrush::TMyBrush(TCellChanged changed) : changed_(std::move(changed)) {
    OnChange = Notifier(changed_);
}

void TMyBrush::Assign(TPersistent* source) {
    inherited::Assign(source);
    auto* mine = dynamic_cast<TMyBrush*>(source);
    // Same rule as the font: a TMyBrush source keeps its flag, and any other brush sets it.
    isSet_ = mine ? mine->isSet_ : true;
}

// --- Pick-list items -------------------------------------------------------------------------------------

TGridStrings::TGridStrings() {
    // Any change of the lines marks the list modified; only SetModified clears the flag.
    OnChange = [this](TStrings&) { modified_ = true; };
}

void TGridStrings::Assign(const TStrings& source) {
    // Self-assignment returns early, so the lines are not cleared and then refilled from
    // themselves.
    if (&source == this) return;
    TStringList::Assign(source);
    if (auto* other = dynamic_cast<const TGridStrings*>(&source)) {
        listOnly_ = other->listOnly_;
        dropDownRows_ = other->dropDownRows_;
        separator_ = other->separator_;
    } else {
        // From a plain list the switch goes off and the rows return to 8, while the separator
        // keeps its current value.
        listOnly_ = false;
        dropDownRows_ = 8;
    }
    // Assign marks the list modified even when the lines come out unchanged.
    modified_ = true;
}

AnsiString TGridStrings::DisplayOf(int index) const {
    const AnsiString& s = Strings(index);
    // An empty separator never splits, so the whole line is both the display part and the value.
    std::size_t p = separator_.empty() ? AnsiString::npos : s.find(separator_);
    // With the tab separator, "Red\t1" gives "Red"; a line without the separator is returned
    // whole.
    return p == AnsiString::npos ? s : s.substr(0, p);
}

AnsiString TGridStrings::ValueOf(int index) const {
    const AnsiString& s = Strings(index);
    std::size_t p = separator_.empty() ? AnsiString::npos : s.find(separator_);
    // "Red\t1" gives "1"; skipping separator_.size() characters lets a multi-character separator
    // work, and a line without it is returned whole.
    return p == AnsiString::npos ? s : s.substr(p + separator_.size());
}

// --- Embedded control --------------------------------------------------------------------------------------

TControlInfo::TControlInfo(TCellChanged changed)
    : items_(std::make_unique<TGridStrings>()), onChange_(std::move(changed)) {}

TControlInfo::~TControlInfo() = default;

void TControlInfo::Signal() {
    // The flag is raised before the callback, so a listener that reads Changed() sees it set.
    changed_ = true;
    if (onChange_) onChange_();
}

void TControlInfo::SetType(Byte type) {
    // Setting the current type again clears nothing and does not signal.
    if (type == type_) return;
    type_ = type;
    if (type != ct_TextButton) buttonText_.clear();
    if (type != ct_CheckBox) {
        checked_.clear();
        unchecked_.clear();
    }
    // Items are replaced whenever the new type is not a pick list, and also when switching to a
    // pick list that still holds lines, so a pick list starts with no items; an empty list already
    // in place is kept.
    if (type != ct_PickList || items_->Count() > 0) {
        items_ = std::make_unique<TGridStrings>();
    }
    Signal();
}

void TControlInfo::SetButtonText(const AnsiString& value) {
    // Ignored unless the control is a text button; an equal value does not signal.
    if (type_ != ct_TextButton || value == buttonText_) return;
    buttonText_ = value;
    Signal();
}

void TControlInfo::SetCheckValues(const AnsiString& text) {
    // "Yes;No" gives "Yes" and "No"; only the first ";" splits, so "a;b;c" gives "a" and "b;c",
    // and text without ";" clears both values.
    std::size_t p = text.find(';');
    if (p == AnsiString::npos) {
        SetCheckValues(AnsiString(), AnsiString());
    } else {
        SetCheckValues(text.substr(0, p), text.substr(p + 1));
    }
}

void TControlInfo::SetCheckValues(const AnsiString& checked, const AnsiString& unchecked) {
    // Only check boxes take the values; when both equal the current ones nothing changes and no
    // signal is sent.
    if (type_ != ct_CheckBox || (checked == checked_ && unchecked == unchecked_)) return;
    checked_ = checked;
    unchecked_ = unchecked;
    Signal();
}

void TControlInfo::SetItems(const TStrings& items) {
    if (type_ != ct_PickList) return;
    // Equal text skips the copy unless the source is a TGridStrings whose list-only switch
    // differs; a plain list with the same text returns without touching the switch, rows or
    // separator.
    if (items.Text() == items_->Text()) {
        if (auto* g = dynamic_cast<const TGridStrings*>(&items); !g || g->ListOnly() == items_->ListOnly())
            return;
    }
    // Copies the lines, and from a TGridStrings also its switch, rows and separator.
    items_->Assign(items);
    Signal();
}

void TControlInfo::SetListOnly(bool value) {
    // The switch lives in the items, so both the comparison and the change go through them.
    if (type_ != ct_PickList || value == items_->ListOnly()) return;
    items_->SetListOnly(value);
    Signal();
}

void TControlInfo::Assign(const TControlInfo* source) {
    if (source == this) return;
    // A null source drops back to no control through SetType, which clears every type-specific
    // field and signals only if the type actually changes.
    if (!source) {
        SetType(ct_None);
        return;
    }
    // Fields are copied directly rather than through the setters, which would drop values that do
    // not fit the current type; one Signal follows even when nothing differed.
    type_ = source->type_;
    buttonText_ = source->buttonText_;
    checked_ = source->checked_;
    unchecked_ = source->unchecked_;
    items_->Assign(*source->items_);
    Signal();
}

// --- Property record
// -----------------------------------------------------------------------------------------

TCellProperties::TCellProperties(TCellChanged changed) : changed_(std::move(changed)) {}

TCellProperties::~TCellProperties() = default;

// Builds a new TMyBrush wired to the record's callback, copies the brush values, then decides the
// flag: with setFlag false it stays off, and with true it takes a TMyBrush source's flag or turns
// on for a plain brush. The new object replaces whatever the slot held.
TMyBrush* TCellProperties::MakeBrush(std::unique_ptr<TMyBrush>& slot, const TBrush& from, bool setFlag) {
    auto b = std::make_unique<TMyBrush>(changed_);
    // The base Assign is called so the TMyBrush override does not set the flag before SetIsSet
    // decides it.
    b->TBrush::Assign(const_cast<TBrush*>(&from));
    auto* mine = dynamic_cast<const TMyBrush*>(&from);
    b->SetIsSet(setFlag && (mine ? mine->IsSet() : true));
    slot = std::move(b);
    return slot.get();
}

// Same construction and flag rule as MakeBrush, for fonts.
TMyFont* TCellProperties::MakeFont(std::unique_ptr<TMyFont>& slot, const TFont& from, bool setFlag) {
    auto f = std::make_unique<TMyFont>(changed_);
    f->TFont::Assign(const_cast<TFont*>(&from));
    auto* mine = dynamic_cast<const TMyFont*>(&from);
    f->SetIsSet(setFlag && (mine ? mine->IsSet() : true));
    slot = std::move(f);
    return slot.get();
}

TMyBrush* TCellProperties::NeedBrush(const TBrush& d) {
    // A missing brush is made from the default with the flag off, so IsSet() later tells a default
    // copy from an explicit setting.
    return brush_ ? brush_.get() : MakeBrush(brush_, d, false);
}
TMyBrush* TCellProperties::NeedSelBrush(const TBrush& d) {
    return selBrush_ ? selBrush_.get() : MakeBrush(selBrush_, d, false);
}
TMyFont* TCellProperties::NeedFont(const TFont& d) {
    return font_ ? font_.get() : MakeFont(font_, d, false);
}
TMyFont* TCellProperties::NeedSelFont(const TFont& d) {
    return selFont_ ? selFont_.get() : MakeFont(selFont_, d, false);
}

// The new control gets the record's callback, and copying the default signals once through it.
TControlInfo* TCellProperties::NeedControl(const TControlInfo& d) {
    if (!control_) {
        control_ = std::make_unique<TControlInfo>(changed_);
        control_->Assign(&d);
    }
    return control_.get();
}

void TCellProperties::Assign(const TCellProperties* source) {
    if (source == this) return;
    if (!source) {
        // A null source returns every field to exactly the values IsEmpty tests for.
        EditState = es_Inherit;
        EditMask.clear();
        Wordwrap = ww_default;
        Alignment = TMyAlign::alDefault;
        brush_.reset();
        selBrush_.reset();
        font_.reset();
        selFont_.reset();
        control_.reset();
        return;
    }
    EditState = source->EditState;
    EditMask = source->EditMask;
    Wordwrap = source->Wordwrap;
    Alignment = source->Alignment;
    // Copies keep the source's set flags (setFlag true), and an object missing in the source
    // removes the local one.
    auto copyBrush = [this](std::unique_ptr<TMyBrush>& slot, const TMyBrush* from) {
        if (from) {
            MakeBrush(slot, *from, true);
        } else {
            slot.reset();
        }
    };
    auto copyFont = [this](std::unique_ptr<TMyFont>& slot, const TMyFont* from) {
        if (from) {
            MakeFont(slot, *from, true);
        } else {
            slot.reset();
        }
    };
    copyBrush(brush_, source->Brush());
    copyBrush(selBrush_, source->SelBrush());
    copyFont(font_, source->Font());
    copyFont(selFont_, source->SelFont());
    if (source->Control()) {
        // A new control is built instead of assigning into the existing one, and it is wired to
        // this record's callback.
        control_ = std::make_unique<TControlInfo>(changed_);
        control_->Assign(source->Control());
    } else {
        control_.reset();
    }
}

bool TCellProperties::IsEmpty() const {
    // True for a record just constructed and for one reset by Assign(nullptr).
    return EditState == es_Inherit && EditMask.empty() && Wordwrap == ww_default &&
           Alignment == TMyAlign::alDefault && !brush_ && !selBrush_ && !font_ && !selFont_ && !control_;
}
