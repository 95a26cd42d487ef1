// The query-by-example form: creation, set-up of the offered fields and the record information, the
// condition grid, the free-condition pages, and the where and order texts. Saved schemes are in
// QvQBESchemes.cpp; the texts themselves in QvQBECondition.cpp.
#include "tools/QvQBE.h"

#include <algorithm>

#include "controls/CellGrid.h"
#include "framework/RadicalCD.h"
#include "framework/RadicalCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"
#include "platform/data/DataSet.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "runtime/EditionTraits.h"

// Components and handlers are published by name so the form resource can bind its controls and
// events to them.
ZTRQ_PUBLISHED(TQBEForm) {
    c.Component("PageControl1", &TQBEForm::PageControl1);
    c.Component("TabSheet1", &TQBEForm::TabSheet1);
    c.Component("TabSheet2", &TQBEForm::TabSheet2);
    c.Component("TabSheet3", &TQBEForm::TabSheet3);
    c.Component("sg1", &TQBEForm::sg1);
    c.Component("cboField", &TQBEForm::cboField);
    c.Component("CbOperator", &TQBEForm::CbOperator);
    c.Component("cboValue", &TQBEForm::cboValue);
    c.Component("ckbValue", &TQBEForm::ckbValue);
    c.Component("rgLogic", &TQBEForm::rgLogic);
    c.Component("Memo1", &TQBEForm::Memo1);
    c.Component("BbAssign", &TQBEForm::BbAssign);
    c.Component("BBClear", &TQBEForm::BBClear);
    c.Component("ListBox1", &TQBEForm::ListBox1);
    c.Component("ListBox2", &TQBEForm::ListBox2);
    c.Component("sbAddSort", &TQBEForm::sbAddSort);
    c.Component("sbRemoveSort", &TQBEForm::sbRemoveSort);
    c.Component("cboField2", &TQBEForm::cboField2);
    c.Component("CbOperator2", &TQBEForm::CbOperator2);
    c.Component("cboValue2", &TQBEForm::cboValue2);
    c.Component("rgLogic2", &TQBEForm::rgLogic2);
    c.Component("Memo2", &TQBEForm::Memo2);
    c.Component("BbAssign2", &TQBEForm::BbAssign2);
    c.Component("BBClear2", &TQBEForm::BBClear2);
    c.Component("pnlTopRow", &TQBEForm::pnlTopRow);
    c.Component("cbTopRow", &TQBEForm::cbTopRow);
    c.Component("chkBody", &TQBEForm::chkBody);
    c.Component("pnlScheme", &TQBEForm::pnlScheme);
    c.Component("lstCondition", &TQBEForm::lstCondition);
    c.Component("ToolButton1", &TQBEForm::ToolButton1);
    c.Component("btnInsert", &TQBEForm::btnInsert);
    c.Component("btnOpen", &TQBEForm::btnOpen);
    c.Component("btnDelete", &TQBEForm::btnDelete);
    c.Component("mnList", &TQBEForm::mnList);
    c.Component("BBOK", &TQBEForm::BBOK);
    c.Component("BBCancel", &TQBEForm::BBCancel);
    c.Component("moMsgLNG", &TQBEForm::moMsgLNG);
    c.Method("FormCreate", &TQBEForm::FormCreate);
    c.Method("FormShow", &TQBEForm::FormShow);
    c.Method("FormActivate", &TQBEForm::FormActivate);
    c.Method("FormKeyPress", &TQBEForm::FormKeyPress);
    c.Method("BBOKClick", &TQBEForm::BBOKClick);
    c.Method("BBClearClick", &TQBEForm::BBClearClick);
    c.Method("BBClear2Click", &TQBEForm::BBClear2Click);
    c.Method("BbAssignClick", &TQBEForm::BbAssignClick);
    c.Method("BbAssign2Click", &TQBEForm::BbAssign2Click);
    c.Method("Memo1Change", &TQBEForm::Memo1Change);
    c.Method("Memo2Change", &TQBEForm::Memo2Change);
    c.Method("chkBodyClick", &TQBEForm::chkBodyClick);
    c.Method("PageControl1Change", &TQBEForm::PageControl1Change);
    c.Method("cboFieldChange", &TQBEForm::cboFieldChange);
    c.Method("cboField2Change", &TQBEForm::cboField2Change);
    c.Method("ForFloatKeyPress", &TQBEForm::ForFloatKeyPress);
    c.Method("cbTopRowKeyPress", &TQBEForm::cbTopRowKeyPress);
    c.Method("ListBox1DblClick", &TQBEForm::ListBox1DblClick);
    c.Method("ListBox2DblClick", &TQBEForm::ListBox2DblClick);
    c.Method("ListBox2DragOver", &TQBEForm::ListBox2DragOver);
    c.Method("ListBox2DragDrop", &TQBEForm::ListBox2DragDrop);
    c.Method("sg1SelectCell", &TQBEForm::sg1SelectCell);
    c.Method("sg1ValidateEdit", &TQBEForm::sg1ValidateEdit);
    c.Method("sg1PickListClick", &TQBEForm::sg1PickListClick);
    c.Method("sg1KeyDown", &TQBEForm::sg1KeyDown);
    c.Method("sg1KeyPress", &TQBEForm::sg1KeyPress);
    c.Method("sg1MouseDown", &TQBEForm::sg1MouseDown);
    c.Method("btnInsertClick", &TQBEForm::btnInsertClick);
    c.Method("btnOpenClick", &TQBEForm::btnOpenClick);
    c.Method("btnDeleteClick", &TQBEForm::btnDeleteClick);
    c.Method("lstConditionEdited", &TQBEForm::lstConditionEdited);
    c.Method("ToolButton1Click", &TQBEForm::ToolButton1Click);
    c.Method("ViewIconExecute", &TQBEForm::ViewIconExecute);
    c.Method("ViewSmallIconExecute", &TQBEForm::ViewSmallIconExecute);
    c.Method("ViewListExecute", &TQBEForm::ViewListExecute);
    c.Method("ViewReportExecute", &TQBEForm::ViewReportExecute);
    c.Method("sg1MouseWheel", &TQBEForm::sg1MouseWheel);
    c.Method("ListBoxMouseMove", &TQBEForm::ListBoxMouseMove);
    c.Method("TabSheet2MouseMove", &TQBEForm::TabSheet2MouseMove);
    c.Method("DateFieldDBComboDlgExit", &TQBEForm::DateFieldDBComboDlgExit);
    c.Method("MaskedValueKeyPress", &TQBEForm::MaskedValueKeyPress);
    c.Method("FormClose", &TQBEForm::FormClose);
}

