// TdmDouble: the data module of header/body documents. The head is cdsMain, the body cdsBody1, nested
// under the head's dataset field "qryBody". On top of TdmSingle it keeps the body's key fields in step
// with the head, numbers body rows, fills new body rows, sums body columns into head fields, checks
// duplicate body values, sorts the body by a grid column, shows head and body record counters and checks
// the data rights of the body and sub-body.
//
// Body keys: BodyKeyFields (program setting D11_KEY) starts with one body field for each head key field,
// pairwise ("TG001,TG002" / "TI001,TI002,TI003"); the last body key field numbers the rows
// (BodySerialField, zero-padded serials "0001", "0002", ...). While a new head is being inserted its keys
// are not known yet, so new body rows take placeholders: every string key field but the last holds
// tildes (kBodyKeyPlaceholder, cut to the field's size). RenumberBeforeInsert copies the real keys into
// every body row before the new document is saved. A save never sends a placeholder: SaveDataSet copies
// the keys when a body row still holds one and refuses the save when one is left after that.
//
// BodyClone is a second cursor on the body rows of the current head record; it is cloned anew before
// each use (CloneBodyCursor), because the body shows other rows whenever the head moves.
#pragma once

#include <vector>

#include "framework/SingleCD.h"

class TClientDataSet;
class TDataSet;
class TDataSource;
class TField;

// What the header/body data module asks of its form beyond IBaseModuleOwner and ISingleModuleOwner.
class IDoubleModuleOwner {
  public:
    virtual ~IDoubleModuleOwner() = default;
    // True when the body grid has the focus.
    virtual bool BodyGridFocused() const = 0;
    // True when the form's page that shows the head is the active one.
    virtual bool HeadPageShown() const = 0;
    // Sets the text of a panel of the form's status bar (panels 2 and 3 show the record counters).
    virtual void SetStatusPanelText(int panel, const AnsiString& text) = 0;
    // The body fields a new body row copies from the last row when still null (","-separated).
    virtual AnsiString BodyCopyFields() const { return AnsiString(); }
    // The body grid moves to its first column that is not fixed.
    virtual void FocusBodyFirstColumn() {}
    // The body's data changed (the form refreshes what depends on the current body row).
    virtual void BodyDataChanged() {}
    // After the head was posted: the form refreshes the body's user-defined field values.
    virtual void RefreshBodyUDFValues() {}
    // True when clicking a body grid title may sort the body.
    virtual bool AllowBodySort() const { return true; }
    // The form's customisation document fills its default values for the body grid into the new row.
    virtual void ApplyBodyDefaults(TDataSet* /*body*/) {}
    // A text for the user interface, converted to the user's code page.
    virtual AnsiString ConvertUIText(const AnsiString& text) const { return text; }
};

class TdmDouble : public TdmSingle {
    ZTRQ_CLASS(TdmDouble, TdmSingle)
  public:
    explicit TdmDouble(TComponent* owner);
    ~TdmDouble() override;

    // Published components.
    TClientDataSet* cdsBody1 = nullptr;
    TDataSource* dsBody1 = nullptr;
    TClientDataSet* cdsBodyColor = nullptr;
    TDataSource* dsBodyColor = nullptr;

    // The head's dataset fields holding the body rows and their colour rows.
    static constexpr const char* kBodyFieldName = "qryBody";
    static constexpr const char* kBodyColorFieldName = "qryBodyColor";
    // The key text of a body row whose head keys are not known yet.
    static constexpr const char* kBodyKeyPlaceholder = "~~~~~~~~~~~~~~~~~~~~";
    // True for a non-empty text of tildes only: the placeholder, possibly cut to its field's size.
    static bool IsBodyKeyPlaceholder(const AnsiString& text);

