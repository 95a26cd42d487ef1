// TdmBase: the data module of every document form. It opens the head dataset (cdsMain) from the program
// settings in the broker's session list, parses the program's select texts, manages how numbers are shown
// and typed (precision from NUMFD, digits by quantity, fixed groups and currency, the user's number
// settings), caches currency settings, asks the application server which detail rows the user may see,
// sorts client datasets by a column and ties the head dataset's events to its owner form.
//
// Field lists have the form dataset component name, ":", field names joined by ","; entries joined by
// ";" ("cdsMain:TG019,TG021;cdsBody1:TI017"). Dataset names are matched without case, field names as
// the datasets match them.
//
// Digits of a field (GetFieldDigits): a field named as a whole word in the quantity list takes system
// parameter SYS068 (3 when unset); else a fixed group naming it takes the group's digits; else a currency
// list naming it takes the digits of the list's currency (the current text of the list's currency field,
// or system parameter SYS003 for the local-currency lists) for the list's digit type; else -1 (unknown).
//
// Typed numbers (NumberFieldSetText): "," removed, empty means 0, rounded to the field's digits (not
// rounded when they are unknown), then checked against the field's NUMFD precision P.S: the largest
// value is P - S nines, ".", and min(digits, S) nines (no decimals when the digits are unknown); a value
// above it shows E 100280, below its negative E 100288, and is refused (the field keeps its value). A
// text that is not a number is refused with the not-a-number message (E 000032, "sNotNumber").
//
// Base-data rights (GetBaseLimitedRecs) fail closed: a server that cannot answer, or an answer that
// cannot be read, permits no row (list "ALL"); the fault is written to the program's alert log.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/RadicalCD.h"
#include "platform/base/Strings.h"

class TClientDataSet;
class TDataSet;
class TDataSource;
class TField;

// What the data module asks of the form that owns it (the base document form implements it).
class IBaseModuleOwner {
  public:
    virtual ~IBaseModuleOwner() = default;
    // The form's mode: 0 browse, 1 edit, 2 insert.
    virtual int FormMode() const = 0;
    // Sets the command rights for the current record of the dataset.
    virtual void ApplyOwnerRights(TDataSet* dataSet) = 0;
    // False (after telling the user) when a required field of the dataset is blank.
    virtual bool CheckRequiredFields(TDataSet* dataSet) = 0;
    // Asked before the head moves to another record while the form shows it: false keeps it where it is
    // (changes made while browsing that the user neither saved nor dropped).
    virtual bool SettleBrowseChanges() { return true; }
};

ZTRQ_ENUM(TCurrencyDigitType, cdtPrice, cdtMoney, cdtUnitCost, cdtCostsAmount);

// The digit settings of one currency (table CMSMF).
class TCurrencySetting : public TPersistent {
    ZTRQ_CLASS(TCurrencySetting, TPersistent)
  public:
    AnsiString CurrencyCode;   // MF001
    int PriceDigits = 0;       // MF003
    int MoneyDigits = 0;       // MF004
    int UnitCostDigits = 0;    // MF005
    int CostAmountDigits = 0;  // MF006
    int Digits(TCurrencyDigitType type) const;
};

class TdmBase : public TdmRadical {
    ZTRQ_CLASS(TdmBase, TdmRadical)
  public:
    explicit TdmBase(TComponent* owner);
    ~TdmBase() override;

    // Published components.
    TClientDataSet* cdsMain = nullptr;
    TDataSource* dsMain = nullptr;
    TClientDataSet* cdsMainColor = nullptr;
    TDataSource* dsMainColor = nullptr;

    // The packet size when the session gives no usable MAX_RECORD.
    static constexpr int kDefaultPacketRecords = 20;

    // --- Published handlers ---------------------------------------------------------------------------
    void DataModuleCreate(TObject* Sender);
    void DataModuleDestroy(TObject* Sender);
    void cdsMainNewRecord(TDataSet* DataSet);
    void cdsMainBeforeScroll(TDataSet* DataSet);
    void cdsMainAfterEdit(TDataSet* DataSet);
    void cdsMainAfterScroll(TDataSet* DataSet);
    void cdsMainBeforePost(TDataSet* DataSet);
    void cdsMainBeforeOpen(TDataSet* DataSet);
    void cdsMainAfterOpen(TDataSet* DataSet);
    void NumberFieldSetText(TField* Sender, const AnsiString& Text);
    void MoneyFieldGetText(TField* Sender, AnsiString& Text, bool DisplayText);
    void QuantityFieldGetText(TField* Sender, AnsiString& Text, bool DisplayText);

