// TfrmSimpleBody: a window with one grid of detail lines that belong to the current record of another
// document form, its owner. It has no data module of its own: the grid's dataset (usually nested under
// the owner's body) lives in the owner's data module. The lines are read-only until the user switches
// maintenance on; then lines can be added, edited and deleted while the owner's document is being edited
// (the top master dataset in edit or insert state). Saving a line posts it into the owner's change log;
// the owner saves the document.
//
// The form binds to the lines dataset, its master and the grid's data source by installing its own
// handlers; each saves the handler it replaces and calls it too, so the owner's data module keeps working
// as before.
//
// Descendants set MasterToLineFields, LineSerialField, LineKeysExceptSerial and CloseOnDoubleClick, and
// may override InitNewLine and AfterLineChange.
#pragma once

#include "controls/FDBGrid.h"
#include "framework/BaseCF.h"
#include "platform/ui/ExtCtrls.h"

class TClientDataSet;
class TDataSource;
class TdmRadical;

class TfrmSimpleBody : public TfrmBase {
    ZTRQ_CLASS(TfrmSimpleBody, TfrmBase)
  public:
    explicit TfrmSimpleBody(TComponent* owner);
    ~TfrmSimpleBody() override;

    // --- Published components ------------------------------------------------------------------------
    TToolButton* btnRedact = nullptr;
    TMenuItem* miRedact = nullptr;
    TMenuItem* miOK = nullptr;
    TMenuItem* miCancel = nullptr;
    TPanel* Panel1 = nullptr;
    TFDBGrid* DBGrid = nullptr;

    // --- State ---------------------------------------------------------------------------------------
    TDataSource* LineDataSource = nullptr;
    TDataSet* LineDataSet = nullptr;
    TDataSet* MasterDataSet = nullptr;
    TDataSet* TopMasterDataSet = nullptr;
    AnsiString MasterKeyFields;
    AnsiString LineKeyFields;
    // "master->line" pairs joined by ",".
    AnsiString MasterToLineFields;
    AnsiString LineSerialField;
    bool LineKeysExceptSerial = false;
    bool CloseOnDoubleClick = false;
    bool Maintaining = false;
    TClientDataSet* LineClone = nullptr;

    // The owner document form (nullptr when the owner is none).
    TfrmBase* OwnerForm() const;
    // The data module that owns the lines' data source (nullptr when it is no data module).
    TdmRadical* LineModule() const noexcept { return lineModule_; }

    // --- Virtual operations, in slot order -------------------------------------------------------------
    // Clones the lines' cursor into LineClone while the lines are browsing; without rows a first line
    // is started. False when maintenance cannot start. Raises "simple body clone error!!" on failure.
    virtual bool CheckBodyClone();
    // Fills a new line: master keys, serial, MasterToLineFields.
    virtual void InitNewLine();
    // After a line was posted or deleted while the master is being edited; empty here.
    virtual void AfterLineChange() {}
    // Run in the lines' BeforePost after the required fields and the saved handler; empty here.
    virtual void BeforeLinePost() {}
    // True refuses the line being posted; false here.
    virtual bool IsLineDuplicate() { return false; }

    // Switches maintenance on (the grid editable) or off (pending edits posted, the grid read-only).
    void SetMaintenance(bool on);

    // --- Overrides of TfrmBase -------------------------------------------------------------------------
    void UpdateCommandStates() override;
    bool AddRecord() override;
    bool EditRecord() override { return true; }
    bool DeleteRecord(bool confirm) override;
    bool SaveRecord() override;
    bool CancelRecord(bool confirm) override;
    bool CheckRequiredFields(TDataSet* dataSet) override;
    void LoadSystemParameters() override;
    void LoadClientSettings() override;
    void AfterInitialize() override;
    void LoadGridViews() override;
    AnsiString GetHelpId(const AnsiString& prefix) override;

    // --- Published handlers --------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormDestroy(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormResize(TObject* Sender);
    void miOKClick(TObject* Sender);
    void miCancelClick(TObject* Sender);
    void miFirstClick(TObject* Sender);
    void miPriorClick(TObject* Sender);
    void miNextClick(TObject* Sender);
    void miLastClick(TObject* Sender);
    void btnRedactClick(TObject* Sender);
    void miRedactClick(TObject* Sender);
    void SimpleBodyCustomDlg(TObject* Sender);
    void DBGridCalcCellColors(TObject* Sender, TField* Field, TGridDrawState State, bool Highlight,
                              TFont* AFont, TBrush* ABrush);
    void DBGridCalcTitleAttributes(TObject* Sender, TField* Field, TFont* AFont, TBrush* ABrush);
    void DBGridCalcTitleImage(TObject* Sender, TField* Field, int& ImageIndex);
    void DBGridTitleButtonClick(TObject* Sender, AnsiString FieldName);
    void DBGridDblClick(TObject* Sender);
    void DBGridKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // The title colour of the line key columns.
    static constexpr TColor KeyTitleColor = TColor(0x00C8C800);

  protected:
    void Notification(TComponent* component, TOperation operation) override;

  private:
    // The owner form's code pages and conversion modes for this form's converter.
    void TakeOwnerConverter(TfrmBase* owner);
    void BindDataSets();
    void LinesBeforePost(TDataSet* dataSet);
    void LinesAfterPost(TDataSet* dataSet);
    void LinesAfterDelete(TDataSet* dataSet);
    void LinesAfterScroll(TDataSet* dataSet);
    void LinesNewRecord(TDataSet* dataSet);
    void LinesAfterOpen(TDataSet* dataSet);
    void MasterAfterOpen(TDataSet* dataSet);
    void MasterNewRecord(TDataSet* dataSet);
    void SourceStateChange(TObject* sender);
    void RestoreHandlers();
    bool LinesBrowsing() const;
    bool LinesEditing() const;
    bool TopEditing() const;
    bool HasRows() const;
    bool IsLineKeyField(const TField* field) const;
    // Posts pending line edits (cancels them when nothing was changed).
    void SettleLineEdits();
    void ShowLinePosition();

    TdmRadical* lineModule_ = nullptr;
    // The handlers replaced, called from the form's own.
    TDataSetNotifyEvent savedBeforePost_, savedAfterPost_, savedAfterDelete_, savedAfterScroll_,
        savedNewRecord_, savedAfterOpen_, savedMasterAfterOpen_, savedMasterNewRecord_;
    TNotifyEvent savedStateChange_;
    bool bound_ = false;
};
