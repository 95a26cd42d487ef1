// TQBEForm: the query-by-example window of the document forms. The user builds the filter and sort
// order of a document query without writing SQL; the form returns a where text and an order text.
//
// Pages: 0 the condition grid sg1 (field, operator, value, logic per row), 1 free conditions (Memo1)
// and sort fields (ListBox2, a check means descending), 2 body conditions (Memo2), shown only when
// body filtering (chkBody) is on. Beside them: the row limit cbTopRow and the saved query schemes
// (lstCondition), kept by the application server for the user and the program.
//
// Values typed by the user never leave their literal: text values are quoted with inner quotes
// doubled, and a value that a number column would take unquoted is used bare only when it reads as a
// number (anything else is quoted). An operator label that is not in the operator list leaves the row
// out rather than pass its text into the condition.
//
// Source files: QvQBE.cpp (the form, set-up, pages and grid), QvQBECondition.cpp (the where, order and
// scheme texts, free of any control), QvQBESchemes.cpp (saved schemes through the server).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "framework/BaseCF.h"
#include "framework/QVForm.h"
#include "platform/data/FieldTypes.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

class TCellGrid;
class TClientDataSet;
class TDataSet;
class TField;
class TdmRadical;

// --- Record information ----------------------------------------------------------------------------------

enum class TQBETypeClass { Text, Number, Other };
// Text: string, fixed-char and wide-string; number: small-integer, integer, word, float, currency, BCD,
// bytes, var-bytes and large-integer; other for the rest.
TQBETypeClass QBETypeClass(TFieldType type);

enum class TQBEMaskKind { None, Date, YearMonth, Year };

// What the condition grid knows of one offered field.
class TRecordInfo : public TObject {
  public:
    AnsiString DisplayLabel;
    AnsiString EditMask;
    TQBEMaskKind MaskKind = TQBEMaskKind::None;
    // Lines "display<TAB>stored value"; empty when the field has no pick list.
    TStringList PickList;
    // The text that stands for the field in the where text ("IPSTG.TG003").
    AnsiString ColumnExpr;
    TFieldType FieldType = ftUnknown;
    bool IsCheckBox = false;

    TQBETypeClass TypeClass() const { return QBETypeClass(FieldType); }
    // The stored value of a display text: the first pick-list line whose display part equals it; the
    // text itself when none does.
    AnsiString MapPickValue(const AnsiString& text) const;
};

// The record information keyed by display label (compared without regard to case); owns its entries.
class TRecordInfoList : public TStringList {
  public:
    TRecordInfoList();
    ~TRecordInfoList() override;
    // Takes ownership; a second entry of the same label replaces the first.
    void AddInfo(std::unique_ptr<TRecordInfo> info);
    TRecordInfo* Find(const AnsiString& label) const;
    void Clear() override;
};

// --- Texts without controls ----------------------------------------------------------------------------

