/*
 * Implements TField's published properties, structure setters, value access and text conversion,
 * and the TFields list the dataset keeps. Setters that change structure call the dataset's
 * CheckInactive first, so they raise while it is open; display setters instead send deLayoutChange
 * through DataEvent. Reads and writes go to the dataset's GetFieldValue and SetFieldValue, except
 * while OnValidate runs, when Value returns the value being validated. The typed readers give a
 * zero value for null or empty, and turn EVariantError into EConvertError naming the field.
 */
#include "platform/data/Fields.h"

#include <algorithm>

#include "platform/base/DateUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/DataSet.h"

// The Default values match the member initialisers in the header; Index is marked not stored
// because it is the field's position in the list.
ZTRQ_PUBLISHED(TField) {
    c.Property("FieldName", &TField::FieldName, &TField::SetFieldName);
    c.Property("DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
    c.Property("DisplayWidth", &TField::DisplayWidth, &TField::SetDisplayWidth);
    c.Property("EditMask", &TField::EditMask, &TField::SetEditMask);
    c.Property("FieldKind", &TField::FieldKind, &TField::SetFieldKind).Default(fkData);
    c.Property("Index", &TField::Index, &TField::SetIndex).Stored(false);
    c.Property("Origin", &TField::Origin, &TField::SetOrigin);
    c.Property("ProviderFlags", &TField::ProviderFlags, &TField::SetProviderFlags);
    c.Property("ReadOnly", &TField::ReadOnly, &TField::SetReadOnly).Default(false);
    c.Property("Required", &TField::Required, &TField::SetRequired).Default(false);
    c.Property("Size", &TField::Size, &TField::SetSize).Default(0);
    c.Property("Visible", &TField::Visible, &TField::SetVisible).Default(true);
    c.Event("OnChange", &TField::OnChange);
    c.Event("OnGetText", &TField::OnGetText);
    c.Event("OnSetText", &TField::OnSetText);
    c.Event("OnValidate", &TField::OnValidate);
}

TField::TField(TComponent* owner) : TComponent(owner) {}

// Leaving the dataset's list here keeps it from holding a pointer to a destroyed field.
TField::~TField() {
    if (dataSet_) dataSet_->RemoveField(this);
}

// Both the old and the new dataset must be inactive, and the duplicate-name check runs before
// anything changes, so a call that raises leaves the field where it was.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet == dataSet_) return;
    if (dataSet_) dataSet_->CheckInactive();
    if (dataSet) {
        dataSet->CheckInactive();
        // An unnamed field skips the duplicate check.
        if (!fieldName_.empty() && dataSet->FindField(fieldName_))
            DatabaseError("Duplicate field name '" + fieldName_ + "'", dataSet);
    }
    if (dataSet_) dataSet_->RemoveField(this);
    dataSet_ = nullptr;
    if (dataSet) dataSet->AddField(this);
}

void TField::SetFieldName(const AnsiString& name) {
    // FindField matches case-insensitively, so renaming "Name" to "NAME" finds this field itself;
    // the other != this test lets that rename through.
    if (name == fieldName_) return;
    if (dataSet_) {
        dataSet_->CheckInactive();
        TField* other = dataSet_->FindField(name);
        if (other && other != this) DatabaseError("Duplicate field name '" + name + "'", dataSet_);
    }
    fieldName_ = name;
}

void TField::SetFieldKind(TFieldKind kind) {
    if (kind == fieldKind_) return;
    if (dataSet_) dataSet_->CheckInactive();
    fieldKind_ = kind;
}

void TField::SetSize(int size) {
    if (dataSet_) dataSet_->CheckInactive();
    // Zero is allowed; the check comes after CheckInactive, so an open dataset raises first.
    if (size < 0) DatabaseError("Invalid field size");
    size_ = size;
}

int TField::DataSize() const {
    return 0;
}

int TField::Index() const {
    // -1 while the field belongs to no dataset.
    return dataSet_ ? dataSet_->Fields()->IndexOf(this) : -1;
}

