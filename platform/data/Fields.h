// Fields: the columns of a dataset as objects (TField and its standard classes), the field definitions
// (TFieldDef, TFieldDefs) and the field list (TFields).
//
// A field reads and writes the value of its dataset's active record: the record under the cursor in
// browse state, the edit buffer in edit and insert state, the record being calculated in the calculated
// states. Writing a value runs, in this order: the field's conversion (a text that is not a number for a
// numeric field raises EConvertError), OnValidate (a silent abort there leaves the old value), the write,
// the dataset's calculated fields, OnChange, and the data links' field-change notice.
//
// Text is the edit text and DisplayText the shown text; both go through OnGetText when it is assigned.
// Setting Text goes through OnSetText when assigned, else through AsString.
//
// Fields are components: a data module owns the persistent fields of its resources (their DataSet is set
// from the resource), and a dataset owns the default fields it makes when it opens without persistent
// ones. Every standard field class is registered by name.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/Variant.h"
#include "platform/classes/Collection.h"
#include "platform/classes/Component.h"
#include "platform/data/DataSetTypes.h"
#include "platform/data/FieldTypes.h"

class TDataSet;
class TFieldDefs;

// Type information of the field types and provider flags, so that resources can set them by name.
const TTypeInfo* ZtrqTypeInfo(TFieldType*);
const TTypeInfo* ZtrqTypeInfo(TProviderFlag*);

// --- Field definitions --------------------------------------------------------------------------------

class TFieldDef : public TCollectionItem {
    ZTRQ_CLASS(TFieldDef, TCollectionItem)
  public:
    explicit TFieldDef(TCollection* collection);
    ~TFieldDef() override;

    const AnsiString& Name() const noexcept { return name_; }
    void SetName(const AnsiString& name) { name_ = name; }
    TFieldType DataType() const noexcept { return dataType_; }
    void SetDataType(TFieldType type) { dataType_ = type; }
    int Size() const noexcept { return size_; }
    void SetSize(int size) { size_ = size; }
    int Precision() const noexcept { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    bool Required() const noexcept { return required_; }
    void SetRequired(bool required) { required_ = required; }
    // 1-based position among the definitions.
    int FieldNo() const { return Index() + 1; }
    // The definitions of a nested dataset field's (or an ADT field's) columns.
    TFieldDefs* ChildDefs();
    bool HasChildDefs() const;
    // The field class that represents this type.
    TClass FieldClass() const;
    AnsiString DisplayName() const override { return name_; }
    void Assign(TPersistent* source) override;

  private:
    AnsiString name_;
    TFieldType dataType_ = ftUnknown;
    int size_ = 0;
    int precision_ = 0;
    bool required_ = false;
    TFieldDefs* childDefs_ = nullptr;
};

class TFieldDefs : public TOwnedCollection {
    ZTRQ_CLASS(TFieldDefs, TOwnedCollection)
  public:
    explicit TFieldDefs(TPersistent* owner);

    TFieldDef* Items(int index) const { return static_cast<TFieldDef*>(TCollection::Items(index)); }
    TFieldDef* operator[](int index) const { return Items(index); }
    TFieldDef* AddFieldDef() { return static_cast<TFieldDef*>(TCollection::Add()); }
    // Adds a definition; raises EDatabaseError "Duplicate field name 'X'" for a name already there.
    TFieldDef* Add(const AnsiString& name, TFieldType type, int size = 0, bool required = false);
    int IndexOf(const AnsiString& name) const;
    TFieldDef* Find(const AnsiString& name) const;  // raises EDatabaseError "Field 'X' not found"
    bool Contains(const AnsiString& name) const { return IndexOf(name) >= 0; }
};

// --- Fields -------------------------------------------------------------------------------------------

class TField : public TComponent {
    ZTRQ_CLASS(TField, TComponent)
  public:
    explicit TField(TComponent* owner);
    ~TField() override;

    // --- Structure ---------------------------------------------------------------------------------
    TDataSet* DataSet() const noexcept { return dataSet_; }
    // Moves the field to another dataset's field list (refused while that dataset is open).
    void SetDataSet(TDataSet* dataSet);
    const AnsiString& FieldName() const noexcept { return fieldName_; }
    void SetFieldName(const AnsiString& name);
    TFieldType DataType() const noexcept { return dataType_; }
    TFieldKind FieldKind() const noexcept { return fieldKind_; }
    void SetFieldKind(TFieldKind kind);
    bool Calculated() const noexcept { return fieldKind_ == fkCalculated; }
    int Size() const noexcept { return size_; }
    void SetSize(int size);
    // Bytes of the value in a record buffer (the size of the text plus its terminator for strings).
    virtual int DataSize() const;
    // The 1-based number of the field's definition; 0 for calculated fields and closed datasets.
    int FieldNo() const noexcept { return fieldNo_; }
    // The position in the dataset's field list; assigning moves the field there.
    int Index() const;
    void SetIndex(int index);
    bool IsBlob() const;