    // --- Published handlers ---------------------------------------------------------------------------
    void cdsBody1AfterOpen(TDataSet* DataSet);
    void cdsBody1AfterEdit(TDataSet* DataSet);
    void cdsBody1BeforePost(TDataSet* DataSet);
    void cdsBody1AfterPost(TDataSet* DataSet);
    void cdsBody1AfterDelete(TDataSet* DataSet);
    void cdsBody1AfterScroll(TDataSet* DataSet);
    void cdsBody1NewRecord(TDataSet* DataSet);
    void cdsBody1ReconcileError(TClientDataSet* DataSet, EReconcileError* E, TUpdateKind UpdateKind,
                                TReconcileAction& Action);
    void dsBody1DataChange(TObject* Sender, TField* Field);
    // Inherited; a head opened again takes the body along.
    void cdsMainAfterOpen(TDataSet* DataSet);
    void cdsMainAfterPost(TDataSet* DataSet);
    void cdsMainAfterScroll(TDataSet* DataSet);

    // --- Opening --------------------------------------------------------------------------------------
    // The inherited open; then the body key list (D11_KEY), cdsBody1 on the head's "qryBody" (failures
    // propagate), the body colour rows when the colour dataset has "qryBodyColor" (failures ignored) and
    // the body's audit labels. True when head and body are active.
    bool OpenMain() override;
    // The audit fields of head and body visible and read-only, or hidden and writable.
    using TdmSingle::ShowAuditFields;
    void ShowAuditFields(bool flag) override;

    // --- Body keys ------------------------------------------------------------------------------------
    const AnsiString& BodyKeyFields() const noexcept { return bodyKeyFields_; }
    // Stores the list when it differs; with AutoBodySerial and no serial field yet the last field becomes
    // the serial field.
    void SetBodyKeyFields(const AnsiString& list);
    bool AutoBodySerial() const noexcept { return autoBodySerial_; }
    // When it changes: stored; when on and there is a key list, its last field becomes the serial field.
    void SetAutoBodySerial(bool on);
    const AnsiString& BodySerialField() const noexcept { return bodySerialField_; }
    // Pairs of head field "->" body field, joined by ",".
    AnsiString HeadToBodyFields;
    // Update the head when a body row is posted or deleted (true at creation).
    bool UpdateHeadOnBodyChange = true;

    // Head key field n's value into body key field n, for the pairs both lists have.
    void CopyHeadKeysToBody();
    // Every string field of the body key but the last takes the placeholder.
    void FillBodyKeyPlaceholders();
    // Each mapped body field whose text differs takes the head field's text as edit text.
    void CopyMappedHeadFields();
    // Each field of the form's copy list that is still null takes the text of the last body row.
    void CopyFromLastBodyRow();
    // Copies the head keys into every body row (run before a new document is saved). A row that cannot
    // take them is cancelled and the others still go on.
    void RenumberBeforeInsert() override;
    // Before the head (or body) is saved: body rows that still hold placeholders get the head keys; a
    // row that still holds one then refuses the save (EDatabaseError naming the row and field).
    bool SaveDataSet(TClientDataSet* dataSet) override;

    // --- New body rows --------------------------------------------------------------------------------
    // Keys (or placeholders while the head is inserted), the next serial, mapped head fields, the last
    // row's values, the form's body defaults, the body's user-defined field values.
    virtual void InitNewBodyRecord();

    // --- Hooks for the document's own data module -----------------------------------------------------
    // Run by the body's before-post after the required fields passed; empty here.
    virtual void BeforeBodyPost() {}
    // True when the body row being posted duplicates another one (the post is then refused); false here.
    virtual bool IsBodyRowDuplicate() { return false; }
    // The next serial number of the field over the dataset (GetNextSerialValue here).
    virtual void NextBodySerial(TDataSet* dataSet, const AnsiString& fieldName, AnsiString& text);
    // For the current body row, per column of a sum: flags[i] 0 adds the row's value, 1 skips the row,
    // 2 makes values[i] the column's running total in place of the row's value. All zero here.
    virtual void BodyColumnFlags(const std::vector<AnsiString>& fields, std::vector<int>& flags,
                                 std::vector<double>& values);
    // After a body row was posted or deleted (with UpdateHeadOnBodyChange): the head goes into edit
    // state when browsing; the document's data module adds its totals.
    virtual void UpdateHeadFromBody();