namespace {

// Field names offered for the ATTACH table in this order, after the numbered fields; a name the
// dataset lacks is shown as the name itself.
const char* const kAttachFields[] = {"Parent",   "KeyValues", "CompanyID", "UserID",  "Type",    "SeqNo",
                                     "FileName", "DocID",     "Revision",  "AddDate", "AddTime", "KeyFields"};

AnsiString Chs(const char* utf8) {
    // Converts a UTF-8 literal into code page 936, the form of the default titles and messages.
    return Utf8ToAnsi(utf8, 936);
}

// True when the field name ends in two digits forming a number of 1 or more (TG001, TI024).
bool IsNumberedField(const AnsiString& name) {
    // "TG001" ends in "01", which is 1, so it counts; "TG000" gives 0 and "NAME" ends in letters,
    // so neither counts.
    if (name.size() < 2) return false;
    const char a = name[name.size() - 2];
    const char b = name[name.size() - 1];
    if (!std::isdigit(static_cast<unsigned char>(a)) || !std::isdigit(static_cast<unsigned char>(b)))
        return false;
    return (a - '0') * 10 + (b - '0') >= 1;
}

bool IsAuditDate(const AnsiString& name) {
    return SameText(name, "CREATE_DATE") || SameText(name, "MODI_DATE");
}

// The items of a comma-separated select list, trimmed.
std::vector<AnsiString> SelectItems(const AnsiString& list) {
    // Empty items are dropped: " a, b ,,c" gives "a", "b" and "c".
    std::vector<AnsiString> items;
    TStringList parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = list.find(',', start);
        const AnsiString item =
            Trim(list.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start));
        if (!item.empty()) items.push_back(item);
        if (at == AnsiString::npos) break;
        start = at + 1;
    }
    return items;
}

// The name of a select-list item: the part after its last blank.
AnsiString SelectItemName(const AnsiString& item) {
    // "QVRMA.MA002 UserName" gives "UserName"; an item without a blank is its own name.
    const std::size_t blank = item.find_last_of(' ');
    return blank == AnsiString::npos ? item : Trim(item.substr(blank + 1));
}

// The control-type line of a field for a dataset ("FIELD;CheckBox;Y;N"), split; empty when none.
std::vector<AnsiString> ControlTypeOf(TDataSet* dataSet, const AnsiString& fieldName) {
    // Only the first line whose part before the first ';' matches the field name (ignoring case)
    // is used, and it is split whole, name included: "TA005;CheckBox;Y;N" gives {"TA005",
    // "CheckBox", "Y", "N"}. No list or no matching line gives an empty result.
    std::vector<AnsiString> parts;
    TStringList* list = dataSet ? ControlTypeList(dataSet) : nullptr;
    if (!list) return parts;
    for (int i = 0; i < list->Count(); ++i) {
        const AnsiString line = (*list)[i];
        const std::size_t semi = line.find(';');
        if (semi == AnsiString::npos || !SameText(Trim(line.substr(0, semi)), fieldName)) continue;
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = line.find(';', start);
            parts.push_back(Trim(line.substr(start, at == AnsiString::npos ? AnsiString::npos : at - start)));
            if (at == AnsiString::npos) break;
            start = at + 1;
        }
        break;
    }
    return parts;
}

bool IsCheckBoxField(TDataSet* dataSet, const AnsiString& fieldName) {
    const std::vector<AnsiString> parts = ControlTypeOf(dataSet, fieldName);
    return parts.size() >= 2 && SameText(parts[1], "CheckBox");
}

}  // namespace

// --- Creation ----------------------------------------------------------------------------------------------