    // --- Display ---------------------------------------------------------------------------------
    // The label shown for the field: DisplayLabel, or FieldName when it is empty.
    AnsiString DisplayLabel() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    void SetDisplayLabel(const AnsiString& label);
    AnsiString DisplayName() const { return DisplayLabel(); }
    int DisplayWidth() const;
    void SetDisplayWidth(int width);
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool visible);
    const AnsiString& EditMask() const noexcept { return editMask_; }
    void SetEditMask(const AnsiString& mask) { editMask_ = mask; }
    const AnsiString& Origin() const noexcept { return origin_; }
    void SetOrigin(const AnsiString& origin) { origin_ = origin; }

    // --- Rules -----------------------------------------------------------------------------------
    bool Required() const noexcept { return required_; }
    void SetRequired(bool required) { required_ = required; }
    bool ReadOnly() const noexcept { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // True when the value can be written now: the field is not read-only, holds data (not a calculated
    // field) and its dataset can be modified.
    bool CanModify() const;
    TProviderFlags ProviderFlags() const noexcept { return providerFlags_; }
    void SetProviderFlags(TProviderFlags flags) { providerFlags_ = flags; }

    // --- Value -----------------------------------------------------------------------------------
    Variant Value() const;
    void SetValue(const Variant& value) { SetValue(Variant(value)); }
    // The same, taking the value over (a text that the field keeps as it is is not copied).
    void SetValue(Variant&& value);
    bool IsNull() const;
    void Clear() { SetValue(Variant::Null()); }
    // The value before the record's first logged change (the current value when it has none).
    Variant OldValue() const;
    Variant NewValue() const { return Value(); }
    Variant CurValue() const { return Value(); }

    AnsiString AsString() const;
    void SetAsString(const AnsiString& text);
    Integer AsInteger() const;
    void SetAsInteger(Integer value) { SetValue(Variant(value)); }
    Int64 AsLargeInt() const;
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(Variant(value)); }
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { SetValue(Variant::FromCurrency(value)); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(Variant(value)); }
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDate(value)); }
    Variant AsVariant() const { return Value(); }
    void SetAsVariant(const Variant& value) { SetValue(value); }

    // The edit text and the display text (through OnGetText when assigned).
    AnsiString Text() const;
    void SetText(const AnsiString& text);
    AnsiString DisplayText() const;

    // Gives the focus to the control bound to the field through a data link (see TFieldDataLink).
    void FocusControl();

    // Runs the field's checks for a new value (OnValidate); the dataset calls it before writing.
    virtual void Validate(const Variant& newValue);
    // Runs OnChange; the dataset calls it after writing.
    virtual void Change();

    // --- Events ----------------------------------------------------------------------------------
    TFieldNotifyEvent OnChange;
    TFieldNotifyEvent OnValidate;
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // --- Resources ---------------------------------------------------------------------------------
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* parent) override;

    // Makes the value what the field stores: the type the field keeps (a string field's text cut to Size
    // without splitting a double-byte character, an integer field's integer checked against its range).
    // Converts the value in place; a value that is already what the field keeps is left as it is.
    virtual void Coerce(Variant& value) const;
    // The value being validated while OnValidate runs (the field reads it then).
    const Variant* ValidatingValue() const noexcept { return validating_; }

  protected:
    // Called by the standard classes' constructors.
    void SetDataType(TFieldType type) { dataType_ = type; }
    // The text of the field (edit text or display text) when OnGetText is not assigned.
    virtual AnsiString GetText(bool displayText) const;
    // AsString of a non-null value.
    virtual AnsiString ValueToString(const Variant& value) const;
    // AsString assignment: the text converted to the stored value (empty text clears the field).
    virtual Variant StringToValue(const AnsiString& text) const;
    [[noreturn]] void ConvertError(const AnsiString& text, const char* what) const;
    [[noreturn]] void AccessError(const char* typeName) const;
    virtual int DefaultDisplayWidth() const { return size_ > 0 ? size_ : 10; }

  private:
    friend class TDataSet;
    friend class TFields;

    TDataSet* dataSet_ = nullptr;
    AnsiString fieldName_;
    AnsiString displayLabel_;
    AnsiString editMask_;
    AnsiString origin_;
    TFieldType dataType_ = ftUnknown;
    TFieldKind fieldKind_ = fkData;
    TProviderFlags providerFlags_ = TProviderFlags{pfInUpdate, pfInWhere};
    int size_ = 0;
    int displayWidth_ = 0;
    int fieldNo_ = 0;
    // The slot of the value in the record (or in the calculated values), -1 while unbound.
    int slot_ = -1;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    const Variant* validating_ = nullptr;
};