    // --- Head dataset ---------------------------------------------------------------------------------
    // Packet size from MAX_RECORD (kDefaultPacketRecords when missing or not positive), the head table and
    // key, the select texts (system parameter SYS150 "Y..."), opens cdsMain with the audit labels, then
    // (edition 9.0) the colour dataset on provider "pvdColor", whose failure is ignored. True when cdsMain
    // is active; other failures propagate.
    bool OpenMain() override;
    // cdsMain and the colour dataset open in OpenMain; every other client dataset as the root does.
    void OpenClientDataSets() override;
    // The audit fields of cdsMain visible and read-only, or hidden and writable.
    using TdmRadical::ShowAuditFields;
    virtual void ShowAuditFields(bool flag) { ShowAuditFields(cdsMain, flag); }
    const AnsiString& KeyFields() const noexcept { return keyFields_; }
    // Stores the list when it differs (without case) from the one held.
    virtual void SetKeyFields(const AnsiString& list);
    const AnsiString& MainTable() const noexcept { return mainTable_; }
    // The head rows of the last head query ("GetRecCount" after the head opened).
    int RecordCount() const noexcept { return recordCount_; }
    // Fetch the next packet before a scroll at the end of the head's data (true at creation).
    bool AutoFetch() const noexcept { return autoFetch_; }
    void SetAutoFetch(bool on) { autoFetch_ = on; }
    // True here.
    virtual bool CanModify();

    // --- Select texts -----------------------------------------------------------------------------------
    // The extra columns of the head select text: upper-cased, the part before the first "FROM" after the
    // first "," (empty when there is no "," before it), trimmed, " AS " turned into " ".
    virtual void ParseMainSelect(const AnsiString& text);
    // The extra columns of the body select text (before the first "FROM" outside parentheses) and the
    // join clauses after it (from the first LEFT, RIGHT or INNER up to WHERE, in the text's own case).
    virtual void ParseBodySelect(const AnsiString& text);
    const AnsiString& MainSelectList() const noexcept { return mainSelectList_; }
    const AnsiString& BodySelectList() const noexcept { return bodySelectList_; }
    const AnsiString& BodyJoinText() const noexcept { return bodyJoinText_; }

    // Run at the end of the form's system-parameter loading; empty here.
    virtual void AfterSystemParameters() {}

    // --- Number precision and digits ----------------------------------------------------------------
    // Adds "field=P.S" for every NUMFD row of the table (validator query "NUMFD" "01") not yet listed.
    virtual void LoadNumberPrecision(const AnsiString& table);
    TStringList& PrecisionList() noexcept { return precisionList_; }
    // Stores the list of group n when it differs and applies the group's formats.
    void SetFixedDigitFields(int n, const AnsiString& list);
    AnsiString GetFixedDigitFields(int n) const;
    // n for a stored group, the override when one is set, -1 when there is no group n.
    int GetFixedDigits(int n) const;
    // Digits that group n shows in place of n (a negative value removes the override).
    void SetFixedDigitsOverride(int n, int digits);
    // The list of the currency field (nullptr: the local currency, "SYS003") for the digit type; the
    // field gets OnCurrencyChange when it has no OnChange.
    void SetCurrencyDigitFields(TField* currencyField, TCurrencyDigitType type, const AnsiString& list);
    AnsiString GetCurrencyDigitFields(TField* currencyField, TCurrencyDigitType type) const;
    TStringList& CurrencyDigitLists() noexcept { return currencyDigitLists_; }
    // The digits of a currency for the type (CMSMF, cached per code); -1 for a blank code, without a
    // broker, or when the query fails (a failure is not cached).
    int GetCurrencyDigits(const AnsiString& code, TCurrencyDigitType type);
    // The cached setting of a code (nullptr when not cached).
    const TCurrencySetting* CachedCurrency(const AnsiString& code) const;
    int GetFieldDigits(const AnsiString& fieldName);
    // Stores the quantity list when it differs and applies its formats.
    void SetQuantityFields(const AnsiString& list);
    const AnsiString& QuantityFields() const noexcept { return quantityFields_; }
    // Formats of the currency lists: every registered currency field of the dataset (any dataset when
    // nullptr) or only the given one; the code, or else the currency field's text, gives the digits.
    virtual void ApplyCurrencyFormats(TDataSet* dataSet, TField* currencyField, const AnsiString& code);
    virtual void AttachFieldHandler(TField* currencyField);
    void OnCurrencyChange(TField* Sender);
    // The user's number settings ("GetUserDefine" "NumberFieldsSetting"); any failure keeps them.
    void LoadNumberSettings();
    bool MoneyAutoZero = true;
    bool MoneyThousand = true;
    bool QuantityAutoZero = true;
    bool QuantityThousand = true;

