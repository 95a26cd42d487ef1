// Saved query schemes of the query form: the scheme text of a page and back, and save, open, delete,
// rename and the list through the application server ("LoadTable", "InsertConTable", "DeleteConTable",
// "ChangeConName" and the provider behind cdsSaveCondition). A server method that answers with a text
// answers "" on success and the reason otherwise.
#include <algorithm>
#include <memory>

#include "controls/CellGrid.h"
#include "framework/RadicalCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "tools/DocuConditionCF.h"
#include "tools/QvQBE.h"

namespace {

// The longest name RenameScheme accepts, counted as CharacterCount counts it, in wide characters
// rather than bytes, so a two-byte character counts once.
constexpr std::size_t kMaxSchemeName = 20;

// A request element: texts go to the server as wide text read from code page 936.
Variant WideText(const AnsiString& text) {
    return Variant(MultiByteToWide(936, text));
}

// RenameScheme's measure of a name: the length of its wide form, not its byte length.
std::size_t CharacterCount(const AnsiString& text) {
    return MultiByteToWide(936, text).size();
}

// "YYYYMMDD" shown as a date in the document's order.
AnsiString StoredDateToDisplay(const AnsiString& stored, const qbe::TDateFormat& format) {
    // Any value that isn't exactly eight characters long, an empty one included, is shown as it
    // stands.
    if (stored.size() != 8) return stored;
    const AnsiString y = stored.substr(0, 4), m = stored.substr(4, 2), d = stored.substr(6, 2);
    // Only the first character of the document's separator is used; with no separator, a slash
    // joins the parts.
    const AnsiString s = format.Separator.empty() ? AnsiString("/") : format.Separator.substr(0, 1);
    // Kind 2 puts the month first and kind 3 the day first. Kinds 4 and 5 take 1911 off the year,
    // so a year of 1912 shows as 1 and a year that isn't a number shows as 0. Any other kind keeps
    // year, month, day.
    switch (format.Kind) {
        case 2:
            return m + s + d + s + y;
        case 3:
            return d + s + m + s + y;
        case 4:
        case 5:
            return IntToStr(StrToIntDef(y, 1911) - 1911) + s + m + s + d;
        default:
            return y + s + m + s + d;
    }
}

}  // namespace

// Runs the converter in the reverse of its database direction; with no converter the text passes
// unchanged. Every name sent to the server or compared with NCONDITION goes through here, so it
// matches the form in which schemes are stored.
AnsiString TQBEForm::ConvertToDB(const AnsiString& text) const {
    if (!QvConverter) return text;
    return QvConverter->ConvertText(TCodeConverter::ReverseDirection(QvConverter->DBMode()), text);
}

// The inverse of ConvertToDB, applied to every text read back from a stored scheme or the scheme
// list.
AnsiString TQBEForm::ConvertFromDB(const AnsiString& text) const {
    return QvConverter ? QvConverter->ConvertText(QvConverter->DBMode(), text) : text;
}

// --- Scheme texts ------------------------------------------------------------------------------------------

AnsiString TQBEForm::SchemeText() const {
    // Page index 0, or a negative index when no page is active, gives the grid form. Any other
    // page gives the advanced form, so pages 1 and 2 write the same text.
    const AnsiString topRow = cbTopRow->Text();
    if (PageControl1->ActivePageIndex() <= 0) return qbe::GridSchemeText(topRow, GridRows());
    qbe::TAdvancedScheme scheme;
    scheme.TopRow = topRow;
    scheme.Memo1 = Memo1->Lines()->Text();
    scheme.Sorts = SortItems();
    scheme.Body = chkBody->Checked();
    scheme.Memo2 = Memo2->Lines()->Text();
    return qbe::AdvancedSchemeText(scheme);
}