class TFields {
  public:
    explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const noexcept { return static_cast<int>(list_.size()); }
    // Raises EListError "List index out of bounds (i)".
    TField* Fields(int index) const;
    TField* operator[](int index) const { return Fields(index); }
    TField* FindField(const AnsiString& name) const;
    // Raises EDatabaseError "DataSet: Field 'X' not found".
    TField* FieldByName(const AnsiString& name) const;
    int IndexOf(const TField* field) const;
    TField* FieldByNumber(int fieldNo) const;
    std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
    std::vector<TField*>::const_iterator end() const { return list_.end(); }

  private:
    friend class TDataSet;
    friend class TField;
    void Add(TField* field);
    void Remove(TField* field);
    void Move(TField* field, int index);

    TDataSet* dataSet_;
    std::vector<TField*> list_;
};

// --- The standard field classes ------------------------------------------------------------------------

class TStringField : public TField {
    ZTRQ_CLASS(TStringField, TField)
  public:
    explicit TStringField(TComponent* owner);
    bool FixedChar() const noexcept { return fixedChar_; }
    void SetFixedChar(bool on) { fixedChar_ = on; }
    int DataSize() const override { return Size() + 1; }
    void Coerce(Variant& value) const override;

  protected:
    AnsiString GetText(bool displayText) const override;

  private:
    bool fixedChar_ = false;
};

class TWideStringField : public TStringField {
    ZTRQ_CLASS(TWideStringField, TStringField)
  public:
    explicit TWideStringField(TComponent* owner);
    int DataSize() const override { return (Size() + 1) * 2; }
    void Coerce(Variant& value) const override;
};

// Numbers: DisplayFormat and EditFormat are FormatFloat masks for the display and the edit text.
class TNumericField : public TField {
    ZTRQ_CLASS(TNumericField, TField)
  public:
    explicit TNumericField(TComponent* owner);
    const AnsiString& DisplayFormat() const noexcept { return displayFormat_; }
    void SetDisplayFormat(const AnsiString& format);
    const AnsiString& EditFormat() const noexcept { return editFormat_; }
    void SetEditFormat(const AnsiString& format) { editFormat_ = format; }

  protected:
    // The mask for the text wanted: DisplayFormat for display (and for editing when there is no
    // EditFormat), EditFormat for editing.
    const AnsiString& FormatFor(bool displayText) const;
    int DefaultDisplayWidth() const override { return 10; }
    // The number a value gives the field: the one it holds when it is of the field's own kind (stored),
    // else the value converted (as), failing as not a valid what. None for a clear value, and for a text,
    // which the field's StringToValue converts and Coerce then takes in place.
    template <class T>
    std::optional<T> NumberOf(Variant& value, const T* stored, T (Variant::*as)() const,
                              const char* what) const;

  private:
    AnsiString displayFormat_;
    AnsiString editFormat_;
};

class TIntegerField : public TNumericField {
    ZTRQ_CLASS(TIntegerField, TNumericField)
  public:
    explicit TIntegerField(TComponent* owner);
    int DataSize() const override { return 4; }
    void Coerce(Variant& value) const override;
    Int64 MinValue() const noexcept { return minValue_; }
    void SetMinValue(Int64 v) { minValue_ = v; }
    Int64 MaxValue() const noexcept { return maxValue_; }
    void SetMaxValue(Int64 v) { maxValue_ = v; }

  protected:
    AnsiString GetText(bool displayText) const override;
    Variant StringToValue(const AnsiString& text) const override;
    // The range of the type (the checks use MinValue/MaxValue when they are set).
    virtual Int64 TypeMin() const { return INT32_MIN; }
    virtual Int64 TypeMax() const { return INT32_MAX; }
    virtual int VarKind() const { return varInteger; }