namespace qbe {

struct TOperator {
    AnsiString Label;
    AnsiString Op;  // "=", ">=", ..., "LLIKE", "RLIKE", "ILIKE", "IN"
};
// The default operator lines ("等于<TAB>=" ...), in the user-interface code page 936.
AnsiString DefaultOperatorLines();
// Lines "label<TAB>operator"; lines without a TAB are skipped.
std::vector<TOperator> ParseOperators(const AnsiString& lines);

struct TGridRow {
    AnsiString Field;     // display label
    AnsiString Operator;  // operator label
    AnsiString Value;
    AnsiString Logic;  // "AND" or "OR"
};

// The date format of the document: kind 1 Y M D, 2 M D Y, 3 D M Y, 4 and 5 ROC year M D.
struct TDateFormat {
    int Kind = 1;
    AnsiString Separator = "/";
};
// A displayed date as "YYYYMMDD"; "" when a part is not a number or there are not three parts.
AnsiString DisplayDateToStored(const AnsiString& text, const TDateFormat& format);
// A text as an SQL literal: in single quotes, inner quotes doubled.
AnsiString SqlLiteral(const AnsiString& text);
// A value for a number column: the number normalised when the text reads as one, else the text as a
// literal.
AnsiString NumberOrLiteral(const AnsiString& text);

// The condition of one grid row ("" when the row is left out).
AnsiString RowCondition(const TRecordInfoList& infos, const std::vector<TOperator>& operators,
                        const TGridRow& row, const TDateFormat& format);
// The head where text of the grid: " (" condition ") " followed by the row's logic, the last logic
// dropped.
AnsiString GridWhereText(const TRecordInfoList& infos, const std::vector<TOperator>& operators,
                         const std::vector<TGridRow>& rows, const TDateFormat& format);

// True when name occurs in the list bounded by the start or end of the list, a blank, a comma, CR or LF.
bool InSelectList(const AnsiString& name, const AnsiString& selectList);
// The expression of a name in an extra select list: the last comma-separated piece before the name,
// trimmed; "" when the name is not there.
AnsiString SelectListExpression(const AnsiString& name, const AnsiString& selectList);

// One free condition of page 1 or 2. opIndex is the position in the operator box (0 "=" ... 8 "like
// %v%"); numeric says the column takes numbers; fromSelectList that the field is an item of the extra
// select list; auditDate that it is CREATE_DATE or MODI_DATE (compared on its first eight characters).
AnsiString AdvancedCondition(const AnsiString& alias, const AnsiString& field, int opIndex,
                             const AnsiString& value, bool numeric, bool fromSelectList, bool auditDate);

// The body sub-select condition " (select count(*) ...) > 0 " and the combined where text.
struct TBodyLink {
    AnsiString HeadAlias;
    AnsiString HeadKeys;  // comma list
    AnsiString BodyTable;
    AnsiString BodyAlias;
    AnsiString AfterBodyTable;
    AnsiString BodyKeys;  // comma list, in the head keys' order
    AnsiString Database;  // "" when the body table is in the session's own database
};
AnsiString CombinedWhereText(const AnsiString& headWhere, const AnsiString& bodyWhere, const TBodyLink& link);

struct TSortItem {
    AnsiString Item;  // "label<TAB>field"
    bool Descending = false;
};
// "alias.field asc,alias2 desc" (no alias for items of the extra select list).
AnsiString SortOrderText(const std::vector<TSortItem>& items, const AnsiString& headAlias,
                         const AnsiString& selectList);
// The field name of a "label<TAB>field" item (the whole item when it has no TAB).
AnsiString ItemFieldName(const AnsiString& item);

// --- Scheme texts (character 7 after the row limit, 8 after each grid row, 3 between the parts) ---------
AnsiString GridSchemeText(const AnsiString& topRow, const std::vector<TGridRow>& rows);
// Rows that have neither a field nor a value are not stored.
bool ParseGridSchemeText(const AnsiString& text, AnsiString& topRow, std::vector<TGridRow>& rows);

struct TAdvancedScheme {
    AnsiString TopRow;
    AnsiString Memo1;
    std::vector<TSortItem> Sorts;
    bool Body = false;
    AnsiString Memo2;
};
AnsiString AdvancedSchemeText(const TAdvancedScheme& scheme);
// False when the text lacks the row-limit mark or its parts.
bool ParseAdvancedSchemeText(const AnsiString& text, TAdvancedScheme& scheme);

}  // namespace qbe

// --- What the document form may offer the query form ----------------------------------------------------

class IQBEOwner {
  public:
    virtual ~IQBEOwner() = default;
    // The scheme menu after a save, delete or rename.
    virtual void RefreshSchemeMenu() {}
    virtual void RenameSchemeMenuItem(const AnsiString& oldName, const AnsiString& newName) {
        (void)oldName;
        (void)newName;
    }
    // On: page 1 adds no CREATE_DATE or MODI_DATE condition.
    virtual bool SuppressAuditDateConditions() const { return false; }
};

// --- The form ----------------------------------------------------------------------------------------------

class TQBEForm : public TQVForm, public IQueryConditionSource {
    ZTRQ_CLASS(TQBEForm, TQVForm)
  public:
    explicit TQBEForm(TComponent* owner);
    ~TQBEForm() override;

    // --- Published components ---------------------------------------------------------------------------
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TCellGrid* sg1 = nullptr;
    TComboBox* cboField = nullptr;
    TComboBox* CbOperator = nullptr;
    TComboBox* cboValue = nullptr;
    TCheckBox* ckbValue = nullptr;
    TRadioGroup* rgLogic = nullptr;
    TMemo* Memo1 = nullptr;
    TBitBtn* BbAssign = nullptr;
    TBitBtn* BBClear = nullptr;
    TListBox* ListBox1 = nullptr;
    TCheckListBox* ListBox2 = nullptr;
    TSpeedButton* sbAddSort = nullptr;
    TSpeedButton* sbRemoveSort = nullptr;
    TComboBox* cboField2 = nullptr;
    TComboBox* CbOperator2 = nullptr;
    TComboBox* cboValue2 = nullptr;
    TRadioGroup* rgLogic2 = nullptr;
    TMemo* Memo2 = nullptr;
    TBitBtn* BbAssign2 = nullptr;
    TBitBtn* BBClear2 = nullptr;
    TPanel* pnlTopRow = nullptr;
    TComboBox* cbTopRow = nullptr;
    TCheckBox* chkBody = nullptr;
    TPanel* pnlScheme = nullptr;
    TListView* lstCondition = nullptr;
    TToolButton* ToolButton1 = nullptr;
    TBitBtn* btnInsert = nullptr;
    TBitBtn* btnOpen = nullptr;
    TBitBtn* btnDelete = nullptr;
    TPopupMenu* mnList = nullptr;
    TBitBtn* BBOK = nullptr;
    TBitBtn* BBCancel = nullptr;
    TMemo* moMsgLNG = nullptr;

