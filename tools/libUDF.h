// User-defined fields: the definitions of the head fields whose values the application server computes
// from other fields of the same document. Each definition (TUDFField) names its target field and the
// server query that computes it, and lists the fields it depends on (TUDFRelatedField). A form hooks the
// bound source fields' OnChange, keeping the handler it replaces in the related field, and asks the
// server for the value when a source field changes.
//
// The definitions belong to the form or data module that loaded them. A related field points to its
// dataset field but never owns it: the dataset must outlive the definitions while they are bound.
#pragma once

#include <memory>

#include "platform/base/SysTypes.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Methods.h"
#include "platform/data/DataSetTypes.h"

class TField;
class TUDFRelatedFields;

// One source of a definition.
class TUDFRelatedField : public TCollectionItem {
    ZTRQ_CLASS(TUDFRelatedField, TCollectionItem)
  public:
    explicit TUDFRelatedField(TCollection* collection) : TCollectionItem(collection) {}

    // The bound field's change handler as Hook found it (nil when it had none or Hook never ran).
    TFieldNotifyEvent OldOnChange;
    // The bound head field (not owned); nullptr when the reference names no head field, in which case
    // the source still takes part in the server query with a value the caller supplies.
    TField* Field = nullptr;
    // The reference as the definition gives it: a table and a field name joined by "." ("TG.TG002").
    AnsiString RelatedName;

    // Keeps the bound field's change handler in OldOnChange and installs the given one in its place.
    // Raises EInvalidOperation when no field is bound or a handler is already hooked (hooking twice
    // would keep the hook itself as the previous handler and lose the original one).
    void Hook(const TFieldNotifyEvent& handler);
    // Gives the bound field back the handler kept by Hook, when the field still runs the handler Hook
    // installed (another source of the same field may have restored it already, or a later hook may
    // have replaced it); does nothing when nothing is hooked.
    void Unhook();
    bool Hooked() const noexcept { return hooked_; }

    AnsiString DisplayName() const override { return RelatedName; }

  private:
    bool hooked_ = false;
    TFieldNotifyEvent installed_;
};

// The sources of one definition, in the order the definition lists them.
class TUDFRelatedFields : public TCollection {
    ZTRQ_CLASS(TUDFRelatedFields, TCollection)
  public:
    TUDFRelatedFields();

    TUDFRelatedField* Add() { return static_cast<TUDFRelatedField*>(TCollection::Add()); }
    // Raises EListError when the index is out of bounds.
    TUDFRelatedField* GetItem(int index) const { return static_cast<TUDFRelatedField*>(Items(index)); }
    // The first related field bound to the field; nullptr when none is (or when field is nullptr, so
    // that the unbound sources never match).
    TUDFRelatedField* FindByField(const TField* field) const;
};

// One definition: the target field, its sources and the server query.
class TUDFField : public TCollectionItem {
    ZTRQ_CLASS(TUDFField, TCollectionItem)
  public:
    explicit TUDFField(TCollection* collection);
    ~TUDFField() override;

    // The head field that receives the computed value.
    AnsiString FieldName;
    // The name of the server query that computes the value.
    AnsiString QueryName;
    // The sources, owned by the definition and created with it.
    TUDFRelatedFields* RelatedFields() const noexcept { return relatedFields_.get(); }

    AnsiString DisplayName() const override { return FieldName; }

  private:
    std::unique_ptr<TUDFRelatedFields> relatedFields_;
};

// The definitions of one form, in the server's order.
class TUDFFields : public TCollection {
    ZTRQ_CLASS(TUDFFields, TCollection)
  public:
    TUDFFields();

    TUDFField* Add() { return static_cast<TUDFField*>(TCollection::Add()); }
    // Raises EListError when the index is out of bounds.
    TUDFField* GetItem(int index) const { return static_cast<TUDFField*>(Items(index)); }
};