    // --- Base-data rights -----------------------------------------------------------------------------
    // True when every row of the dataset is permitted (prefix "D11" body, "F11" sub-body, "H11" linked
    // table). Otherwise false with list "ALL" (no row) or the texts of up to four rows not permitted
    // (";..." after the fourth), the cursor on the first of them.
    virtual bool GetBaseLimitedRecs(TDataSet* dataSet, const AnsiString& prefix, AnsiString& list);

    // --- Sorting --------------------------------------------------------------------------------------
    // Ascending by the field; descending (index "Index" + field) when it is the ascending index field
    // already. A master re-syncs its detail when the record number changed. Failures are logged.
    void SortDataSetByField(TClientDataSet* dataSet, const AnsiString& fieldName, TDataSet* master);
    static AnsiString GetIndexField(TClientDataSet* dataSet);
    static bool IsIndexAscending(TClientDataSet* dataSet);

  protected:
    // The server's "GetBaseLimitedRecs" answer (tests stand in for the server here).
    virtual Variant RequestBaseLimitedRecs(const AnsiString& prefix, const AnsiString& condition, int count);
    // Formats every listed numeric field: display handler (money or quantity) and text-input handler
    // when missing, the edit format for the digits.
    void SetFieldFormats(const AnsiString& list, int digits, bool money);
    IBaseModuleOwner* ModuleOwner() const;
    AnsiString SessionValue(const AnsiString& name) const;
    AnsiString SysParamText(const AnsiString& code) const;
    void LogAlert(const AnsiString& text) const;

  private:
    struct TCurrencyFieldRef {
        AnsiString name;
        TDataSet* dataSet = nullptr;
        AnsiString fieldName;
    };
    static AnsiString CurrencyFieldName(TField* field);
    static AnsiString CurrencyKey(const AnsiString& fieldName, TCurrencyDigitType type);
    TField* ResolveCurrencyField(const TCurrencyFieldRef& ref) const;
    void ApplyFieldCurrencyFormats(TField* field, const AnsiString& code);
    int QuantityDigits();
    int FixedGroupDigits(const AnsiString& fieldName) const;
    int CurrencyListDigits(const AnsiString& fieldName);
    void CheckPrecision(TField* field, double& value, int digits);
    void ReapplyFormats();
    bool ReadBaseLimitedAnswer(TDataSet* dataSet, const AnsiString& keyList, int count, const Variant& answer,
                               AnsiString& list);

    AnsiString keyFields_;
    AnsiString mainTable_;
    AnsiString mainSelectList_;
    AnsiString bodySelectList_;
    AnsiString bodyJoinText_;
    int recordCount_ = 0;
    bool autoFetch_ = true;
    bool fetching_ = false;
    TStringList precisionList_;
    std::map<int, AnsiString> fixedDigitGroups_;
    std::map<int, int> fixedDigitOverrides_;
    TStringList currencyDigitLists_;
    std::vector<TCurrencyFieldRef> currencyFields_;
    std::map<AnsiString, std::unique_ptr<TCurrencySetting>> currencyCache_;
    AnsiString quantityFields_;
    AnsiString quantityDigitsText_;
    bool quantityDigitsRead_ = false;
};

// The digit type's name as used in the currency list keys ("cdtMoney").
AnsiString CurrencyDigitTypeName(TCurrencyDigitType type);

// True when name occurs in text as a whole word: preceded by the start or one of LF, CR, blank, ",",
// ":", ";" and followed by the end or one of those. Case-sensitive.
bool ContainsWholeWord(const AnsiString& text, const AnsiString& name);
// True when an index can be built over the field's type (not a blob, nested, array or binary field).
bool HasSortableType(const TField* field);
