// The single-table document form's voucher formats: the print program's formats (table WARRANT) as
// radio items of the voucher-format menus, and the workstation's default format of each voucher (the
// value of the voucher key field, by default the first key field), kept in UserDef.ini.
#include "documents/SingleCF.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "runtime/Brokers.h"
#include "runtime/LibStrs.h"
#include "runtime/MessageBox.h"
#include "tools/UserDefINI.h"

void TfrmSingle::popPrintPopup(TObject*) {
    // The submenu is built on first open only (reload false), but its checks are refreshed every
    // time.
    LoadVoucherFormats(miVoucherFormatsPrint, false);
}

void TfrmSingle::MenuItem1Click(TObject*) {
    LoadVoucherFormats(miVoucherFormats, false);
}

void TfrmSingle::GetHeadFieldValue(AnsiString& text) {
    text.clear();
    TdmSingle* dm = SingleModule();
    if (!dm || !dm->cdsMain->Active()) return;
    const AnsiString name =
        !Trim(VoucherKeyField).empty() ? Trim(VoucherKeyField) : Trim(GetTokenN(dm->KeyFields(), ",", 1));
    // An inactive head or a missing field leaves the text empty, so the format is then stored
    // under an empty voucher value.
    if (TField* field = name.empty() ? nullptr : dm->cdsMain->FindField(name)) text = field->AsString();
}

void TfrmSingle::LoadVoucherFormats(TMenuItem* item, bool reload) {
    if (!item) return;
    const AnsiString printProgram = UpperCase(Trim(PrintProgram()));
    // The list is rebuilt only when empty or when forced; otherwise only the checks below change.
    if (reload || item->Count() == 0) {
        item->Clear();
        Variant rows;
        if (Broker())
            Broker()->SimpleSql("select NT001,NT002 from WARRANT where UPPER(NT001) like " +
                                    TBrokers::SqlQuote("%" + printProgram + "%") + " order by NT002",
                                "NT002", rows);
        const int count = VarIsArray(rows) ? VarArrayElementCount(rows) : 0;
        for (int r = 0; r < count; ++r) {
            const Variant row = rows[VarArrayLowBound(rows, 1) + r];
            auto* format = new TMenuItem(item);
            // The caption comes from the row's first column, or from the row itself when it is not
            // an array.
            format->SetCaption(ToUIText(VarToStr(VarIsArray(row) ? row[VarArrayLowBound(row, 1)] : row)));
            format->SetRadioItem(true);
            format->SetChecked(false);
            format->SetEnabled(true);
            format->OnClick = TNotifyEvent(this, &TfrmSingle::MenuItemVoucherFormatClick);
            item->Add(format);
        }
        // Without formats, one disabled placeholder is added; the submenu is then non-empty and is
        // not rebuilt on the next open.
        if (count == 0) {
            auto* none = new TMenuItem(item);
            none->SetCaption(ToUIText(Utf8ToAnsi("<无格式>", 936)));
            none->SetEnabled(false);
            item->Add(none);
        }
    }
    const AnsiString chosen = ChosenVoucherFormat();
    for (int i = 0; i < item->Count(); ++i) {
        TMenuItem* format = item->Items(i);
        // The disabled placeholder is skipped; an item is checked only when its caption equals the
        // stored default.
        if (format->Enabled()) format->SetChecked(!chosen.empty() && format->Caption() == chosen);
    }
}

AnsiString TfrmSingle::ChosenVoucherFormat() {
    AnsiString voucher;
    GetHeadFieldValue(voucher);
    const AnsiString chosen = TUserDefIni().ReadVoucherFormat(UpperCase(Trim(PrintProgram())), voucher);
    // The ini's new-format marker counts as no choice, so no item is checked.
    return chosen == TUserDefIni::NewFormat ? AnsiString() : chosen;
}

void TfrmSingle::MenuItemVoucherFormatClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item) return;
    const AnsiString question =
        item->Checked() ? ToUIText(SingleText("sCancelDefaultFormat", "是否要取消本机默认格式?"))
                        : Format(ToUIText(SingleText("sSetDefaultFormat", "将格式[%s]设为本机默认格式?")),
                                 {item->Caption()});
    // Anything but OK leaves both the menu and the ini untouched.
    if (ShowMessageCode("W", "100079", {question}) != MsgBoxResult::OK) return;
    // True when the item was unchecked, so that clicking sets it as the default; otherwise the
    // default is deleted.
    const bool checking = !item->Checked();
    item->SetChecked(checking);
    try {
        const AnsiString printProgram = UpperCase(Trim(PrintProgram()));
        AnsiString voucher;
        GetHeadFieldValue(voucher);
        TUserDefIni ini;
        if (checking)
            ini.WriteVoucherFormat(printProgram, voucher, item->Caption());
        else
            ini.DeleteVoucherFormat(printProgram, voucher);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // Other failures undo the check, log and tell the user, while a silent abort is rethrown
        // with the check already toggled.
        item->SetChecked(!checking);
        LogAlert(AnsiString("Single-voucher format:") + e.what());
        ShowMessageCode("E", "000032", {ToUIText(SingleText("sUpdError", "更新失败!"))});
    }
}