  private:
    Int64 minValue_ = 0;
    Int64 maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
    ZTRQ_CLASS(TSmallintField, TIntegerField)
  public:
    explicit TSmallintField(TComponent* owner);
    int DataSize() const override { return 2; }

  protected:
    Int64 TypeMin() const override { return -32768; }
    Int64 TypeMax() const override { return 32767; }
    int VarKind() const override { return varSmallint; }
};

class TWordField : public TIntegerField {
    ZTRQ_CLASS(TWordField, TIntegerField)
  public:
    explicit TWordField(TComponent* owner);
    int DataSize() const override { return 2; }

  protected:
    Int64 TypeMin() const override { return 0; }
    Int64 TypeMax() const override { return 65535; }
    int VarKind() const override { return varInteger; }
};

class TAutoIncField : public TIntegerField {
    ZTRQ_CLASS(TAutoIncField, TIntegerField)
  public:
    explicit TAutoIncField(TComponent* owner);
};

class TLargeintField : public TIntegerField {
    ZTRQ_CLASS(TLargeintField, TIntegerField)
  public:
    explicit TLargeintField(TComponent* owner);
    int DataSize() const override { return 8; }

  protected:
    Int64 TypeMin() const override { return INT64_MIN; }
    Int64 TypeMax() const override { return INT64_MAX; }
    int VarKind() const override { return varInt64; }
};

class TFloatField : public TNumericField {
    ZTRQ_CLASS(TFloatField, TNumericField)
  public:
    explicit TFloatField(TComponent* owner);
    int DataSize() const override { return 8; }
    void Coerce(Variant& value) const override;
    // Shown as money (two decimals) when there is no format.
    bool Currency() const noexcept { return currency_; }
    void SetCurrency(bool on) { currency_ = on; }
    int Precision() const noexcept { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    double MinValue() const noexcept { return minValue_; }
    void SetMinValue(double v) { minValue_ = v; }
    double MaxValue() const noexcept { return maxValue_; }
    void SetMaxValue(double v) { maxValue_ = v; }

  protected:
    AnsiString GetText(bool displayText) const override;
    Variant StringToValue(const AnsiString& text) const override;

  private:
    bool currency_ = false;
    int precision_ = 15;
    double minValue_ = 0;
    double maxValue_ = 0;
};

class TCurrencyField : public TFloatField {
    ZTRQ_CLASS(TCurrencyField, TFloatField)
  public:
    explicit TCurrencyField(TComponent* owner);
};

class TBCDField : public TNumericField {
    ZTRQ_CLASS(TBCDField, TNumericField)
  public:
    explicit TBCDField(TComponent* owner);
    int DataSize() const override { return 34; }
    void Coerce(Variant& value) const override;
    int Precision() const noexcept { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }
    bool Currency() const noexcept { return currency_; }
    void SetCurrency(bool on) { currency_ = on; }

  protected:
    AnsiString GetText(bool displayText) const override;
    Variant StringToValue(const AnsiString& text) const override;

  private:
    int precision_ = 18;
    bool currency_ = false;
};

class TBooleanField : public TField {
    ZTRQ_CLASS(TBooleanField, TField)
  public:
    explicit TBooleanField(TComponent* owner);
    int DataSize() const override { return 2; }
    void Coerce(Variant& value) const override;
    // "True text;False text" ("True;False" by default).
    const AnsiString& DisplayValues() const noexcept { return displayValues_; }
    void SetDisplayValues(const AnsiString& values);

  protected:
    AnsiString ValueToString(const Variant& value) const override;
    Variant StringToValue(const AnsiString& text) const override;
    int DefaultDisplayWidth() const override;

  private:
    AnsiString displayValues_ = "True;False";
    AnsiString trueText_ = "True";
    AnsiString falseText_ = "False";
};

// Dates and times: DisplayFormat is a FormatDateTime mask for the display text.
class TDateTimeField : public TField {
    ZTRQ_CLASS(TDateTimeField, TField)
  public:
    explicit TDateTimeField(TComponent* owner);
    int DataSize() const override { return 8; }
    void Coerce(Variant& value) const override;
    const AnsiString& DisplayFormat() const noexcept { return displayFormat_; }
    void SetDisplayFormat(const AnsiString& format) { displayFormat_ = format; }

