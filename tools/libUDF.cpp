/*
 * Installs a handler as a bound field's OnChange and later removes it, keeping the handler that
 * was there before; the related-field collection finds an entry by field pointer, and each UDF
 * field owns its related-field collection.
 */
#include "tools/libUDF.h"

#include "platform/classes/ClassBuilder.h"
#include "platform/classes/ClassesErrors.h"
#include "platform/data/Fields.h"

ZTRQ_PUBLISHED(TUDFRelatedField) {}
ZTRQ_PUBLISHED(TUDFRelatedFields) {}
ZTRQ_PUBLISHED(TUDFField) {}
ZTRQ_PUBLISHED(TUDFFields) {}

// --- TUDFRelatedField ---------------------------------------------------------------------------------

void TUDFRelatedField::Hook(const TFieldNotifyEvent& handler) {
    if (!Field) throw EInvalidOperation("The related field " + RelatedName + " is not bound to a field");
    // A second hook would save the first installed handler as the old one and lose the real
    // original.
    if (hooked_) throw EInvalidOperation("The related field " + RelatedName + " is already hooked");
    OldOnChange = Field->OnChange;
    Field->OnChange = handler;
    installed_ = handler;
    hooked_ = true;
}

void TUDFRelatedField::Unhook() {
    if (!hooked_) return;
    hooked_ = false;
    // The saved handler returns only while the field still holds the one installed here; a handler
    // set later by other code stays, and the saved one is dropped.
    if (Field && Field->OnChange == installed_) Field->OnChange = OldOnChange;
    installed_ = nullptr;
}

// --- TUDFRelatedFields --------------------------------------------------------------------------------

TUDFRelatedFields::TUDFRelatedFields() : TCollection(TUDFRelatedField::StaticClass()) {}

TUDFRelatedField* TUDFRelatedFields::FindByField(const TField* field) const {
    // Matches by pointer identity, so a null field never finds an entry, even one whose Field is
    // unbound.
    if (!field) return nullptr;
    for (int i = 0; i < Count(); ++i) {
        TUDFRelatedField* related = GetItem(i);
        if (related->Field == field) return related;
    }
    return nullptr;
}

// --- TUDFField ----------------------------------------------------------------------------------------

TUDFField::TUDFField(TCollection* collection)
    : TCollectionItem(collection), relatedFields_(std::make_unique<TUDFRelatedFields>()) {}

TUDFField::~TUDFField() = default;

// --- TUDFFields ---------------------------------------------------------------------------------------

TUDFFields::TUDFFields() : TCollection(TUDFField::StaticClass()) {}