// Returns false for a page outside 0..2, for a text that doesn't parse and for any error but a
// silent abort, which is rethrown. A failed parse leaves the target page cleared rather than
// holding the previous scheme.
bool TQBEForm::LoadConditionText(int page, const AnsiString& text) {
    try {
        if (page < 0 || page > 2) return false;
        TTabSheet* sheets[] = {TabSheet1, TabSheet2, TabSheet3};
        // The third tab is shown before the page switch so page 2 can be activated; it is hidden
        // again below if the scheme has no body.
        if (page == 2) TabSheet3->SetTabVisible(true);
        PageControl1->SetActivePage(sheets[page]);
        // The page-change handler is run directly, so the page is prepared as if the clerk had
        // switched to it.
        PageControl1Change(PageControl1);
        if (page == 0) {
            AnsiString topRow;
            std::vector<qbe::TGridRow> rows;
            if (sg1->EditorMode()) sg1->HideEditor();
            // The grid is cut back to its header and one cleared row before parsing, so a text
            // that fails leaves an empty grid.
            sg1->SetRowCount(2);
            ClearGridRow(1);
            if (!qbe::ParseGridSchemeText(text, topRow, rows)) return false;
            cbTopRow->SetText(topRow);
            int row = 1;
            for (const qbe::TGridRow& stored : rows) {
                // Row 1 already exists and rows are added one at a time, so a scheme with three
                // stored rows ends with a RowCount of 4.
                if (row >= sg1->RowCount()) sg1->SetRowCount(row + 1);
                SetGridField(row, ConvertFromDB(stored.Field));
                sg1->SetCells(kOperatorColumn, row, ConvertFromDB(stored.Operator));
                sg1->SetCells(kValueColumn, row, ConvertFromDB(stored.Value));
                sg1->SetCells(kLogicColumn, row, ConvertFromDB(stored.Logic));
                ++row;
            }
            // A value cell holding only spaces is emptied.
            for (int r = 1; r < sg1->RowCount(); ++r)
                if (Trim(sg1->Cells(kValueColumn, r)).empty()) sg1->SetCells(kValueColumn, r, AnsiString());
            return true;
        }
        // Cleared before parsing, so a text that fails leaves no sort items behind.
        ListBox2->Items()->Clear();
        qbe::TAdvancedScheme scheme;
        if (!qbe::ParseAdvancedSchemeText(text, scheme)) return false;
        cbTopRow->SetText(scheme.TopRow);
        Memo1->Lines()->SetText(ConvertFromDB(scheme.Memo1));
        // The logic choice is enabled only when Memo1 holds lines; rgLogic2 follows Memo2 in the
        // same way below.
        rgLogic->SetEnabled(Memo1->Lines()->Count() > 0);
        for (const qbe::TSortItem& item : scheme.Sorts) {
            const int index = ListBox2->Items()->Add(ConvertFromDB(item.Item));
            ListBox2->SetChecked(index, item.Descending);
        }
        chkBody->SetChecked(scheme.Body);
        // The body flag decides whether the third tab shows; if page 2 was asked for but the
        // scheme has no body, page 1 is shown instead.
        TabSheet3->SetTabVisible(scheme.Body);
        if (!scheme.Body && page == 2) PageControl1->SetActivePage(TabSheet2);
        Memo2->Lines()->SetText(ConvertFromDB(scheme.Memo2));
        rgLogic2->SetEnabled(Memo2->Lines()->Count() > 0);
        return true;
    } catch (const std::exception& e) {
        // Silent aborts pass on to the caller; every other error is reported only as false.
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

// --- Server requests ---------------------------------------------------------------------------------------

bool TQBEForm::SaveScheme(const AnsiString& name, bool replace) {
    // Returns true only when the server answers with blank text. A text answer is a reason, and it
    // is dropped here, as is any error but a silent abort.
    try {
        TdmRadical* dm = RootModule();
        TBrokers* broker = OwnerBroker();
        if (!dm || !broker) return false;
        dm->RequireSession();
        // With no active page the scheme is stored as page 0, which is also the page whose grid
        // form SchemeText writes in that case.
        const int page = std::max(PageControl1->ActivePageIndex(), 0);
        // Elements in order: name, user, server date, program, scheme text, page, replace. Texts
        // pass through ConvertToDB and then WideText.
        const Variant request =
            VarArrayOf({WideText(ConvertToDB(name)), WideText(broker->UserCode()), WideText(dm->ServerDate()),
                        WideText(broker->ProgramCode()), WideText(ConvertToDB(SchemeText())), Variant(page),
                        Variant(replace)});
        const AnsiString answer = VarToStr(dm->AppServer().Exec("InsertConTable", {request}));
        return Trim(answer).empty();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

// Returns false and leaves the list as it was when there is no module, broker, list dataset or
// session. Any other error restores the view style and cursor and is rethrown, silent aborts as
// they are and all others as an Exception with the same message.
bool TQBEForm::LoadSchemeList(bool firstTime) {
    (void)firstTime;
    TdmRadical* dm = RootModule();
    TBrokers* broker = OwnerBroker();
    if (!dm || !broker || !dm->cdsSaveCondition || !dm->HasSession()) return false;
    const TViewStyle previous = lstCondition->ViewStyle();
    const TCursor cursor = Screen->Cursor();
    // List style and the hourglass last only while the list fills; both are put back on the normal
    // path and on the error path.
    lstCondition->SetViewStyle(vsList);
    Screen->SetCursor(crHourGlass);
    try {
        // LoadTable runs first, then the dataset is closed and reopened so that it fetches its
        // rows again.
        dm->AppServer().Exec("LoadTable",
                             {VarArrayOf({WideText(broker->UserCode()), WideText(broker->ProgramCode())})});
        TClientDataSet* cds = dm->cdsSaveCondition;
        cds->Close();
        cds->Open();
        TListColumns* columns = lstCondition->Columns();
        // Makes sure the two columns exist before they are set up: column 0 holds the name and
        // column 1 the date.
        while (columns->Count() < 2)
            columns->Add();
        columns->Items(0)->SetCaption(MessageLine(2));
        columns->Items(0)->SetAlignment(taRightJustify);
        columns->Items(1)->SetCaption(MessageLine(3));
        columns->Items(1)->SetAlignment(taLeftJustify);
        // The date as wide as its title or a date, the name taking the rest of the list.
        const TFont& font = *lstCondition->Font();
        // If the date title measures 40 pixels and the sample date 60, the date column is 76 wide.
        // The name column takes the client width less 76 and 4, but is never narrower than its own
        // title plus 16.
        const int date = std::max(FontMetrics().TextWidth(font, MessageLine(3)),
                                  FontMetrics().TextWidth(font, "0000/00/00")) +
                         16;
        columns->Items(1)->SetWidth(date);
        columns->Items(0)->SetWidth(std::max(lstCondition->ClientWidth() - date - 4,
                                             FontMetrics().TextWidth(font, MessageLine(2)) + 16));
        std::vector<std::pair<AnsiString, AnsiString>> rows;
        for (cds->First(); !cds->Eof(); cds->Next()) {
            AnsiString caption = ConvertFromDB(cds->FieldByName("NCONDITION")->AsString());
            // A name is converted a second time, for the screen, only when the form's texts are
            // converted.
            if (TextsConverted() && QvConverter) caption = QvConverter->ConvertTextUI(caption);
            rows.emplace_back(caption,
                              StoredDateToDisplay(cds->FieldByName("CREATE_DATE")->AsString(), DateFormat()));
        }
        // Pairs sort by name, and equal names by date, here rather than in the list control.
        std::sort(rows.begin(), rows.end());
        TListItems* items = lstCondition->Items();
        // BeginUpdate and EndUpdate bracket the clear and the refill so the list is rebuilt in one
        // step.
        items->BeginUpdate();
        items->Clear();
        for (const auto& [caption, date] : rows) {
            TListItem* item = items->Add();
            item->SetCaption(caption);
            item->SubItems()->Add(date);
            item->SetImageIndex(0);
        }
        items->EndUpdate();
    } catch (const std::exception& e) {
        lstCondition->SetViewStyle(previous);
        Screen->SetCursor(cursor);
        if (IsSilentAbort(e)) throw;
        throw Exception(e.what());
    }
    lstCondition->SetViewStyle(previous);
    Screen->SetCursor(cursor);
    return true;
}

// The first row whose NCONDITION equals the converted name exactly and whose CREATOR and PROGRAMME
// match the broker's codes, ignoring case, is loaded. False when the list dataset isn't open or no
// row matches.
bool TQBEForm::OpenScheme(const AnsiString& name) {
    TdmRadical* dm = RootModule();
    TBrokers* broker = OwnerBroker();
    if (!dm || !broker || !dm->cdsSaveCondition || !dm->cdsSaveCondition->Active()) return false;
    TClientDataSet* cds = dm->cdsSaveCondition;
    const AnsiString stored = ConvertToDB(name);
    for (cds->First(); !cds->Eof(); cds->Next()) {
        if (cds->FieldByName("NCONDITION")->AsString() != stored) continue;
        if (!SameText(cds->FieldByName("CREATOR")->AsString(), broker->UserCode())) continue;
        if (!SameText(cds->FieldByName("PROGRAMME")->AsString(), broker->ProgramCode())) continue;
        // ACTIVEPAGE picks the page; a stored page outside 0..2 makes LoadConditionText return
        // false.
        return LoadConditionText(cds->FieldByName("ACTIVEPAGE")->AsInteger(),
                                 cds->FieldByName("VCONDITION")->AsString());
    }
    return false;
}

// Throws when there is no module or broker, and throws the server's reason when the answer isn't
// blank. Only a successful delete reloads the list and the owner's scheme menu.
void TQBEForm::DeleteScheme(const AnsiString& name) {
    TdmRadical* dm = RootModule();
    TBrokers* broker = OwnerBroker();
    if (!dm || !broker) throw Exception("The query form has no data module to delete the scheme with");
    dm->RequireSession();
    const AnsiString answer = VarToStr(dm->AppServer().Exec(
        "DeleteConTable", {VarArrayOf({WideText(ConvertToDB(name)), WideText(broker->UserCode()),
                                       WideText(broker->ProgramCode())})}));
    if (!Trim(answer).empty()) throw Exception(answer);
    LoadSchemeList(false);
    if (IQBEOwner* owner = QBEOwner()) owner->RefreshSchemeMenu();
}

// newName is both the edited text and the result. It becomes the trimmed name on success and is
// put back to oldName on every refusal, so the list keeps its old caption. A name equal to oldName
// after trimming succeeds with no request.
bool TQBEForm::RenameScheme(const AnsiString& oldName, AnsiString& newName) {
    const AnsiString name = Trim(newName);
    // Shows message line `line` as an error, restores newName and makes the caller return false.
    auto refuse = [&](int line) {
        ShowMessageLine(line, mtError);
        newName = oldName;
        return false;
    };
    if (name.empty()) return refuse(8);
    if (CharacterCount(name) > kMaxSchemeName) return refuse(9);
    if (name == oldName) return true;
    for (int i = 0; i < lstCondition->Items()->Count(); ++i) {
        const TListItem* item = lstCondition->Items()->Item(i);
        // Captions are compared exactly; only the old caption itself may hold the same text.
        if (item->Caption() == name && item->Caption() != oldName) return refuse(10);
    }
    TdmRadical* dm = RootModule();
    TBrokers* broker = OwnerBroker();
    if (!dm || !broker) return refuse(11);
    dm->RequireSession();
    const Variant user = WideText(broker->UserCode());
    const Variant program = WideText(broker->ProgramCode());
    // ChangeConName takes two arrays, the old key and the new key, each made of name, user and
    // program.
    const AnsiString answer = VarToStr(
        dm->AppServer().Exec("ChangeConName", {VarArrayOf({WideText(ConvertToDB(oldName)), user, program}),
                                               VarArrayOf({WideText(ConvertToDB(name)), user, program})}));
    if (!Trim(answer).empty()) {
        refuse(11);
        throw Exception(answer);
    }
    newName = name;
    // The list's row follows the new name (the provider lists schemes read-only, so the change stays in
    // the local copy until the next reload).
    TClientDataSet* cds = dm->cdsSaveCondition;
    // Only the first row holding the old name is changed; its creator and program are not checked.
    if (cds && cds->Active()) {
        const AnsiString stored = ConvertToDB(oldName);
        for (cds->First(); !cds->Eof(); cds->Next()) {
            if (cds->FieldByName("NCONDITION")->AsString() != stored) continue;
            cds->Edit();
            cds->FieldByName("NCONDITION")->SetAsString(ConvertToDB(name));
            cds->Post();
            break;
        }
    }
    if (IQBEOwner* owner = QBEOwner()) owner->RenameSchemeMenuItem(oldName, name);
    return true;
}

// --- Handlers ----------------------------------------------------------------------------------------------

void TQBEForm::btnInsertClick(TObject*) {
    // A pending grid edit is validated first; an edit the grid keeps open stops the save.
    if (sg1->EditorMode()) {
        // EndEdit(false) lets the grid validate the pending edit; if the editor is still open
        // afterwards, the edit was refused.
        sg1->EndEdit(false);
        if (sg1->EditorMode()) return;
    }
    TBrokers* broker = OwnerBroker();
    // The unique_ptr frees the dialog even when Run throws.
    std::unique_ptr<TfrmDocuCondition> dialog(new TfrmDocuCondition(this));
    dialog->AfterConstruction();
    // The dialog asks the broker's CheckValue with DOCUS/01 and name, user and program; with no
    // broker, every name counts as new.
    dialog->NameExists = [broker](const AnsiString& name) {
        if (!broker) return false;
        Variant row;
        return broker->CheckValue(
            "DOCUS", "01", row,
            VarArrayOf({Variant(name), Variant(broker->UserCode()), Variant(broker->ProgramCode())}));
    };
    // The check compares the name as the schemes are stored, in the database's code page (both editions:
    // an unconverted name would miss a scheme saved under it on a Big5 screen).
    dialog->CheckName = [this](const AnsiString& name) { return ConvertToDB(name); };
    // Run answers with an array whose element 0 is the name and whose optional element 1 is the
    // replace flag.
    const Variant answer = dialog->Run(Caption());
    // The dialog is freed before the save, not when the handler ends.
    dialog.reset();
    const AnsiString name = VarToStr(answer[0]);
    // An empty name means the dialog was cancelled.
    if (name.empty()) return;
    // replace is true only when the answer has a second element and that element is true.
    const bool replace = VarArrayHighBound(answer, 1) >= 1 && answer[1].AsBoolean();
    if (!SaveScheme(name, replace)) {
        ShowMessageLine(1, mtError);
        return;
    }
    LoadSchemeList(false);
    if (IQBEOwner* owner = QBEOwner()) owner->RefreshSchemeMenu();
}

void TQBEForm::btnOpenClick(TObject*) {
    TListItem* item = lstCondition->Selected();
    if (!item) return;
    if (!OpenScheme(item->Caption())) ShowMessageLine(4, mtError);
}

void TQBEForm::btnDeleteClick(TObject*) {
    TListItem* item = lstCondition->Selected();
    if (!item) return;
    const AnsiString name = item->Caption();
    if (ShowMessageDialog(MessageLine(5) + name, mtConfirmation, {mbYes, mbNo}) != mrYes) return;
    // DeleteScheme throws on failure, so its error leaves this handler unhandled.
    DeleteScheme(name);
}

void TQBEForm::lstConditionEdited(TObject*, TListItem* Item, AnsiString& S) {
    if (!Item) return;
    // S is the caption as edited; RenameScheme writes the old name back into it when it refuses.
    RenameScheme(Item->Caption(), S);
}

void TQBEForm::SetViewStyle(int style) {
    static const TViewStyle kStyles[] = {vsIcon, vsSmallIcon, vsList, vsReport};
    // The double modulo keeps negative styles in range: -1 maps to 3, which is vsReport, and 5
    // maps to 1, which is vsSmallIcon.
    lstCondition->SetViewStyle(kStyles[((style % 4) + 4) % 4]);
}

void TQBEForm::ToolButton1Click(TObject*) {
    // The button's Tag holds the current style and each click moves it on one, wrapping from 3
    // back to 0, the icon view.
    const int style = (ToolButton1->Tag() + 1) % 4;
    ToolButton1->SetTag(style);
    switch (style) {
        case 0:
            ViewIconExecute(ToolButton1);
            break;
        case 1:
            ViewSmallIconExecute(ToolButton1);
            break;
        case 2:
            ViewListExecute(ToolButton1);
            break;
        default:
            ViewReportExecute(ToolButton1);
            break;
    }
}

void TQBEForm::ViewIconExecute(TObject*) {
    SetViewStyle(0);
}

void TQBEForm::ViewSmallIconExecute(TObject*) {
    SetViewStyle(1);
}

void TQBEForm::ViewListExecute(TObject*) {
    SetViewStyle(2);
}

void TQBEForm::ViewReportExecute(TObject*) {
    SetViewStyle(3);
}
