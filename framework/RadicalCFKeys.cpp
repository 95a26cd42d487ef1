// The root document form: function keys, lookup requests, help and the pick helpers.
#include <cctype>
#include <vector>

#include "framework/RadicalCF.h"
#include "platform/base/DateUtils.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/classes/Messages.h"
#include "platform/classes/PropAccess.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Fields.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/AlertLog.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibRTTI.h"
#include "runtime/LibSys.h"

namespace {

// With Ctrl and Alt held but not Shift, this key shows the module file's properties.
constexpr Word kKeyV = 'V';

// The grid the control is or lies in (nullptr when none).
TCustomGrid* EnclosingGrid(TControl* control) {
    // Starts at the control itself and climbs the Parent links, so a grid that is passed in counts
    // as its own enclosing grid.
    for (TControl* c = control; c; c = c->Parent())
        if (auto* grid = dynamic_cast<TCustomGrid*>(c)) return grid;
    return nullptr;
}

// The position is 1-based, like Copy. For "FA001", position 3 is '0'. Zero, or a position past the
// end, gives false.
bool IsDigitAt(const AnsiString& text, std::size_t position) {
    return position >= 1 && position <= text.size() &&
           std::isdigit(static_cast<unsigned char>(text[position - 1]));
}

// Empty parts are kept: "A, B,,C" gives A, B, an empty name and C. The lookup skips any name its
// dataset cannot find.
std::vector<AnsiString> SplitFieldList(const AnsiString& text) {
    std::vector<AnsiString> names;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        names.push_back(
            Trim(text.substr(start, comma == AnsiString::npos ? AnsiString::npos : comma - start)));
        if (comma == AnsiString::npos) return names;
        start = comma + 1;
    }
}

}  // namespace

// --- Keys
// ------------------------------------------------------------------------------------------------------

void TfrmRadical::FocusUnlessInGrid(TWinControl* control) {
    // A control inside a grid leaves the focus where it is, so the grid's own cell editing is not
    // disturbed.
    if (!control || EnclosingGrid(control)) return;
    if (control->CanFocus()) control->SetFocus();
}

// The key is left untouched, and the control is focused unless it sits in a grid.
void TfrmRadical::HandleF2Key(Word&, TWinControl* control) {
    FocusUnlessInGrid(control);
}

void TfrmRadical::HandleF3Key(Word&, TWinControl* control) {
    FocusUnlessInGrid(control);
}

void TfrmRadical::HandleF4Key(Word&, TWinControl* control) {
    FocusUnlessInGrid(control);
}

void TfrmRadical::HandleF11Key(Word&, TWinControl* control) {
    FocusUnlessInGrid(control);
}

void TfrmRadical::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
    switch (Key) {
        case VK_F1:
            ShowHelp();
            return;
        case VK_F2:
        case VK_F3:
        case VK_F4:
        case VK_F11:
            RunFormLookupKey(Key, ActiveControl());
            return;
        case kKeyV:
            // Only Ctrl+Alt+V with Shift up acts; plain V and Ctrl+Shift+Alt+V do nothing.
            if (Shift.Contains(ssCtrl) && Shift.Contains(ssAlt) && !Shift.Contains(ssShift))
                ShowFileProperties(ModuleFileName());
            return;
        default:
            return;
    }
}

void TfrmRadical::FormKeyPress(TObject*, char& Key) {
    // Outside a grid, Enter is swallowed and WM_NEXTDLGCTL moves focus to the next control, so
    // Enter acts like Tab. Inside a grid, Enter is left to the grid.
    if (Key != '\r') return;
    TWinControl* control = ActiveControl();
    if (control && EnclosingGrid(control)) return;
    Key = 0;
    SendMessage(WindowHandle(), WM_NEXTDLGCTL);
}

TWinControl* TfrmRadical::RequestControl(const TMessage& message) const {
    return OwnedControlOfMessage(this, message);
}

// Any other message gives key 0, which RunFormLookupKey passes on as it is.
Word LookupRequestKey(UINT message) {
    switch (message) {
        case WM_LOOKUP_F2:
            return VK_F2;
        case WM_LOOKUP_F3:
            return VK_F3;
        case WM_LOOKUP_F4:
            return VK_F4;
        case WM_LOOKUP_F11:
            return VK_F11;
        default:
            return 0;
    }
}

bool TfrmRadical::RunFormLookupKey(Word& key, TWinControl* control) {
    if constexpr (Edition::HasPickWindow) {
        // Editions with a pick window start each F2 lookup with the pick phase at 0.
        if (key == VK_F2) pickPhase_ = 0;
    }
    // Only the pick helpers set pickTook_, and only when a value was taken. Clearing it before and
    // after the lookup keeps one lookup's choice from counting for another key.
    pickTook_ = false;
    const bool ran = RunLookupKey(*this, key, control);
    auto* grid = dynamic_cast<TDBGrid*>(EnclosingGrid(control));
    // When a lookup has filled a DB grid's field, the key is consumed and a Tab sent to the grid
    // moves on to the next column.
    if (ran && pickTook_ && grid) {
        key = 0;
        Word tab = VK_TAB;
        grid->KeyDown(tab, TShiftState{});
    }
    pickTook_ = false;
    return ran;
}