    // The condition grid's columns.
    static constexpr int kFieldColumn = 0;
    static constexpr int kOperatorColumn = 1;
    static constexpr int kValueColumn = 2;
    static constexpr int kLogicColumn = 3;

    // --- Set-up -----------------------------------------------------------------------------------------
    void SetupHeadQuery(TDataSet* headDataSet, const AnsiString& headTable, bool hideTopRow,
                        const AnsiString& extraSelect, const AnsiString& headKeys);
    void SetupBodyQuery(TDataSet* bodyDataSet, const AnsiString& bodyTable, const AnsiString& afterBodyTable,
                        const AnsiString& extraBodySelect, const AnsiString& bodyKeys);
    // The database of the body table when it is not the session's own ("" by default).
    AnsiString BodyDatabase;
    // The order the caller presets, used when no sort field was chosen.
    AnsiString SecondOrder;

    // --- Running --------------------------------------------------------------------------------------
    // Shows the form modally; true when closed with OK, with the where and order texts.
    bool ExecuteQuery(AnsiString& where, AnsiString& order);
    // DoCondition without showing the form (after a scheme was loaded); the order is the sort order alone.
    void ComposeCondition(AnsiString& where, AnsiString& order);
    void DoCondition();
    AnsiString GetWhereText() const;
    int GetTopRowLimit() const;
    void SetTopRowLimit(int limit);
    const AnsiString& HeadWhere() const noexcept { return headWhere_; }
    const AnsiString& BodyWhere() const noexcept { return bodyWhere_; }
    const AnsiString& CombinedWhere() const noexcept { return combinedWhere_; }
    const AnsiString& OrderText() const noexcept { return orderText_; }
    const TRecordInfoList& RecordInfos() const noexcept { return infos_; }
    // The page-1 value (the string field of a one-row scratch dataset): it takes the chosen field's edit
    // mask, text handlers and validation.
    TField* ValueField() const;
    // The hint over a list item whose text is wider than the list (nullptr until one was shown).
    TPanel* ItemHint() const noexcept { return itemHint_; }
    const std::vector<qbe::TOperator>& Operators() const noexcept { return operators_; }
    qbe::TDateFormat DateFormat() const;
    // The grid's data rows as they stand.
    std::vector<qbe::TGridRow> GridRows() const;
    // Puts a field into a row's field column and prepares its value editor (as a choice in the grid).
    void SetGridField(int row, const AnsiString& label);
    // The message memo's line (empty when missing).
    AnsiString MessageLine(int index) const;

    // --- IQueryConditionSource ---------------------------------------------------------------------------
    AnsiString QueryWhereText() const override { return lastWhere_; }
    AnsiString QueryOrderText() const override { return lastOrder_; }

    // --- Saved schemes ---------------------------------------------------------------------------------
    bool LoadConditionText(int page, const AnsiString& text);
    bool SaveScheme(const AnsiString& name, bool replace);
    bool LoadSchemeList(bool firstTime);
    // The scheme text of the active page.
    AnsiString SchemeText() const;
    // Opens the scheme of that name (as btnOpenClick for a selected item); false when not loaded.
    bool OpenScheme(const AnsiString& name);
    // Deletes without asking; raises with the server's answer.
    void DeleteScheme(const AnsiString& name);
    // Renames; false (with the message shown and the name kept) when refused.
    bool RenameScheme(const AnsiString& oldName, AnsiString& newName);

