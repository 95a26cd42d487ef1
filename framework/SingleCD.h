// TdmSingle: the data module of single-table documents and the base of the header/body data module. On
// top of TdmBase it keeps the head record's key values and document-number field, carries field values
// from one added record to the next, fills default values into new records, sorts the head by a grid
// column and logs the changes the server refused.
//
// Carry-over: the list holds "name=value " entries; one blank stands for no value, so that every listed
// name keeps its entry. A new head record takes each kept value, trimmed, as edit text.
//
// Key condition (GetKeyCondition): "table.field = value" terms joined by " and ". Text values are quoted
// with embedded quotes doubled, so a key value can never end the literal early.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "framework/BaseCD.h"
#include "platform/data/ClientDataSet.h"

class TExportRun;
class TUDFFields;
class TFont;
class TOLEExcel;
class TXLSExport;

// What the single-table data module asks of its form beyond IBaseModuleOwner.
class ISingleModuleOwner {
  public:
    virtual ~ISingleModuleOwner() = default;
    // The number the form reserved for the record being added (empty when none).
    virtual AnsiString NewDocumentNumber() const = 0;
    // True when clicking a grid title may sort the head.
    virtual bool AllowTitleSort() const = 0;
    // True when the head grid has cdsMain's current record selected (the multi-select column shows "Y").
    virtual bool HeadRecordSelected() const { return false; }
    // The head grid brings its record selection up to date (the multi-select column was made).
    virtual void RefreshHeadSelection() {}
    // The form's customisation document fills its default values into the new head record.
    virtual void ApplyHeadDefaults(TDataSet* /*head*/) {}
    // True when the form shows the head's colour rules (the user's "IsColorManage" setting).
    virtual bool UsesColorRules() const { return false; }
    // Reopens the head colour dataset after a save: for the new record's keys when one was added,
    // otherwise with the query the head was opened with.
    virtual void ReopenMainColor(bool /*newRecord*/) {}
    // The form's colour components go back to their own colours.
    virtual void ResetColorComponents() {}
    // The form's colour components take their colours from the colour dataset's current row.
    virtual void ApplyColorRecord(TDataSet* /*colorRecord*/) {}
    // The head key values the colour row is found by; empty: the key fields of cdsMain's current record.
    virtual Variant HeadKeyValues() const { return Variant(); }
};

class TdmSingle : public TdmBase {
    ZTRQ_CLASS(TdmSingle, TdmBase)
  public:
    explicit TdmSingle(TComponent* owner);
    ~TdmSingle() override;

    // At most ten key fields; KeyValues(1) to KeyValues(kMaxKeyFields).
    static constexpr int kMaxKeyFields = 10;

    // --- Published handlers ---------------------------------------------------------------------------
    void cdsMainReconcileError(TClientDataSet* DataSet, EReconcileError* E, TUpdateKind UpdateKind,
                               TReconcileAction& Action);
    // Inherited; then, unless cdsMain has it already, the multi-select column (see MultiSelectField).
    void cdsMainBeforeOpen(TDataSet* DataSet);
    // "Y" when the head grid has the record selected, else "N".
    void MultiSelectedGetText(TField* Sender, AnsiString& Text, bool DisplayText);

    // --- Multi-select column ----------------------------------------------------------------------------
    // The read-only internal calculated string column "MultiSelected" (size 1) at index 0 of cdsMain,
    // shown by the head grid as a check box ("Y;N"); nullptr before cdsMain first opens.
    static constexpr const char* kMultiSelectFieldName = "MultiSelected";
    TField* MultiSelectField() const noexcept { return multiSelectField_; }
    bool SelectColumnVisible() const noexcept { return selectColumnVisible_; }
    void SetSelectColumnVisible(bool visible);

    // --- New records ------------------------------------------------------------------------------------
    // Inherited hook, the carried values, the default values, then (edition 9.0) the form's customisation
    // defaults and the user-defined field values of set "Z01".
    void InitNewRecord(TDataSet* dataSet) override;

    // --- Carry-over -------------------------------------------------------------------------------------
    // An empty list changes nothing; otherwise the list becomes the trimmed names of the "," list.
    void SetCarryOverFields(const AnsiString& list);
    // After an added record was saved: each listed field of cdsMain keeps its text (null: no value).
    void SaveCarryOverValues();
    // Clears AutoNumber, then writes each kept value into its field (failures ignored: a kept value that
    // no longer fits must not stop the user adding a record).
    void RestoreCarryOverValues();
    void ClearCarryOverValues();
    TStringList& CarryOverValues() noexcept { return carryOverValues_; }