TQBEForm::TQBEForm(TComponent* owner) : TQVForm(owner) {
    // The layout is read from the resource named after TQBEForm only when such a resource exists;
    // the controls checked next must come from it.
    if (FindResource(TQBEForm::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
    // Everything below dereferences these controls, so a resource without them makes construction
    // throw.
    if (!sg1 || !PageControl1 || !Memo1 || !Memo2 || !cbTopRow || !lstCondition || !moMsgLNG)
        throw Exception("The query form's resource is missing its controls");
    // Picking from a grid cell's drop-down runs sg1PickListClick, which rebuilds the value cell
    // for the chosen field.
    sg1->OnComboBoxClick = TCellEvent(this, &TQBEForm::sg1PickListClick);
    // Dragging is allowed within the sort list only: ListBox2DragOver accepts no other source, so
    // the drag reorders the sort fields.
    ListBox2->SetDragMode(dmAutomatic);
    ListBox2->OnDragOver = TDragOverEvent(this, &TQBEForm::ListBox2DragOver);
    ListBox2->OnDragDrop = TDragDropEvent(this, &TQBEForm::ListBox2DragDrop);
    AnsiString operatorLines;
    // The translated operator lines are used when they parse; when they yield no operators, the
    // default lines are parsed instead.
    GetTranslatedText("TQBEForm", "C_Operators", operatorLines, false, qbe::DefaultOperatorLines());
    operators_ = qbe::ParseOperators(operatorLines);
    if (operators_.empty()) operators_ = qbe::ParseOperators(qbe::DefaultOperatorLines());
    AnsiString messages;
    GetTranslatedText("TQBEForm", "moMsgLngLines", messages, false, AnsiString());
    // Translated message lines replace the resource's lines only when they hold some text;
    // MessageLine reads by index from whichever set is in place.
    if (!Trim(messages).empty()) moMsgLNG->Lines()->SetText(messages);
    for (TComboBox* box : {CbOperator, CbOperator2}) {
        box->Items()->Clear();
        // The free-condition pages offer at most the first 9 operators, while the grid's pick list
        // offers all of them.
        for (std::size_t i = 0; i < operators_.size() && i < 9; ++i)
            box->Items()->Add(operators_[i].Label);
        if (box->Items()->Count() > 0) box->SetItemIndex(0);
    }
    rgLogic->SetItemIndex(0);
    rgLogic2->SetItemIndex(0);
    cbTopRow->Items()->Clear();
    // "500" is both the first choice and the starting text, matching the fallback in
    // GetTopRowLimit.
    for (const char* item : {"500", "0", "100", "200", "1000", "1500"})
        cbTopRow->Items()->Add(item);
    cbTopRow->SetText("500");
    // The body page stays hidden until chkBody is checked, and chkBody itself until SetupBodyQuery
    // shows it.
    TabSheet3->SetTabVisible(false);
    chkBody->SetVisible(false);
    SetupGrid();
}

TQBEForm::~TQBEForm() = default;

void TQBEForm::SetupGrid() {
    AnsiString title;
    const std::pair<const char*, const char*> titles[] = {
        {"Cells00", "查询字段"}, {"Cells10", "操作符"}, {"Cells20", "条件"}, {"Cells30", "逻辑"}};
    for (int col = 0; col < 4; ++col) {
        // Each title comes from the translation when one exists, else from the built-in 936 text.
        GetTranslatedText("TQBEForm", titles[col].first, title, false, Chs(titles[col].second));
        sg1->SetCells(col, 0, title);
    }
    SetOperatorChoices();
    sg1->SetControl(kLogicColumn, -1, ct_PickList, "AND\r\nOR", 1);
    // Data rows are striped: odd rows and even rows in their own colours, black text.
    sg1->OnCalcCellColors =
        TCalcCellColorsEvent::Closure([](TObject*, int, int row, TGridDrawState, TBrush* brush, TFont* font) {
            // The header row keeps its own look; row 1 gets 0xECFFFB, row 2 gets 0xE7F9CE, and so
            // on alternately.
            if (row < 1) return;
            brush->SetColor(row % 2 ? TColor(0xECFFFB) : TColor(0xE7F9CE));
            font->SetColor(clBlack);
        });
}

void TQBEForm::SetOperatorChoices() {
    AnsiString labels;
    // Every operator label, each followed by CRLF, becomes one pick-list line.
    for (const qbe::TOperator& o : operators_)
        labels += o.Label + "\r\n";
    sg1->SetControl(kOperatorColumn, -1, ct_PickList, labels, 1);
}

AnsiString TQBEForm::ShownText(const AnsiString& text) const {
    // Texts are converted only after ConvertGridChoices has set choicesConverted_, so labels shown
    // before that stay as stored.
    return choicesConverted_ && QvConverter ? QvConverter->ConvertTextUI(text) : text;
}

void TQBEForm::ConvertGridChoices() {
    // Runs at most once, and only once the form texts are converted and the UI mode is not 0. The
    // flag is set first so that ShownText converts the operator labels and the field labels that
    // BuildRecordInfos rebuilds.
    if (choicesConverted_ || !TextsConverted() || !QvConverter || QvConverter->UIMode() == 0) return;
    choicesConverted_ = true;
    for (qbe::TOperator& o : operators_)
        o.Label = ShownText(o.Label);
    SetOperatorChoices();
    BuildRecordInfos();
}

void TQBEForm::FitGridColumns() {
    auto widest = [this](int col, const std::vector<AnsiString>& choices) {
        int width = FontMetrics().TextWidth(*sg1->Font(), sg1->Cells(col, 0));
        for (const AnsiString& choice : choices)
            width = std::max(width, FontMetrics().TextWidth(*sg1->Font(), choice));
        // Each column is as wide as its widest text (title or choice) plus 24.
        return width + 24;  // the pick list's button and a margin
    };
    std::vector<AnsiString> fields, operators;
    for (int i = 0; i < infos_.Count(); ++i)
        fields.push_back(infos_[i]);
    for (const qbe::TOperator& o : operators_)
        operators.push_back(o.Label);
    const int field = widest(kFieldColumn, fields);
    const int op = widest(kOperatorColumn, operators);
    const int logic = widest(kLogicColumn, {"AND", "OR"});
    sg1->SetColWidths(kFieldColumn, field);
    sg1->SetColWidths(kOperatorColumn, op);
    sg1->SetColWidths(kLogicColumn, logic);
    // The value column takes what is left of the client width, but never less than the default
    // width: client 600, columns 120, 80 and 50, line width 1 give 600 - 250 - 4 = 346.
    const int rest = sg1->ClientWidth() - field - op - logic - 4 * sg1->GridLineWidth();
    sg1->SetColWidths(kValueColumn, std::max(rest, sg1->DefaultColWidth()));
}

qbe::TDateFormat TQBEForm::DateFormat() const {
    qbe::TDateFormat format;
    // Uses the owning document form's date kind, and its separator only when that is not empty;
    // otherwise TDateFormat's defaults stay.
    if (auto* form = dynamic_cast<TfrmRadical*>(Owner())) {
        format.Kind = form->DateKind();
        if (!form->DateSeparator().empty()) format.Separator = form->DateSeparator();
    } else if (TdmRadical* dm = RootModule()) {
        format.Kind = dm->DateKind();
        format.Separator = dm->DateSeparator();
    }
    return format;
}

IQBEOwner* TQBEForm::QBEOwner() const {
    return dynamic_cast<IQBEOwner*>(Owner());
}

TdmRadical* TQBEForm::RootModule() const {
    if (auto* form = dynamic_cast<TfrmRadical*>(Owner())) return form->DataModule();
    return nullptr;
}

TBrokers* TQBEForm::OwnerBroker() const {
    if (auto* form = dynamic_cast<TDLLForm*>(Owner())) return form->Broker();
    return nullptr;
}

AnsiString TQBEForm::MessageLine(int index) const {
    TStrings* lines = moMsgLNG->Lines();
    // An index outside the message lines gives an empty string, so the box opens with no text.
    return index >= 0 && index < lines->Count() ? (*lines)[index] : AnsiString();
}

void TQBEForm::ShowMessageLine(int index, TMsgDlgType type) {
    ShowMessageDialog(MessageLine(index), type, {mbOK});
}

// --- Set-up ------------------------------------------------------------------------------------------------

TQBEMaskKind TQBEForm::FieldMaskKind(TField* field) const {
    // Audit-date names come first, then the name of the field's text handler, then a comparison
    // with the data module's own handlers; a field whose handler is the module's YMFieldGetText
    // gives YearMonth.
    if (!field) return TQBEMaskKind::None;
    if (IsAuditDate(field->FieldName())) return TQBEMaskKind::Date;
    const AnsiString handler = field->OnGetText.Method().MethodName();
    if (handler == "DateFieldGetText") return TQBEMaskKind::Date;
    if (handler == "YMFieldGetText") return TQBEMaskKind::YearMonth;
    if (handler == "YearFieldGetText") return TQBEMaskKind::Year;
    if (TdmRadical* dm = RootModule()) {
        if (field->OnGetText == TFieldGetTextEvent(dm, &TdmRadical::DateFieldGetText))
            return TQBEMaskKind::Date;
        if (field->OnGetText == TFieldGetTextEvent(dm, &TdmRadical::YMFieldGetText))
            return TQBEMaskKind::YearMonth;
        if (field->OnGetText == TFieldGetTextEvent(dm, &TdmRadical::YearFieldGetText))
            return TQBEMaskKind::Year;
    }
    return TQBEMaskKind::None;
}

AnsiString TQBEForm::MaskOfKind(TQBEMaskKind kind) const {
    // Date and year-month masks follow the date kind and separator; the year mask depends on the
    // kind only.
    const qbe::TDateFormat format = DateFormat();
    switch (kind) {
        case TQBEMaskKind::Date:
            return fieldrules::DateEditMask(format.Kind, format.Separator);
        case TQBEMaskKind::YearMonth:
            return fieldrules::YMEditMask(format.Kind, format.Separator);
        case TQBEMaskKind::Year:
            return fieldrules::YearEditMask(format.Kind);
        default:
            return AnsiString();
    }
}

void TQBEForm::BuildFieldList(TDataSet* dataSet, const AnsiString& table, const AnsiString& extraSelect,
                              std::vector<AnsiString>& items) const {
    // Each item is "label<Tab>name". Visible numbered data fields come first, then the ATTACH
    // names for that table, then the extra select items. Duplicates are not removed.
    items.clear();
    if (dataSet) {
        for (int i = 0; i < dataSet->FieldCount(); ++i) {
            TField* field = dataSet->Fields()->Fields(i);
            if (field->FieldKind() != fkData || !field->Visible()) continue;
            if (!IsNumberedField(field->FieldName())) continue;
            items.push_back(field->DisplayLabel() + "\t" + field->FieldName());
        }
    }
    if (SameText(table, "ATTACH")) {
        for (const char* name : kAttachFields) {
            TField* field = dataSet ? dataSet->FindField(name) : nullptr;
            // An ATTACH name the dataset lacks is listed with the name itself as label.
            items.push_back((field ? field->DisplayLabel() : AnsiString(name)) + "\t" + name);
        }
    }
    for (const AnsiString& item : SelectItems(extraSelect)) {
        const AnsiString name = SelectItemName(item);
        TField* field = dataSet ? dataSet->FindField(name) : nullptr;
        items.push_back((field ? field->DisplayLabel() : name) + "\t" + name);
    }
}

void TQBEForm::BuildRecordInfos() {
    // With no head dataset the infos are left empty and the field column's pick list keeps what it
    // had.
    infos_.Clear();
    if (!headDataSet_) return;
    for (int i = 0; i < headDataSet_->FieldCount(); ++i) {
        TField* field = headDataSet_->Fields()->Fields(i);
        if (field->FieldKind() != fkData || !field->Visible()) continue;
        // Fields whose type falls in class Other are never offered in the grid.
        if (QBETypeClass(field->DataType()) == TQBETypeClass::Other) continue;
        const AnsiString name = field->FieldName();
        auto info = std::make_unique<TRecordInfo>();
        info->DisplayLabel = ShownText(Trim(field->DisplayLabel()));
        info->FieldType = field->DataType();
        // The column expression decides whether a field is offered. Numbered fields and ATTACH
        // fields use table.name ("COPTC" and "TC001" give "COPTC.TC001"); a field in the extra
        // select list uses that list's expression; any other field uses table.name only when there
        // is an extra select list, and is skipped otherwise.
        if (IsNumberedField(name) || SameText(headTable_, "ATTACH")) {
            info->ColumnExpr = headTable_ + "." + name;
        } else if (qbe::InSelectList(name, extraSelect_)) {
            info->ColumnExpr = qbe::SelectListExpression(name, extraSelect_);
        } else if (!Trim(extraSelect_).empty()) {
            info->ColumnExpr = headTable_ + "." + name;
        }
        if (info->ColumnExpr.empty()) continue;
        // Check-box fields get no mask; of the mask kinds only date and year-month are kept, so a
        // year field gets a plain cell.
        if (IsCheckBoxField(headDataSet_, name)) {
            info->IsCheckBox = true;
        } else {
            const TQBEMaskKind kind = FieldMaskKind(field);
            if (kind == TQBEMaskKind::Date || kind == TQBEMaskKind::YearMonth) {
                info->MaskKind = kind;
                info->EditMask = MaskOfKind(kind);
            }
        }
        infos_.AddInfo(std::move(info));
    }
    AnsiString labels;
    for (int i = 0; i < infos_.Count(); ++i)
        labels += infos_[i] + "\r\n";
    // The field column's pick list holds the infos' texts in field order, the same texts that
    // infos_.Find looks up.
    sg1->SetControl(kFieldColumn, -1, ct_PickList, labels, 1);
}

void TQBEForm::SetupHeadQuery(TDataSet* headDataSet, const AnsiString& headTable, bool hideTopRow,
                              const AnsiString& extraSelect, const AnsiString& headKeys) {
    headDataSet_ = headDataSet;
    headTable_ = headTable;
    hideTopRow_ = hideTopRow;
    headKeys_ = headKeys;
    // For ATTACH the extra select list is this fixed list, and the given extraSelect is ignored.
    extraSelect_ = SameText(headTable, "ATTACH") ? AnsiString(
                                                       "QVRMA.MA002 UserName, ADM.MB002 ProgName, "
                                                       "QVR.MB002 CompanyName, DMS.Status, DMS.DocName, "
                                                       "DMS.DocType, DMS.Description")
                                                 : extraSelect;
    pnlTopRow->SetVisible(!hideTopRow);
    std::vector<AnsiString> items;
    BuildFieldList(headDataSet, headTable, extraSelect_, items);
    cboField->Items()->Clear();
    ListBox1->Items()->Clear();
    for (const AnsiString& item : items) {
        cboField->Items()->Add(item);
        ListBox1->Items()->Add(item);
    }
    BuildRecordInfos();
    // Initial rows must come after BuildRecordInfos, because SetGridField prepares each value cell
    // from its info.
    AddInitialRows();
    try {
        LoadSchemeList(true);
    } catch (const std::exception& e) {
        // The form stays usable without its scheme list; the reason is told once.
        if (IsSilentAbort(e)) throw;
        ShowMessageDialog(e.what(), mtError, {mbOK});
    }
    ConvertTextsOnce();
    // ConvertGridChoices does nothing until ConvertTextsOnce has run, so these two calls must stay
    // in this order.
    ConvertGridChoices();
}

void TQBEForm::SetupBodyQuery(TDataSet* bodyDataSet, const AnsiString& bodyTable,
                              const AnsiString& afterBodyTable, const AnsiString& extraBodySelect,
                              const AnsiString& bodyKeys) {
    bodyDataSet_ = bodyDataSet;
    bodyTable_ = bodyTable;
    afterBodyTable_ = afterBodyTable;
    extraBodySelect_ = extraBodySelect;
    bodyKeys_ = bodyKeys;
    // bodySetUp_ is read by FormActivate when it sizes Memo1.
    bodySetUp_ = true;
    std::vector<AnsiString> items;
    BuildFieldList(bodyDataSet, bodyTable, extraBodySelect, items);
    cboField2->Items()->Clear();
    for (const AnsiString& item : items)
        cboField2->Items()->Add(item);
    // The body check box is offered only when the top-row panel is shown.
    chkBody->SetVisible(pnlTopRow->Visible());
}

// --- The condition grid ------------------------------------------------------------------------------------

void TQBEForm::AddInitialRows() {
    // Rows are added only for an open head dataset.
    if (!headDataSet_ || !headDataSet_->Active()) return;
    int row = 1;
    for (const AnsiString& key : SelectItems(headKeys_)) {
        TField* field = headDataSet_->FindField(key);
        if (!field) continue;
        // Hidden key fields get a row only in the 7010 edition.
        if (!field->Visible() && !Edition::Is7010) continue;
        // The grid grows as needed: keys "TC001, TC002" fill rows 1 and 2. A key that names no
        // field leaves no gap.
        if (row >= sg1->RowCount()) sg1->SetRowCount(row + 1);
        SetGridField(row, ShownText(Trim(field->DisplayLabel())));
        ++row;
    }
    // The caret starts in the value cell of the first data row.
    if (sg1->RowCount() > 1) sg1->FocusCell(kValueColumn, 1);
}

void TQBEForm::ClearGridRow(int row) {
    for (int col = 0; col < sg1->ColCount(); ++col) {
        // Both the cell's own settings and its text are cleared, so a check box or mask set for an
        // earlier field does not stay on the row.
        sg1->ResetCell(col, row);
        sg1->SetCells(col, row, AnsiString());
    }
}

void TQBEForm::SetGridField(int row, const AnsiString& label) {
    if (row < 1) return;
    if (row >= sg1->RowCount()) sg1->SetRowCount(row + 1);
    sg1->SetCells(kFieldColumn, row, label);
    // Running the pick-list handler prepares the value cell as if the user had chosen the field.
    sg1PickListClick(sg1, kFieldColumn, row);
}

void TQBEForm::sg1PickListClick(TObject*, int ACol, int ARow) {
    if (ACol != kFieldColumn || ARow < 1) return;
    // The value cell is reset on every field choice, including choosing the same field again.
    sg1->ResetCell(kValueColumn, ARow);
    sg1->SetCells(kValueColumn, ARow, AnsiString());
    const TRecordInfo* info = infos_.Find(sg1->Cells(kFieldColumn, ARow));
    if (!info) return;
    // A number field without a pick list keeps a plain cell; sg1KeyPress and sg1ValidateEdit limit
    // what it takes.
    if (info->TypeClass() == TQBETypeClass::Number && info->PickList.Count() == 0) return;
    if (info->IsCheckBox) {
        // A check-box field's value cell toggles between "Y" and "N" and starts at "N".
        sg1->SetControl(kValueColumn, ARow, ct_CheckBox, "Y;N", 0);
        sg1->SetCells(kValueColumn, ARow, "N");
        return;
    }
    // The mask goes on first; a field with a pick list gets a pick list too.
    if (!info->EditMask.empty()) sg1->SetMask(AtCell(kValueColumn, ARow), info->EditMask);
    if (info->PickList.Count() > 0)
        sg1->SetControl(kValueColumn, ARow, ct_PickList, info->PickList.Text(), 0);
}

std::vector<qbe::TGridRow> TQBEForm::GridRows() const {
    std::vector<qbe::TGridRow> rows;
    // Every data row is taken, including rows without a field.
    for (int row = 1; row < sg1->RowCount(); ++row)
        rows.push_back({sg1->Cells(kFieldColumn, row), sg1->Cells(kOperatorColumn, row),
                        sg1->CellText(kValueColumn, row), sg1->Cells(kLogicColumn, row)});
    return rows;
}

bool TQBEForm::RemoveEmptyRows() {
    bool removed = false;
    // Rows are walked from the bottom so that deleting one does not shift rows still to be
    // visited. The last data row is cleared instead of deleted, so the grid always keeps one.
    for (int row = sg1->RowCount() - 1; row >= 1; --row) {
        if (!Trim(sg1->Cells(kFieldColumn, row)).empty()) continue;
        if (sg1->RowCount() > 2) {
            sg1->DeleteRow(row);
            removed = true;
        } else {
            ClearGridRow(row);
        }
    }
    return removed;
}

bool TQBEForm::CanAppendRow() const {
    // A new row may be added only when every row names a field; with a single data row, that row
    // also needs an operator and a logic word.
    for (int row = 1; row < sg1->RowCount(); ++row)
        if (Trim(sg1->Cells(kFieldColumn, row)).empty()) return false;
    if (sg1->RowCount() == 2)
        return !Trim(sg1->Cells(kOperatorColumn, 1)).empty() && !Trim(sg1->Cells(kLogicColumn, 1)).empty();
    return true;
}

void TQBEForm::AppendGridRow() {
    const int row = sg1->RowCount();
    sg1->SetRowCount(row + 1);
    ClearGridRow(row);
    // A new row starts with the first operator and "AND", the same defaults sg1SelectCell gives.
    if (!operators_.empty()) sg1->SetCells(kOperatorColumn, row, operators_[0].Label);
    sg1->SetCells(kLogicColumn, row, "AND");
}

void TQBEForm::sg1SelectCell(TObject*, int, int ARow, bool&) {
    if (ARow < 1 || ARow >= sg1->RowCount()) return;
    // Entering a row fills a blank operator or logic cell with the defaults.
    if (Trim(sg1->Cells(kOperatorColumn, ARow)).empty() && !operators_.empty())
        sg1->SetCells(kOperatorColumn, ARow, operators_[0].Label);
    if (Trim(sg1->Cells(kLogicColumn, ARow)).empty()) sg1->SetCells(kLogicColumn, ARow, "AND");
    const TRecordInfo* info = infos_.Find(sg1->Cells(kFieldColumn, ARow));
    // numericOnly_ controls sg1KeyPress for the row just entered.
    numericOnly_ = info && info->TypeClass() == TQBETypeClass::Number;
}

void TQBEForm::sg1KeyPress(TObject*, char& Key) {
    if (!numericOnly_ || sg1->Col() != kValueColumn) return;
    // Only digits, '.' and Backspace reach a numeric value cell; more than one '.' can be typed,
    // and sg1ValidateEdit then clears the text.
    if (!std::isdigit(static_cast<unsigned char>(Key)) && Key != '.' && Key != '\b') Key = 0;
}

void TQBEForm::sg1KeyDown(TObject*, Word& Key, TShiftState Shift) {
    // Ctrl+Delete deletes the current row, or clears it when it is the only data row.
    if (Key == VK_DELETE && Shift.Contains(ssCtrl)) {
        if (sg1->RowCount() > 2)
            sg1->DeleteRow(sg1->Row());
        else if (sg1->RowCount() == 2)
            ClearGridRow(1);
        Key = 0;
        return;
    }
    if (Key == VK_UP || Key == VK_DOWN) {
        // When rows were removed, the arrow key is swallowed, because the caret's row number now
        // points at a different row.
        if (RemoveEmptyRows()) {
            Key = 0;
            return;
        }
        // Down on the last row adds a new row when CanAppendRow allows it.
        if (Key == VK_DOWN && sg1->Row() == sg1->RowCount() - 1 && CanAppendRow()) AppendGridRow();
        return;
    }
    // Enter in the logic column, while no editor is open, adds a row when on the last one and
    // moves to the field cell of the next row.
    if (Key == VK_RETURN && sg1->Col() == kLogicColumn && !sg1->EditorMode()) {
        const int row = sg1->Row();
        if (row == sg1->RowCount() - 1 && CanAppendRow()) AppendGridRow();
        sg1->FocusCell(kFieldColumn, row + 1 < sg1->RowCount() ? row + 1 : row);
        Key = 0;
    }
}

void TQBEForm::sg1MouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // A click on a filled data row tidies the rows without a field first.
    int col = -1;
    int row = -1;
    sg1->MouseToCell(X, Y, col, row);
    if (row >= 1 && row < sg1->RowCount() && !Trim(sg1->Cells(kFieldColumn, row)).empty()) RemoveEmptyRows();
}

void TQBEForm::sg1ValidateEdit(TObject*, int ACol, int ARow, bool& Accept) {
    if (ACol != kValueColumn || ARow < 1) return;
    const TRecordInfo* info = infos_.Find(sg1->Cells(kFieldColumn, ARow));
    if (!info) return;
    const AnsiString value = Trim(sg1->Cells(kValueColumn, ARow));
    // A value counts as blank when it has no digit, as an empty masked date such as "    /  /  "
    // has.
    const bool blank = std::none_of(value.begin(), value.end(),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    // For a number field without a pick list, text that does not parse is blanked and the edit is
    // still accepted.
    if (info->TypeClass() == TQBETypeClass::Number && info->PickList.Count() == 0) {
        double number = 0;
        if (!value.empty() && !TryStrToFloat(value, number)) sg1->SetCells(kValueColumn, ARow, AnsiString());
        return;
    }
    if (blank) return;
    const qbe::TDateFormat format = DateFormat();
    if (info->MaskKind == TQBEMaskKind::Date) {
        const AnsiString stored = qbe::DisplayDateToStored(value, format);
        TDateTime date;
        if (stored.size() != 8 || !TryEncodeDate(StrToInt(stored.substr(0, 4)), StrToInt(stored.substr(4, 2)),
                                                 StrToInt(stored.substr(6, 2)), date)) {
            ShowMessageLine(6, mtError);
            Accept = false;
        }
    } else if (info->MaskKind == TQBEMaskKind::YearMonth) {
        const AnsiString stored = fieldrules::YearMonthTextToYYYYMM(value, format.Kind, format.Separator);
        const int month = stored.size() >= 6 ? StrToIntDef(stored.substr(4, 2), 0) : 0;
        if (stored.size() < 6 || month < 1 || month > 12) {
            ShowMessageLine(7, mtError);
            Accept = false;
        }
    }
}

// --- Form behaviour ----------------------------------------------------------------------------------------

void TQBEForm::FormCreate(TObject* Sender) {
    TQVForm::FormCreate(Sender);
}

void TQBEForm::FormShow(TObject* Sender) {
    TQVForm::FormShow(Sender);
    // Drop-down widths follow the longest item.
    auto widen = [this](TComboBox* box, int extra) {
        // Without a canvas the widths stay as they are; a drop-down is never narrower than its
        // box.
        if (!Canvas()) return;
        int widest = 0;
        for (int i = 0; i < box->Items()->Count(); ++i)
            widest = std::max(widest, Canvas()->TextWidth((*box->Items())[i]));
        box->SetDropDownWidth(std::max(box->Width(), widest + extra));
    };
    widen(cboField, 60);
    widen(cboField2, 60);
    widen(CbOperator, 5);
    widen(CbOperator2, 5);
    FitGridColumns();
    // Under code page "950" the top-row box becomes a drop-down that also takes typed numbers.
    if (GetUICodePage() == "950") cbTopRow->SetStyle(csDropDown);
}

void TQBEForm::FormActivate(TObject*) {
    // Runs only on the first activation.
    if (activated_) return;
    activated_ = true;
    PageControl1->SetActivePage(TabSheet1);
    PageControl1Change(PageControl1);
    // Memo1 grows by 10 when there is no body row to share the page with.
    if (hideTopRow_ || !bodySetUp_) Memo1->SetHeight(Memo1->Height() + 10);
    // The body page starts hidden and unchecked each time the form is first activated.
    if (chkBody->Visible()) {
        TabSheet3->SetTabVisible(false);
        chkBody->SetChecked(false);
    }
}

void TQBEForm::FormKeyPress(TObject*, char& Key) {
    // Esc closes the form with Cancel.
    if (Key == 27) {
        Key = 0;
        SetModalResult(mrCancel);
    }
}

void TQBEForm::cbTopRowKeyPress(TObject*, char& Key) {
    // The row limit takes only digits and Backspace.
    if (!std::isdigit(static_cast<unsigned char>(Key)) && Key != '\b') Key = 0;
}

void TQBEForm::ForFloatKeyPress(TObject* Sender, char& Key) {
    // Digits, Backspace and '-' are always let through. '.' is let through only when the sender's
    // text has none yet; a sender that is not a control gets no '.'.
    if (std::isdigit(static_cast<unsigned char>(Key)) || Key == '\b' || Key == '-') return;
    if (Key == '.') {
        auto* control = dynamic_cast<TControl*>(Sender);
        if (control && control->Text().find('.') == AnsiString::npos) return;
    }
    Key = 0;
}

void TQBEForm::chkBodyClick(TObject*) {
    // Checking shows the body page and opens it; unchecking hides it and returns to TabSheet2.
    // PageControl1Change then sets the default button for the new page.
    if (chkBody->Checked()) {
        TabSheet3->SetTabVisible(true);
        PageControl1->SetActivePage(TabSheet3);
    } else {
        TabSheet3->SetTabVisible(false);
        PageControl1->SetActivePage(TabSheet2);
    }
    PageControl1Change(PageControl1);
}

void TQBEForm::PageControl1Change(TObject*) {
    // On the free-condition pages Enter adds the condition; on the grid page it belongs to the grid.
    const int page = PageControl1->ActivePageIndex();
    // Enter triggers BbAssign on page index 1, BbAssign2 on index 2 and BBOK on the grid page.
    BbAssign->SetDefault(page == 1);
    BbAssign2->SetDefault(page == 2);
    BBOK->SetDefault(page == 0);
}

void TQBEForm::Memo1Change(TObject*) {
    // The logic choice is enabled only once there is a condition for it to join.
    rgLogic->SetEnabled(Memo1->Lines()->Count() > 0);
}

void TQBEForm::Memo2Change(TObject*) {
    rgLogic2->SetEnabled(Memo2->Lines()->Count() > 0);
}

void TQBEForm::BBClearClick(TObject*) {
    Memo1->Lines()->Clear();
    rgLogic->SetEnabled(false);
}

void TQBEForm::BBClear2Click(TObject*) {
    Memo2->Lines()->Clear();
    rgLogic2->SetEnabled(false);
}

// --- Free conditions (pages 1 and 2) -----------------------------------------------------------------------

TField* TQBEForm::FieldOfItem(TDataSet* dataSet, const AnsiString& item) const {
    const AnsiString name = qbe::ItemFieldName(item);
    return dataSet && !name.empty() ? dataSet->FindField(name) : nullptr;
}

void TQBEForm::PrepareValueEditor(TComboBox* field, TComboBox* value, TDataSet* dataSet) {
    // Each field change resets the value editor to an empty, visible drop-down before the field's
    // control type is applied.
    value->Items()->Clear();
    value->SetText(AnsiString());
    value->SetStyle(csDropDown);
    value->SetVisible(true);
    const bool page1 = value == cboValue;
    if (page1) ckbValue->SetVisible(false);
    const AnsiString name = qbe::ItemFieldName(field->Text());
    // Only page 1 binds the chosen field as the value's source, for ReadValueThroughField in
    // AssignCondition.
    if (page1) BindValueField(dataSet && !name.empty() ? dataSet->FindField(name) : nullptr);
    const std::vector<AnsiString> control = ControlTypeOf(dataSet, name);
    // A page-1 check box needs at least four parts; its hint keeps the checked and unchecked
    // values ("Y;N"), and the value box is hidden.
    if (page1 && control.size() >= 4 && SameText(control[1], "CheckBox")) {
        ckbValue->SetVisible(true);
        ckbValue->SetChecked(false);
        ckbValue->SetHint(control[2] + ";" + control[3]);
        value->SetVisible(false);
        return;
    }
    // "CustomEdit" copies the items and style of the owner form's combo box named in part 2, when
    // it has one by that name.
    if (control.size() >= 3 && SameText(control[1], "CustomEdit")) {
        TComponent* form = Owner();
        if (auto* combo = dynamic_cast<TCustomComboBox*>(form ? form->FindComponent(control[2]) : nullptr)) {
            value->Items()->Assign(*combo->Items());
            value->SetStyle(combo->Style());
        }
    }
}

void TQBEForm::cboFieldChange(TObject*) {
    PrepareValueEditor(cboField, cboValue, headDataSet_);
}

void TQBEForm::cboField2Change(TObject*) {
    PrepareValueEditor(cboField2, cboValue2, bodyDataSet_);
}

void TQBEForm::AssignCondition(TComboBox* fieldBox, TComboBox* opBox, TComboBox* valueBox, TRadioGroup* logic,
                               TMemo* memo, const AnsiString& alias, TDataSet* dataSet,
                               const AnsiString& selectList) {
    const AnsiString name = qbe::ItemFieldName(fieldBox->Text());
    if (name.empty()) return;
    AnsiString value;
    // With hint "Y;N", checked gives "Y" and unchecked gives "N".
    if (valueBox == cboValue && ckbValue->Visible()) {
        const AnsiString values = ckbValue->Hint();
        const std::size_t semi = values.find(';');
        value = ckbValue->Checked() ? values.substr(0, semi) : values.substr(semi + 1);
    } else {
        value = Trim(valueBox->Text());
    }
    if (value.empty()) {
        ShowMessageLine(0, mtError);
        if (valueBox->CanFocus()) valueBox->SetFocus();
        return;
    }
    TField* field = dataSet ? dataSet->FindField(name) : nullptr;
    // Page 1: the value goes through the field's own handlers and validation first; a value they store
    // (a date as YYYYMMDD) is the condition's value as it stands.
    bool stored = false;
    // Only page 1, without a check box and with the field bound in PrepareValueEditor, reads the
    // value through the field; a failed read keeps the focus on the value box and adds nothing.
    if (valueBox == cboValue && !ckbValue->Visible() && field && field == valueSource_) {
        if (!ReadValueThroughField(value, value)) {
            if (valueBox->CanFocus()) valueBox->SetFocus();
            return;
        }
        // A field with its own OnSetText handler counts as having stored the value already.
        stored = static_cast<bool>(field->OnSetText);
    }
    const bool auditDate = IsAuditDate(name);
    // Audit-date conditions are dropped without a message when the owner asks for that.
    if (auditDate && QBEOwner() && QBEOwner()->SuppressAuditDateConditions()) return;
    const qbe::TDateFormat format = DateFormat();
    const TQBEMaskKind kind = FieldMaskKind(field);
    if (stored) {
        // Already in its stored form.
    } else if (kind == TQBEMaskKind::Date || (auditDate && !field)) {
        value = qbe::DisplayDateToStored(value, format);
    } else if (kind == TQBEMaskKind::YearMonth) {
        value = fieldrules::YearMonthTextToYYYYMM(value, format.Kind, format.Separator);
    }
    if (value.empty()) {
        ShowMessageLine(kind == TQBEMaskKind::YearMonth ? 7 : 6, mtError);
        return;
    }
    bool numeric = false;
    if (field) {
        // Only these field types mark the value as numeric for the condition text; no field at all
        // leaves it non-numeric.
        switch (field->DataType()) {
            case ftSmallint:
            case ftInteger:
            case ftWord:
            case ftFloat:
            case ftBytes:
                numeric = true;
                break;
            default:
                break;
        }
    }
    // The operator is passed as the box's item index, so it refers to operators_ in the order the
    // box was filled.
    const AnsiString condition = qbe::AdvancedCondition(alias, name, opBox->ItemIndex(), value, numeric,
                                                        qbe::InSelectList(name, selectList), auditDate);
    if (condition.empty()) return;
    const AnsiString logicWord = logic->ItemIndex() == 1 ? AnsiString("OR") : AnsiString("AND");
    // The first condition stands alone; each later one is indented and joined with the chosen
    // word, as in "  OR <condition>".
    if (memo->Lines()->Count() > 0)
        memo->Lines()->Add("  " + logicWord + " " + condition);
    else
        memo->Lines()->Add(condition);
    logic->SetEnabled(true);
}

void TQBEForm::BbAssignClick(TObject*) {
    AssignCondition(cboField, CbOperator, cboValue, rgLogic, Memo1, headTable_, headDataSet_, extraSelect_);
}

void TQBEForm::BbAssign2Click(TObject*) {
    AssignCondition(cboField2, CbOperator2, cboValue2, rgLogic2, Memo2, bodyTable_, bodyDataSet_,
                    extraBodySelect_);
}

// --- Sort fields ------------------------------------------------------------------------------------------

void TQBEForm::ListBox1DblClick(TObject*) {
    const int index = ListBox1->ItemIndex();
    if (index < 0) return;
    const AnsiString item = (*ListBox1->Items())[index];
    // An item already in the sort list is not added a second time.
    if (ListBox2->Items()->IndexOf(item) < 0) ListBox2->Items()->Add(item);
}

void TQBEForm::ListBox2DblClick(TObject*) {
    const int index = ListBox2->ItemIndex();
    if (index >= 0) ListBox2->Items()->Delete(index);
}

void TQBEForm::ListBox2DragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    Accept = Source == ListBox2;
}

void TQBEForm::ListBox2DragDrop(TObject*, TObject* Source, int X, int Y) {
    const int from = ListBox2->ItemIndex();
    if (Source != ListBox2 || from < 0) return;
    int to = ListBox2->ItemAtPos(TPoint{X, Y});
    if (to < 0) to = ListBox2->Items()->Count() - 1;  // below the last item: to the end
    if (to == from) return;
    // The checks (descending) travel with their items.
    std::vector<bool> checks;
    // The checks are copied before the move and then reapplied: with checks [T, F, F], moving item
    // 0 to 2 gives [F, F, T].
    for (int i = 0; i < ListBox2->Items()->Count(); ++i)
        checks.push_back(ListBox2->Checked(i));
    const bool moved = checks[static_cast<std::size_t>(from)];
    checks.erase(checks.begin() + from);
    checks.insert(checks.begin() + to, moved);
    ListBox2->MoveItem(from, to);
    for (int i = 0; i < ListBox2->Items()->Count(); ++i)
        ListBox2->SetChecked(i, checks[static_cast<std::size_t>(i)]);
}

std::vector<qbe::TSortItem> TQBEForm::SortItems() const {
    std::vector<qbe::TSortItem> items;
    for (int i = 0; i < ListBox2->Items()->Count(); ++i)
        items.push_back({(*ListBox2->Items())[i], ListBox2->Checked(i)});
    return items;
}

// --- Where and order -----------------------------------------------------------------------------------

void TQBEForm::DoCondition() {
    const int page = PageControl1->ActivePageIndex();
    // Body condition and order are cleared on each call. The grid page yields only the head
    // condition, which also serves as the combined one.
    bodyWhere_.clear();
    orderText_.clear();
    if (page <= 0) {
        headWhere_ = qbe::GridWhereText(infos_, operators_, GridRows(), DateFormat());
        combinedWhere_ = headWhere_;
        return;
    }
    // With the body page on, both memos are trimmed and joined through the head and body keys;
    // otherwise Memo1's text is used untrimmed.
    if (chkBody->Checked()) {
        headWhere_ = Trim(Memo1->Lines()->Text());
        bodyWhere_ = Trim(Memo2->Lines()->Text());
        qbe::TBodyLink link;
        link.HeadAlias = headTable_;
        link.HeadKeys = headKeys_;
        link.BodyTable = bodyTable_;
        link.BodyAlias = bodyTable_;
        link.AfterBodyTable = afterBodyTable_;
        link.BodyKeys = bodyKeys_;
        link.Database = BodyDatabase;
        combinedWhere_ = qbe::CombinedWhereText(headWhere_, bodyWhere_, link);
    } else {
        headWhere_ = Memo1->Lines()->Text();
        combinedWhere_ = headWhere_;
    }
    // The order comes only from the free-condition pages.
    orderText_ = qbe::SortOrderText(SortItems(), headTable_, extraSelect_);
}

AnsiString TQBEForm::GetWhereText() const {
    // Gives the combined condition when the body page is checked, else the head condition.
    return chkBody->Checked() ? combinedWhere_ : headWhere_;
}

void TQBEForm::BBOKClick(TObject*) {
    DoCondition();
    SetModalResult(mrOk);
}

bool TQBEForm::ExecuteQuery(AnsiString& where, AnsiString& order) {
    if (ShowModal() != mrOk) return false;
    where = QvConverter ? QvConverter->RevertTextUI(GetWhereText()) : GetWhereText();
    if (!Trim(orderText_).empty())
        order = orderText_;
    else if (!Trim(SecondOrder).empty())
        order = SecondOrder;
    else
        order = headKeys_;
    lastWhere_ = where;
    lastOrder_ = order;
    return true;
}

void TQBEForm::ComposeCondition(AnsiString& where, AnsiString& order) {
    // Builds the texts without showing the form, so the order stays empty when no sort fields are
    // chosen.
    DoCondition();
    where = QvConverter ? QvConverter->RevertTextUI(GetWhereText()) : GetWhereText();
    order = orderText_;
    lastWhere_ = where;
    lastOrder_ = order;
}

int TQBEForm::GetTopRowLimit() const {
    int limit = 0;
    // Text that does not parse gives 500; "0" parses and gives 0.
    return TryStrToInt(Trim(cbTopRow->Text()), limit) ? limit : 500;
}

void TQBEForm::SetTopRowLimit(int limit) {
    const AnsiString text = IntToStr(limit);
    // In the 7010 edition only the text changes, and only when its number differs; the list is
    // left alone.
    if constexpr (Edition::Is7010) {
        if (StrToIntDef(Trim(cbTopRow->Text()), 0) != limit) cbTopRow->SetText(text);
        return;
    }
    int index = cbTopRow->Items()->IndexOf(text);
    // A limit not yet in the list is put at its top and selected.
    if (index < 0) {
        cbTopRow->Items()->Insert(0, text);
        index = 0;
    }
    cbTopRow->SetItemIndex(index);
    cbTopRow->SetText(text);
}