    // --- Published handlers ----------------------------------------------------------------------------
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormActivate(TObject* Sender);
    void FormKeyPress(TObject* Sender, char& Key);
    void BBOKClick(TObject* Sender);
    void BBClearClick(TObject* Sender);
    void BBClear2Click(TObject* Sender);
    void BbAssignClick(TObject* Sender);
    void BbAssign2Click(TObject* Sender);
    void Memo1Change(TObject* Sender);
    void Memo2Change(TObject* Sender);
    void chkBodyClick(TObject* Sender);
    void PageControl1Change(TObject* Sender);
    void cboFieldChange(TObject* Sender);
    void cboField2Change(TObject* Sender);
    void ForFloatKeyPress(TObject* Sender, char& Key);
    void cbTopRowKeyPress(TObject* Sender, char& Key);
    void ListBox1DblClick(TObject* Sender);
    void ListBox2DblClick(TObject* Sender);
    void ListBox2DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox2DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void sg1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect);
    void sg1ValidateEdit(TObject* Sender, int ACol, int ARow, bool& Accept);
    void sg1PickListClick(TObject* Sender, int ACol, int ARow);
    void sg1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void sg1KeyPress(TObject* Sender, char& Key);
    void sg1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // A wheel step over the grid first removes the rows without a field; a step that removed one is spent.
    void sg1MouseWheel(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled);
    void ListBoxMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void TabSheet2MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // Leaving a date value whose date is blank clears the value.
    void DateFieldDBComboDlgExit(TObject* Sender);
    // Only what fits the value's edit mask can be typed.
    void MaskedValueKeyPress(TObject* Sender, char& Key);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void btnInsertClick(TObject* Sender);
    void btnOpenClick(TObject* Sender);
    void btnDeleteClick(TObject* Sender);
    void lstConditionEdited(TObject* Sender, TListItem* Item, AnsiString& S);
    void ToolButton1Click(TObject* Sender);
    void ViewIconExecute(TObject* Sender);
    void ViewSmallIconExecute(TObject* Sender);
    void ViewListExecute(TObject* Sender);
    void ViewReportExecute(TObject* Sender);

  private:
    friend struct QBEFormAccess;
    void BuildFieldList(TDataSet* dataSet, const AnsiString& table, const AnsiString& extraSelect,
                        std::vector<AnsiString>& items) const;
    void BuildRecordInfos();
    void SetupGrid();
    // The condition grid's columns as wide as their titles and choices (with the pick list's button), the
    // condition column taking the rest of the grid.
    void FitGridColumns();
    void SetOperatorChoices();
    // The form's conversion turns the grid's cells to the user interface's code page (Big5 for a
    // Traditional Chinese user); the operators and field labels the grid offers and reads back follow
    // them once, and every label set afterwards is converted as it is set (ShownText).
    void ConvertGridChoices();
    AnsiString ShownText(const AnsiString& text) const;
    void AddInitialRows();
    void ClearGridRow(int row);
    // Removes rows whose field cell is empty (an only data row is emptied); true when one was removed.
    bool RemoveEmptyRows();
    bool CanAppendRow() const;
    void AppendGridRow();
    bool GridNumericOnly() const { return numericOnly_; }
    void AssignCondition(TComboBox* field, TComboBox* op, TComboBox* value, TRadioGroup* logic, TMemo* memo,
                         const AnsiString& alias, TDataSet* dataSet, const AnsiString& selectList);
    void PrepareValueEditor(TComboBox* field, TComboBox* value, TDataSet* dataSet);
    // The VALUE field takes the source field's mask, handlers and validation; the value box its key filter.
    void BindValueField(TField* source);
    // The typed text through the VALUE field's handlers and validation; false (after the refusal was shown)
    // when they refuse it.
    bool ReadValueThroughField(const AnsiString& text, AnsiString& value);
    void HideItemHint();
    TField* FieldOfItem(TDataSet* dataSet, const AnsiString& item) const;
    TQBEMaskKind FieldMaskKind(TField* field) const;
    AnsiString MaskOfKind(TQBEMaskKind kind) const;
    IQBEOwner* QBEOwner() const;
    TdmRadical* RootModule() const;
    TBrokers* OwnerBroker() const;
    AnsiString ConvertToDB(const AnsiString& text) const;
    AnsiString ConvertFromDB(const AnsiString& text) const;
    std::vector<qbe::TSortItem> SortItems() const;
    void ShowMessageLine(int index, TMsgDlgType type);
    void SetViewStyle(int style);

    TDataSet* headDataSet_ = nullptr;
    AnsiString headTable_;
    AnsiString headKeys_;
    AnsiString extraSelect_;
    bool hideTopRow_ = false;
    TDataSet* bodyDataSet_ = nullptr;
    AnsiString bodyTable_;
    AnsiString afterBodyTable_;
    AnsiString extraBodySelect_;
    AnsiString bodyKeys_;
    bool bodySetUp_ = false;
    bool activated_ = false;
    bool numericOnly_ = false;
    bool choicesConverted_ = false;

    TRecordInfoList infos_;
    std::vector<qbe::TOperator> operators_;
    AnsiString headWhere_;
    AnsiString bodyWhere_;
    AnsiString combinedWhere_;
    AnsiString orderText_;
    AnsiString lastWhere_;
    AnsiString lastOrder_;
    TClientDataSet* valueData_ = nullptr;
    TField* valueSource_ = nullptr;
    TPanel* itemHint_ = nullptr;
};