    // --- Keys and numbers -------------------------------------------------------------------------------
    // Inherited; counts the fields (more than kMaxKeyFields raise EListError) and, with AutoNumber and no
    // number field yet, makes the last key field the number field, not required.
    void SetKeyFields(const AnsiString& list) override;
    int KeyFieldCount() const noexcept { return keyFieldCount_; }
    // When on and there is a key list, the last key field becomes the number field, not required.
    void SetAutoNumber(bool on);
    bool AutoNumber() const noexcept { return autoNumber_; }
    // The document-number field; the header/body data module adds the body field at its key position.
    virtual AnsiString GetNumberField() const { return numberField_; }
    // Copies the text of key field n of cdsMain into KeyValues(n).
    void StoreKeyValues();
    // Element n (1 to kMaxKeyFields); ERangeError outside.
    const Variant& KeyValues(int n) const;
    // Only while cdsMain is browsing; true when the text is not empty.
    bool GetKeyCondition(AnsiString& text);

    // --- Default values ---------------------------------------------------------------------------------
    // Columns of (field name, value).
    void SetDefaultValues(std::vector<std::pair<AnsiString, Variant>> values) {
        defaultValues_ = std::move(values);
    }
    const std::vector<std::pair<AnsiString, Variant>>& DefaultValues() const noexcept {
        return defaultValues_;
    }
    // Every named field of cdsMain gets its value; unknown names are skipped.
    void ApplyDefaultValues();
    // Fills each target field of the program's user-defined set (flag "Y", "N" or any) from the server.
    void AssignUDFValues(TDataSet* dataSet, const AnsiString& setName, const AnsiString& flag);
    // The user-defined field definitions of the program and set: flag "Y" those with related fields,
    // "N" those without, anything else all of them; bind gives each related field's field (nullptr:
    // none) from its reference ("TABLE.FIELD").
    using TUDFBinder = std::function<TField*(const AnsiString& reference)>;
    std::unique_ptr<TUDFFields> LoadUDFDefinitions(const AnsiString& programCode, const AnsiString& setName,
                                                   const AnsiString& flag, const TUDFBinder& bind);

    // Inherited save; after an added record was saved the carried values are taken from it, and when the
    // form shows colour rules the colour dataset is reopened and the colours follow the current record.
    bool SaveDataSet(TClientDataSet* dataSet) override;

    // --- Colour record --------------------------------------------------------------------------------
    // When the form shows colour rules: the colour dataset catches up with the head's packets, the form's
    // colour components are reset and take the colours of the colour row of the current head record.
    // Every failure is ignored: colours are an extra and must never stop the user working.
    void SyncColorRecord();
    // Inherited (owner rights); the colour record follows unless the host gave the form a parameter text.
    void cdsMainAfterScroll(TDataSet* DataSet);

    // --- Spreadsheet export (SingleCDExport.cpp) -------------------------------------------------------
    // Each exports the visible fields of an open dataset with records (a header row of display labels,
    // then one row per record) into the user's export file, with a progress window on the owner form, and
    // offers to open the file. False when nothing was exported or the file was not saved.
    // The .xls file directly (edition 7.0.10 has no such route and raises).
    virtual bool ExportToXlsFile(TDataSet* dataSet, TComponent* owner, bool flag);
    // Through the spreadsheet application; flag set: numbers with number formats.
    virtual bool ExportToExcel(TDataSet* dataSet, TComponent* owner, bool flag);
    // Through the spreadsheet application, every value as its display text (edition 7.0.10: a
    // tab-separated text file under the .xls name, opened in the application when the user asks).
    virtual bool ExportToExcelAsText(TDataSet* dataSet, TComponent* owner, bool flag);
    // How a cell of the automation route shows a field: Formatted (integers "0_ ", other numbers with the
    // field's fixed digits and the money format), FieldText (integers formatted, other numbers as the
    // field's text), DisplayText (every value as displayed), GeneralText (integers formatted, other
    // numbers as displayed in a general-format cell).
    enum class TExcelCellMode { Formatted, FieldText, DisplayText, GeneralText };
    // The text a cell shows: the display text, or, when the field's grid control is a custom edit naming a
    // TwwDBComboBox of the form, the part before the tab of the first item containing the display text.
    void CustomEditDisplayText(TDataSet* dataSet, AnsiString& text, const AnsiString& displayText,
                               const AnsiString& fieldName) const;
    // Inherited rights; with a linked-table key (session H11_KEY) the rows of the client dataset linked
    // to cdsMain (other than cdsBody1) must all be permitted, else E 200570 (no row) or E 200571 (the
    // rows not permitted, one a line) is shown and false returned.
    bool CanModify() override;
    // The digits of the first fixed group 0 to 10 whose list contains the name; the default otherwise.
    int GetFieldFixedDigits(const AnsiString& fieldName, int defaultDigits) const;

