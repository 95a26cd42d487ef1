/*
 * Gives TFieldType and TProviderFlag their enumeration type information and raises database
 * errors. It also keeps field definitions: each TFieldDef holds a name, type, size, precision and
 * required flag. Each can also own a nested collection of child definitions. TFieldDefs adds
 * definitions and looks them up by name without regard to case.
 */
#include "platform/base/SysUtils.h"
#include "platform/classes/ClassBuilder.h"
#include "platform/data/Fields.h"

const TTypeInfo* ZtrqTypeInfo(TFieldType*) {
    // Built once, on first call, from FieldTypeIdent of every code from 0 to ftLastFieldType in
    // order, so each enumeration ordinal equals its TFieldType value.
    static const TTypeInfo info = [] {
        AnsiString names;
        for (int t = 0; t <= ftLastFieldType; ++t) {
            if (t) names += ",";
            names += FieldTypeIdent(static_cast<TFieldType>(t));
        }
        return TTypeInfo::Enumeration("TFieldType", names.c_str());
    }();
    return &info;
}

const TTypeInfo* ZtrqTypeInfo(TProviderFlag*) {
    static const TTypeInfo info =
        TTypeInfo::Enumeration("TProviderFlag", "pfInUpdate,pfInWhere,pfInKey,pfHidden");
    return &info;
}

void DatabaseError(const AnsiString& message, const TComponent* component) {
    // The message gets the component's name as a prefix only when a named component is given;
    // either way an EDatabaseError is thrown.
    if (component && !component->Name().empty()) throw EDatabaseError(component->Name() + ": " + message);
    throw EDatabaseError(message);
}

// --- TFieldDef ----------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TFieldDef) {
    c.Property("Name", &TFieldDef::Name, &TFieldDef::SetName);
    c.Property("DataType", &TFieldDef::DataType, &TFieldDef::SetDataType).Default(ftUnknown);
    c.Property("Size", &TFieldDef::Size, &TFieldDef::SetSize).Default(0);
    c.Property("Precision", &TFieldDef::Precision, &TFieldDef::SetPrecision).Default(0);
    c.Property("Required", &TFieldDef::Required, &TFieldDef::SetRequired).Default(false);
}

TFieldDef::TFieldDef(TCollection* collection) : TCollectionItem(collection) {}

TFieldDef::~TFieldDef() {
    delete childDefs_;
}

TFieldDefs* TFieldDef::ChildDefs() {
    // Created on first request; HasChildDefs never creates it.
    if (!childDefs_) childDefs_ = new TFieldDefs(this);
    return childDefs_;
}

bool TFieldDef::HasChildDefs() const {
    return childDefs_ && childDefs_->Count() > 0;
}

TClass TFieldDef::FieldClass() const {
    return DefaultFieldClass(dataType_);
}

void TFieldDef::Assign(TPersistent* source) {
    auto* def = dynamic_cast<TFieldDef*>(source);
    if (!def) {
        TCollectionItem::Assign(source);
        return;
    }
    name_ = def->name_;
    dataType_ = def->dataType_;
    size_ = def->size_;
    precision_ = def->precision_;
    required_ = def->required_;
    // Children are copied only when the source has some. Otherwise existing children are cleared,
    // but the collection object is kept.
    if (def->HasChildDefs()) {
        ChildDefs()->Assign(def->childDefs_);
    } else if (childDefs_) {
        childDefs_->Clear();
    }
}

// --- TFieldDefs ---------------------------------------------------------------------------------------

ZTRQ_PUBLISHED(TFieldDefs) {}

TFieldDefs::TFieldDefs(TPersistent* owner) : TOwnedCollection(owner, TFieldDef::StaticClass()) {}

TFieldDef* TFieldDefs::Add(const AnsiString& name, TFieldType type, int size, bool required) {
    if (name.empty()) DatabaseError("Field name missing");
    // Names are compared without regard to case, so adding "id" after "ID" fails.
    if (IndexOf(name) >= 0) DatabaseError("Duplicate field name '" + name + "'");
    TFieldDef* def = AddFieldDef();
    def->SetName(name);
    def->SetDataType(type);
    def->SetSize(size);
    def->SetRequired(required);
    return def;
}

int TFieldDefs::IndexOf(const AnsiString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->Name(), name)) return i;
    return -1;
}

TFieldDef* TFieldDefs::Find(const AnsiString& name) const {
    int i = IndexOf(name);
    // A missing name raises an error instead of returning null.
    if (i < 0) DatabaseError("Field '" + name + "' not found");
    return Items(i);
}