void TField::SetIndex(int index) {
    if (!dataSet_) return;
    // Move clamps the index, so SetIndex(10) on a three-field list puts the field last.
    dataSet_->Fields()->Move(this, index);
    dataSet_->DataEvent(deFieldListChange);
}

bool TField::IsBlob() const {
    return IsBlobFieldType(dataType_);
}

void TField::SetDisplayLabel(const AnsiString& label) {
    // A label equal to the field name is kept as "no label", so that renaming the field renames it too.
    AnsiString l = label == fieldName_ ? AnsiString() : label;
    if (l == displayLabel_) return;
    displayLabel_ = l;
    if (dataSet_) dataSet_->DataEvent(deLayoutChange);
}

int TField::DisplayWidth() const {
    // A width of zero or below falls back to the class default, e.g. 10 for a base field with Size
    // 0.
    return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth();
}

void TField::SetDisplayWidth(int width) {
    displayWidth_ = width;
    if (dataSet_) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    if (dataSet_) dataSet_->DataEvent(deLayoutChange);
}

void TField::SetReadOnly(bool readOnly) {
    if (readOnly == readOnly_) return;
    readOnly_ = readOnly;
    if (dataSet_) dataSet_->DataEvent(deLayoutChange);
}

bool TField::CanModify() const {
    // Only fkData fields qualify; a field without a dataset is never modifiable.
    return !readOnly_ && fieldKind_ == fkData && dataSet_ && dataSet_->CanModify();
}

Variant TField::Value() const {
    // While OnValidate runs, the handler reads the candidate value rather than the stored one.
    if (validating_) return *validating_;
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    return dataSet_->GetFieldValue(this);
}

void TField::SetValue(Variant&& value) {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    dataSet_->SetFieldValue(this, std::move(value));
}

bool TField::IsNull() const {
    Variant v = Value();
    // Empty and null both count as null here and in every typed reader below.
    return v.IsNull() || v.IsEmpty();
}

Variant TField::OldValue() const {
    if (!dataSet_) DatabaseError("Field '" + DisplayName() + "' has no dataset");
    return dataSet_->GetOldFieldValue(this);
}

void TField::ConvertError(const AnsiString& text, const char* what) const {
    throw EConvertError("'" + text + "' is not a valid " + what + " value for field '" + DisplayName() + "'");
}

void TField::AccessError(const char* typeName) const {
    DatabaseError("Cannot access field '" + DisplayName() + "' as type " + typeName);
}

AnsiString TField::ValueToString(const Variant& value) const {
    return value.AsString();
}

Variant TField::StringToValue(const AnsiString& text) const {
    return Variant(text);
}

void TField::Coerce(Variant& /*value*/) const {}

AnsiString TField::AsString() const {
    Variant v = Value();
    // ValueToString is only called for non-null values, so overrides need not handle null.
    if (v.IsNull() || v.IsEmpty()) return AnsiString();
    return ValueToString(v);
}

void TField::SetAsString(const AnsiString& text) {
    SetValue(StringToValue(text));
}

Integer TField::AsInteger() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    // ConvertError is [[noreturn]], so the catch needs no return; e.g. a text "abc" read as
    // integer raises "'abc' is not a valid integer value for field ...".
    try {
        return v.AsInteger();
    } catch (const EVariantError&) {
        ConvertError(v.AsString(), "integer");
    }
}

Int64 TField::AsLargeInt() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    try {
        return v.AsInt64();
    } catch (const EVariantError&) {
        ConvertError(v.AsString(), "integer");
    }
}

double TField::AsFloat() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    try {
        return v.AsFloat();
    } catch (const EVariantError&) {
        ConvertError(v.AsString(), "floating point");
    }
}

bool TField::AsBoolean() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return false;
    try {
        return v.AsBoolean();
    } catch (const EVariantError&) {
        ConvertError(v.AsString(), "boolean");
    }
}