    // For each digit type, the local-currency list (system parameter SYS003) gets money formats with that
    // currency's digits; a type whose digits are unknown keeps its formats.
    void ApplyFieldFormatGroups();
    // Fetches packets until the provider gives no more rows, then goes to the first record.
    static void FetchAllPackets(TClientDataSet* dataSet);

    // Numbers body rows in the header/body data module; nothing here.
    virtual void RenumberBeforeInsert() {}

    // --- Sorting ----------------------------------------------------------------------------------------
    // Only when the form allows title sorting, the head is active and the form is browsing. An empty name
    // restores the initial order; a new field sorts ascending; the same field again toggles between
    // ascending and descending (index named as the field). Failures are logged.
    void SortMainByField(const AnsiString& fieldName);
    const AnsiString& SortField() const noexcept { return sortField_; }
    AnsiString InitialIndexFieldNames;

  protected:
    // --- Spreadsheet export ---------------------------------------------------------------------------
    // The data module's spreadsheet application component (OLEExcel1; made when the resource has none).
    TOLEExcel* ExcelComponent();
    // The field's value of the current record into the sheet's cell (1-based); a cell that cannot be
    // written is marked "Error!" in colour index 3 and the export goes on.
    void WriteExcelField(TOLEExcel& excel, TDataSet* dataSet, TField* field, int row, int column,
                         TExcelCellMode mode, const TFont* font);
    // The header row of display labels and one row per record of the dataset (up to the sheet's limit).
    void WriteExcelRows(TOLEExcel& excel, TExportRun& run, TDataSet* dataSet, TComponent* owner,
                        TExcelCellMode mode, const TFont* font);
    // The field's value of the current record into the file filter's cell (0-based): every number type
    // (integers, floats, currency, BCD, large integers, words) as a number, dates as date cells, booleans
    // "Y"/"N", every other type as its custom-edit display text.
    void WriteFileField(TXLSExport& filter, TDataSet* dataSet, TField* field, int row, int column) const;
    // The custom-edit display text of the field's current value.
    AnsiString FieldCellText(TDataSet* dataSet, TField* field) const;
    // Dates in the sheets: date, time and date-time fields, and text fields shown by the date rule
    // (DateFieldGetText, stored "YYYYMMDD"), become date cells in the date kind's format.
    enum class TDateCellKind { None, Date, Time, DateTime };
    TDateCellKind DateCellKind(TField* field) const;
    AnsiString DateCellFormat(TDateCellKind kind) const;
    // The field's date as a serial day number; false when it is null or its text is no date.
    bool DateCellValue(TField* field, TDateCellKind kind, TDateTime& value) const;
    // The user's export file (the folder created when missing); empty after telling the user that the
    // folder cannot be made (folderMessage formats the folder into the warning).
    AnsiString PrepareExportFile(TComponent* owner,
                                 const std::function<AnsiString(const AnsiString&)>& folderMessage);
    // The two routes around the rows: the run over the dataset (progress, bookmark, all packets
    // fetched), the workbook or file, the folder, saving and the opening question. The writer fills the
    // sheet: the header row and the rows, stepping the run once per record of the dataset. The
    // automation route's messages are the language file's with languageTexts, else the built-in ones.
    using TExcelSheetWriter = std::function<void(TOLEExcel& excel, TExportRun& run, const TFont* font)>;
    using TFileSheetWriter = std::function<void(TXLSExport& filter, TExportRun& run)>;
    bool ExportThroughExcel(TDataSet* dataSet, TComponent* owner, bool languageTexts,
                            const TExcelSheetWriter& writer);
    bool ExportThroughFile(TDataSet* dataSet, TComponent* owner, const TFileSheetWriter& writer);
    // Edition 7.0.10's text export: one tab-separated line per row under the .xls name.
    bool ExportAsTabText(TDataSet* dataSet, TComponent* owner);

    // Sorts the dataset by the field: a new field ascending, the same field again toggles between
    // ascending and descending (an index named as the field). False when the field cannot be sorted by.
    static bool ApplyFieldSort(TClientDataSet* dataSet, const AnsiString& fieldName, AnsiString& sortField);
    // Runs cursor moves of cdsMain with automatic packet fetching and the bound controls switched off.
    void StepHeadQuietly(const std::function<void()>& step);

  private:
    ISingleModuleOwner* SingleOwner() const;
    int OwnerMode() const;

    TStringList carryOverValues_;
    bool autoNumber_ = false;
    AnsiString numberField_;
    int keyFieldCount_ = 0;
    std::array<Variant, kMaxKeyFields> keyValues_{};
    std::vector<std::pair<AnsiString, Variant>> defaultValues_;
    AnsiString sortField_;
    TField* multiSelectField_ = nullptr;
    bool selectColumnVisible_ = false;
};