void TfrmRadical::WMLookupRequest(TMessage& message) {
    Word key = LookupRequestKey(message.Msg);
    RunFormLookupKey(key, RequestControl(message));
}

// --- Help
// ----------------------------------------------------------------------------------------------------

AnsiString TfrmRadical::HelpPrefix() const {
    // The broker's program code is used when there is a broker. Example: in "ABCI12" the fourth
    // letter is 'I', which gives "1", then "1", then the last two characters, so the prefix is
    // "1112". With 'A' outside edition 7.0.10 it would be "6412". Shorter codes and other letters
    // give no prefix.
    const AnsiString code = UpperCase(Broker() ? Broker()->ProgramCode() : ProgramCode());
    if (code.size() < 4) return AnsiString();
    const char letter = code[3];
    AnsiString digit;
    if (letter == 'I' || (letter == 'Q' && Edition::Is90)) {
        digit = "1";
    } else if (letter == 'A') {
        digit = "6";
    } else if (letter == 'M') {
        digit = "8";
    } else {
        return AnsiString();
    }
    const AnsiString second = (letter == 'I' || Edition::Is7010) ? "1" : "4";
    return digit + second + code.substr(code.size() - 2);
}

AnsiString TfrmRadical::GetHelpId(const AnsiString& prefix) {
    AnsiString id = prefix + "0000";
    TWinControl* control = ActiveControl();
    if (!Active() || !control) return id;
    // A control's own non-zero HelpContext wins and is returned without the prefix.
    if (control->HelpContext() != 0) return IntToStr(control->HelpContext());
    TCustomGrid* grid = EnclosingGrid(control);
    // A data-aware control outside a grid counts only for the dataset named "cdsMain". Field
    // "FA001" with prefix "1112" gives "11121001". Outside edition 7.0.10 the field's third
    // character must be a digit.
    if (!grid && HasPropByName(control, "DataField")) {
        AnsiString field;
        GetStrPropByName(control, "DataField", field);
        auto* source = HasPropByName(control, "DataSource")
                           ? dynamic_cast<TDataSource*>(GetObjectProp(control, "DataSource"))
                           : nullptr;
        TDataSet* dataSet = source ? source->DataSet() : nullptr;
        if (dataSet && dataSet->Name() == "cdsMain" && (Edition::Is7010 || IsDigitAt(field, 3)))
            id = prefix + "1" + Copy(field, 3, 3);
    } else if (auto* dbGrid = dynamic_cast<TDBGrid*>(grid)) {
        const TField* selected = dbGrid->SelectedField();
        const AnsiString field = selected ? selected->FieldName() : AnsiString();
        if (selected && (Edition::Is7010 || IsDigitAt(field, 3))) id = prefix + "2" + Copy(field, 3, 3);
    }
    return id;
}

void TfrmRadical::ShowHelp() {
    const AnsiString prefix = HelpPrefix();
    if (prefix.empty() || !Broker()) return;
    const AnsiString id = GetHelpId(prefix);
    // The broker's host receives one variant array: the first three characters of the program code
    // and the help id.
    std::vector<Variant> args{VarArrayOf({Variant(Copy(Broker()->ProgramCode(), 1, 3)), Variant(id)})};
    Variant result;
    BrokerCall::Invoke(Broker()->Host(), "CallHelp", args, result);
}

// --- Pick helpers
// ----------------------------------------------------------------------------------------------

void TfrmRadical::PickFieldDate(TField* field) {
    if (!field || !Broker()) return;
    // Date fields seed the picker from their value, other fields from "YYYYMMDD" text. A null
    // date, or text that converts to 0, starts the picker at today.
    TDateTime start = 0;
    const TFieldType type = field->DataType();
    const bool isDate = type == ftDate || type == ftDateTime;
    if (isDate) {
        start = field->IsNull() ? 0 : field->AsDateTime();
    } else {
        start = YmdToDate(Trim(field->AsString()));
    }
    if (start == 0) start = Date();
    AnsiString answer;
    Broker()->ShowInputDay(dateKind_ > 3, FormatDateTime("yyyymmdd", start), answer);
    // An empty answer leaves the field and pickTook_ unchanged. A date field is written only when
    // the answer converts to a non-zero date.
    if (answer.empty()) return;
    pickTook_ = true;
    if (isDate) {
        if (const TDateTime picked = YmdToDate(answer); picked != 0) field->SetAsDateTime(picked);
    } else {
        field->SetText(answer);
    }
}