    // --- Totals ---------------------------------------------------------------------------------------
    // The sums of the body fields (","-separated) over every body row, each value read with the digits
    // (GetFieldFloatByDigits). conditions[i], when given as "FIELD=value" naming a body field, limits
    // column i to the rows whose FIELD text is the trimmed value. The body must be browsing; its
    // position, events and controls are kept.
    std::vector<double> SumBodyColumns(const AnsiString& bodyFields,
                                       const std::vector<AnsiString>& conditions, int digits);
    // Each head field (","-separated, paired with the body fields) of a head in edit or insert state
    // whose value (null as 0) differs from its sum takes the sum by the digits.
    void SumBodyToHead(const AnsiString& headFields, const AnsiString& bodyFields,
                       const std::vector<AnsiString>& conditions, int digits);

    // --- Duplicates, numbers, sorting -----------------------------------------------------------------
    // True when another body row has the same values of the "+"-separated names (the field alone when
    // empty) as the current body row.
    bool IsBodyValueDuplicate(TField* field, const AnsiString& fieldNames);
    // The head's number field, ",", and the body key field at the number field's position in the head
    // key; the number field alone when the body key has no field there, "" without a number field.
    AnsiString GetNumberField() const override;
    // Opens BodyClone on the current body rows; true when it is open.
    bool CloneBodyCursor();
    TClientDataSet* BodyClone() const noexcept { return bodyClone_; }
    // Only when the form allows body sorting, the body is active and the form is browsing. An empty name
    // restores the body index; a new field sorts ascending; the same field again toggles between
    // ascending and descending (an index named as the field). Failures are logged.
    void SortBodyByField(const AnsiString& fieldName);
    const AnsiString& BodySortField() const noexcept { return bodySortField_; }
    // "IndexName=" + name or "IndexFieldNames=" + names of the body as the resource gave it ("" when it
    // gave none).
    const AnsiString& InitialBodyIndex() const noexcept { return initialBodyIndex_; }
    // The initial body index, or else the body key field after the head-key part. True.
    virtual bool RestoreBodyIndex();

    // --- Rights ---------------------------------------------------------------------------------------
    // TdmSingle's check, then the body rows ("D11": E 200572 / 200573), then with a sub-body key
    // (session F11_KEY) the sub-body rows of each body row ("F11": E 200574 / 200575). The first refusal
    // ends the check and gives false.
    bool CanModify() override;

    // --- Spreadsheet export (DoubleCDExport.cpp) -------------------------------------------------------
    // One row per body line of each head record: the head's visible fields, then the body's (a head
    // without lines gives one row of its own fields). Messages and the progress window go to the data
    // module's owner form. False when nothing was exported or the file was not saved.
    // Through the spreadsheet application; numberFormat: numbers with the fields' fixed digits, else as
    // displayed in general-format cells.
    bool ExportHeadBodyToExcel(bool numberFormat = true);
    // The .xls file directly.
    bool ExportHeadBodyToXlsFile();

  private:
    IDoubleModuleOwner* DoubleOwner() const;
    int FormModeOfOwner() const;
    void BindBody();
    void OpenBody();
    void OpenBodyColor();
    void ShowHeadCounter();
    void ShowBodyCounter();
    void SetCounterPanels(const char* key, const char* defaultUtf8, const AnsiString& counter);
    // The first sub-body dataset (a client dataset whose master is the body), nullptr when none.
    TDataSet* SubBodyDataSet() const;
    bool CheckSubBodyRights(TDataSet* subBody);
    // The first body row and field that hold a placeholder (row 0 when none).
    int FindPlaceholderRow(AnsiString& fieldName);

    AnsiString bodyKeyFields_;
    bool autoBodySerial_ = true;
    AnsiString bodySerialField_;
    AnsiString bodySortField_;
    AnsiString initialBodyIndex_;
    TClientDataSet* bodyClone_ = nullptr;
    bool bodyOpened_ = false;
};