  protected:
    AnsiString GetText(bool displayText) const override;
    AnsiString ValueToString(const Variant& value) const override;
    Variant StringToValue(const AnsiString& text) const override;
    int DefaultDisplayWidth() const override { return 18; }

  private:
    AnsiString displayFormat_;
};

class TDateField : public TDateTimeField {
    ZTRQ_CLASS(TDateField, TDateTimeField)
  public:
    explicit TDateField(TComponent* owner);
    int DataSize() const override { return 4; }

  protected:
    int DefaultDisplayWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
    ZTRQ_CLASS(TTimeField, TDateTimeField)
  public:
    explicit TTimeField(TComponent* owner);
    int DataSize() const override { return 4; }

  protected:
    int DefaultDisplayWidth() const override { return 8; }
};

// Binary values are kept as byte strings.
class TBinaryField : public TField {
    ZTRQ_CLASS(TBinaryField, TField)
  public:
    explicit TBinaryField(TComponent* owner);
    void Coerce(Variant& value) const override;
};

class TBytesField : public TBinaryField {
    ZTRQ_CLASS(TBytesField, TBinaryField)
  public:
    explicit TBytesField(TComponent* owner);
    int DataSize() const override { return Size(); }
};

class TVarBytesField : public TBytesField {
    ZTRQ_CLASS(TVarBytesField, TBytesField)
  public:
    explicit TVarBytesField(TComponent* owner);
    int DataSize() const override { return Size() + 2; }
};

class TBlobField : public TField {
    ZTRQ_CLASS(TBlobField, TField)
  public:
    explicit TBlobField(TComponent* owner);
    void Coerce(Variant& value) const override;
    // The length of the value in bytes.
    int BlobSize() const;

  protected:
    AnsiString GetText(bool displayText) const override;
};

class TMemoField : public TBlobField {
    ZTRQ_CLASS(TMemoField, TBlobField)
  public:
    explicit TMemoField(TComponent* owner);

  protected:
    AnsiString GetText(bool displayText) const override;
};

class TGraphicField : public TBlobField {
    ZTRQ_CLASS(TGraphicField, TBlobField)
  public:
    explicit TGraphicField(TComponent* owner);
};

// Object fields: the structured kinds. Their values are variant arrays (ADT, array) or references.
class TObjectField : public TField {
    ZTRQ_CLASS(TObjectField, TField)
  public:
    explicit TObjectField(TComponent* owner);
    const AnsiString& ObjectType() const noexcept { return objectType_; }
    void SetObjectType(const AnsiString& type) { objectType_ = type; }

  private:
    AnsiString objectType_;
};

class TADTField : public TObjectField {
    ZTRQ_CLASS(TADTField, TObjectField)
  public:
    explicit TADTField(TComponent* owner);
};

class TArrayField : public TObjectField {
    ZTRQ_CLASS(TArrayField, TObjectField)
  public:
    explicit TArrayField(TComponent* owner);
};

class TReferenceField : public TObjectField {
    ZTRQ_CLASS(TReferenceField, TObjectField)
  public:
    explicit TReferenceField(TComponent* owner);
};

// The field of a nested dataset: its value is the master record's detail rows, which the nested
// dataset (the dataset whose DataSetField is this field) shows.
class TDataSetField : public TObjectField {
    ZTRQ_CLASS(TDataSetField, TObjectField)
  public:
    explicit TDataSetField(TComponent* owner);
    ~TDataSetField() override;
    TDataSet* NestedDataSet() const noexcept { return nested_; }
    // The slot of the detail rows in the master record.
    int NestedSlot() const noexcept { return nestedSlot_; }

  protected:
    AnsiString GetText(bool displayText) const override;

  private:
    friend class TDataSet;
    TDataSet* nested_ = nullptr;
    int nestedSlot_ = -1;
};

// An aggregate over the records (its value is set by the dataset that maintains it).
class TAggregateField : public TField {
    ZTRQ_CLASS(TAggregateField, TField)
  public:
    explicit TAggregateField(TComponent* owner);
    const AnsiString& Expression() const noexcept { return expression_; }
    void SetExpression(const AnsiString& e) { expression_ = e; }
    const AnsiString& DisplayFormat() const noexcept { return displayFormat_; }
    void SetDisplayFormat(const AnsiString& format) { displayFormat_ = format; }

  private:
    AnsiString expression_;
    AnsiString displayFormat_;
};

// The class of field that represents a data type (nullptr for a type without one).
TClass DefaultFieldClass(TFieldType type);