void TfrmRadical::PickFieldPhrase(TField* field) {
    if (!field || !Broker()) return;
    AnsiString text = field->Text();
    Broker()->GetPhrase2(text);
    if (text.empty()) return;
    pickTook_ = true;
    AssignFieldText(field, text, false);
}

void TfrmRadical::PickLookupIntoField(TField* field, const AnsiString& kind, const Variant& keyValues,
                                      const AnsiString& subKind) {
    PickLookupIntoFields(field, "", 0, 0, keyValues, kind, subKind);
}

void TfrmRadical::PickLookupIntoFields(TField* field, const AnsiString& fieldList, Byte option1, Byte option2,
                                       const Variant& keyValues, const AnsiString& kind,
                                       const AnsiString& subKind) {
    if (!field || !Broker()) return;
    const AnsiString list = fieldList.empty() ? field->FieldName() : fieldList;
    auto* edit = dynamic_cast<TCustomEdit*>(ActiveControl());
    AnsiString seed = edit ? edit->Text() : field->Text();
    // The lookup is seeded with the text being typed. For float fields the commas are removed, so
    // "1,234.5" is sent as "1234.5".
    if (edit && field->DataType() == ftFloat) seed = StringReplace(seed, ",", "", {rfReplaceAll});

    Variant rows;
    Broker()->F2GetData(kind, Variant(subKind), rows, "", "", "", WindowHandle(), option2, option1, seed,
                        keyValues);
    if (!VarIsArray(rows)) return;
    pickTook_ = true;
    TDataSet* dataSet = field->DataSet();
    const std::vector<AnsiString> names = SplitFieldList(list);
    const int low = VarArrayLowBound(rows, 1);
    const int high = VarArrayHighBound(rows, 1);
    try {
        for (int r = low; r <= high; ++r) {
            const Variant& row = rows[r];
            for (std::size_t i = 0; i < names.size(); ++i) {
                TField* target = dataSet ? dataSet->FindField(names[i]) : nullptr;
                if (!target) continue;
                // Name i takes element low+i of an array row. A scalar row fills only the first
                // name, and elements past the row's end give empty text.
                const int index = VarIsArray(row) ? VarArrayLowBound(row, 1) + static_cast<int>(i) : 0;
                const bool inRow = VarIsArray(row) ? index <= VarArrayHighBound(row, 1) : i == 0;
                const AnsiString text = inRow ? VarToStr(VarIsArray(row) ? row[index] : row) : AnsiString();
                if (i == 0 && edit) {
                    edit->SetText(text);
                    edit->SelectAll();
                }
                AssignFieldText(target, text, true);
            }
            // With several rows, each row is posted and a record is appended after it. So rows 0
            // to 2 post three records and leave a fourth appended.
            if (high > low && dataSet) {
                dataSet->Post();
                dataSet->Append();
            }
        }
    } catch (const std::exception& e) {
        // The error is logged with the platform exception's message when there is one, then
        // rethrown to the caller.
        const auto* ex = dynamic_cast<const Exception*>(&e);
        WriteAlertLog("Class RadicalCF-461", ex ? ex->Message() : AnsiString(e.what()), "D");
        throw;
    }
}

void TfrmRadical::GetBaseClassParam(TObject* sender, TBaseClassParam& record) {
    // TIdle resets the phase to 0 when the function leaves, also on an exception. So both
    // HandleF2Key and the filling of the record run in phase 1.
    pickPhase_ = 1;
    pickedValue_ = Variant();
    struct TIdle {
        Byte& phase;
        ~TIdle() { phase = 0; }
    } idle{pickPhase_};
    Word key = VK_F2;
    HandleF2Key(key, dynamic_cast<TWinControl*>(sender));
    record.F2OpenParam = pickRequest_;
    record.DateKind = dateKind_;
    record.DateSeparator = dateSeparator_;
    record.ProtectedListA = HasFunctionRight(32) || HasFunctionRight(34);
    record.ProtectedListB = HasFunctionRight(33) || HasFunctionRight(35);
    record.FastInput = fastInput_;
    // The converters capture this form and must not run after it is gone. The value is copied
    // first because it is both the input and the output.
    record.ConvertUI = [this](Variant& value) { ConvertVariantByUIMode(Variant(value), value); };
    record.ConvertDB = [this](Variant& value) { ConvertVariantByDBMode(Variant(value), value); };
    record.Caption = Caption();
    record.UICodePage = GetUICodePage();
}

void TfrmRadical::SetReturn(TObject* sender, const TPickResult& result) {
    // The phase is 2, with the chosen value held, during the F2 handling, and returns to 0 on
    // leaving, as in GetBaseClassParam.
    pickPhase_ = 2;
    pickedValue_ = result.Value;
    struct TIdle {
        Byte& phase;
        ~TIdle() { phase = 0; }
    } idle{pickPhase_};
    Word key = VK_F2;
    HandleF2Key(key, dynamic_cast<TWinControl*>(sender));
}