TDateTime TField::AsDateTime() const {
    Variant v = Value();
    if (v.IsNull() || v.IsEmpty()) return 0;
    // Strings are parsed with TryStrToDateTime first; one it rejects falls through to the variant
    // conversion and, failing that, to ConvertError.
    if (VarIsStr(v)) {
        TDateTime d = 0;
        if (TryStrToDateTime(v.AsString(), d)) return d;
    }
    try {
        return v.AsDateTime();
    } catch (const EVariantError&) {
        ConvertError(v.AsString(), "date and time");
    }
}

AnsiString TField::GetText(bool /*displayText*/) const {
    return AsString();
}

AnsiString TField::Text() const {
    // An assigned OnGetText replaces GetText entirely; the text starts empty and the handler
    // receives a non-const pointer because the event type takes one.
    if (OnGetText) {
        AnsiString text;
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return GetText(false);
}

AnsiString TField::DisplayText() const {
    if (OnGetText) {
        AnsiString text;
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return GetText(true);
}

void TField::SetText(const AnsiString& text) {
    // An assigned OnSetText takes over completely, so StringToValue and its conversion checks run
    // only if the handler calls SetAsString itself.
    if (OnSetText) {
        OnSetText(this, text);
    } else {
        SetAsString(text);
    }
}

void TField::FocusControl() {
    if (!dataSet_) return;
    TField* field = this;
    // The address of a local is passed, so a receiver may use it only during this DataEvent call.
    dataSet_->DataEvent(deFocusControl, reinterpret_cast<std::intptr_t>(&field));
}

void TField::Validate(const Variant& newValue) {
    if (!OnValidate) return;
    // The guard clears validating_ even when OnValidate throws, so later reads go back to the
    // dataset; validating_ points at the caller's argument and must not outlive this call.
    struct Reset {
        const Variant*& slot;
        ~Reset() { slot = nullptr; }
    } reset{validating_};
    validating_ = &newValue;
    OnValidate(this);
}

void TField::Change() {
    if (OnChange) OnChange(this);
}

TComponent* TField::GetParentComponent() const {
    return dataSet_;
}

void TField::SetParentComponent(TComponent* parent) {
    // A null parent detaches the field; any parent that is not a dataset raises.
    auto* dataSet = dynamic_cast<TDataSet*>(parent);
    if (parent && !dataSet) DatabaseError("A field's parent must be a dataset", this);
    SetDataSet(dataSet);
}

// --- TFields ------------------------------------------------------------------------------------------

TField* TFields::Fields(int index) const {
    // Negative and too-large indexes both raise.
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return list_[static_cast<std::size_t>(index)];
}

TField* TFields::FindField(const AnsiString& name) const {
    // Linear search returning the first case-insensitive match.
    for (TField* f : list_)
        if (SameText(f->FieldName(), name)) return f;
    return nullptr;
}

TField* TFields::FieldByName(const AnsiString& name) const {
    TField* f = FindField(name);
    if (!f) DatabaseError("Field '" + name + "' not found", dataSet_);
    return f;
}

int TFields::IndexOf(const TField* field) const {
    auto it = std::find(list_.begin(), list_.end(), field);
    return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

TField* TFields::FieldByNumber(int fieldNo) const {
    // Calculated fields have FieldNo 0, so asking for number 0 may return one of them.
    for (TField* f : list_)
        if (f->FieldNo() == fieldNo) return f;
    return nullptr;
}

void TFields::Add(TField* field) {
    list_.push_back(field);
}

void TFields::Remove(TField* field) {
    auto it = std::find(list_.begin(), list_.end(), field);
    if (it != list_.end()) list_.erase(it);
}

void TFields::Move(TField* field, int index) {
    int cur = IndexOf(field);
    if (cur < 0) return;
    // The field is in the list, so Count is at least 1; with A,B,C, Move(A,5) clamps to 2, erasing
    // leaves B,C, and inserting at 2 (the end) gives B,C,A.
    index = std::clamp(index, 0, Count() - 1);
    list_.erase(list_.begin() + cur);
    list_.insert(list_.begin() + index, field);
}
