// TdmSingle's spreadsheet exports: through the spreadsheet application (OLEExcel1) with or without
// number formats, and directly into an .xls file; in edition 7.0.10 the second export writes a
// tab-separated text under the .xls name instead.
//
// Rows past the sheet's limit cannot be written: the user is told and only the first rows are exported,
// so that a large query still gives a workbook rather than a failed export.
#include <cmath>
#include <memory>

#include "framework/KnlRadical.h"
#include "framework/SingleCD.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/Fields.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "runtime/Brokers.h"
#include "runtime/EditionTraits.h"
#include "runtime/LibSys.h"
#include "tools/ExportRun.h"
#include "tools/OleExcel.h"
#include "tools/ShellOpen.h"
#include "tools/XLSExport.h"

namespace {

// Built-in texts, used when a language key is looked up with them passed along, or directly when a
// route uses ExportText.
constexpr const char* kFailedCreateExcel = "创建新的 EXCEL 文件";
constexpr const char* kConvertStat = "查询结果转 Excel 文件进度";
constexpr const char* kCreateDirError = "创建目录%s失败!";
constexpr const char* kCreateDirError7 = "创建目录 %s 失败!";
constexpr const char* kSaveAsError = "保存为----> %s 失败!";
constexpr const char* kOpenDoc = "转出文档: \r%s\r\r是否打开文档?";
constexpr const char* kOpenDoc2 =
    "转出文档: \r%s\r\r开启时若出现文本导入向导可直接点击完成钮进入! \r\r是否打开文档?";
constexpr const char* kOpenExcelError = "开启EXCEL失败!";
constexpr const char* kErrorCell = "Error!";
// Colour index and text that MarkCell puts on a cell whose value could not be written.
constexpr int kErrorColorIndex = 3;

bool IsIntegerType(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
           type == ftLargeint;
}

bool IsRealType(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD || type == ftFMTBcd;
}

// ftMemo counts as text here, while ftFixedChar is handled on its own by the writers.
bool IsStringType(TFieldType type) {
    return type == ftString || type == ftWideString || type == ftMemo;
}

// "创建目录：" + folder + " 失败!"
AnsiString FolderFailedText(const AnsiString& folder) {
    return ExportText("创建目录：") + folder + ExportText(" 失败!");
}

bool AskToOpen(TComponent* owner, const AnsiString& question) {
    return ShowExportMessage(owner, question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
}

void Warn(TComponent* owner, const AnsiString& text) {
    ShowExportMessage(owner, text, mtWarning, TMsgDlgButtons{mbOK});
}

// Fetches every packet of a client dataset; the gauge then runs to the new record count (edition 7.0.10
// keeps the count taken before).
void FetchAllRows(TDataSet* dataSet, TExportRun& run) {
    // Only client datasets fetch packets; any other dataset is just moved to its first record, so
    // the export starts at the top either way.
    if (auto* cds = dynamic_cast<TClientDataSet*>(dataSet)) TdmSingle::FetchAllPackets(cds);
    dataSet->First();
    if constexpr (Edition::Is90) run.SetMaximum(dataSet->RecordCount());
}

// The tab-separated text as the file holds it: UTF-16 (little-endian) after its byte-order mark, the
// spreadsheet's own Unicode text, which it reads the same on a machine of any code page and which keeps
// every character of any screen's code page.
AnsiString UnicodeTextFile(const AnsiString& text) {
    const WideString wide = MultiByteToWide(CP_ACP, text);
    AnsiString bytes("\xFF\xFE");
    bytes.reserve(2 + wide.size() * 2);
    for (char16_t unit : wide) {
        // Each UTF-16 unit goes low byte first: U+00E9 gives the bytes 0xE9 then 0x00.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The number of rows to write: all of them, or the sheet's limit after telling the user.
int LimitRows(TComponent* owner, int total) {
    // With a limit of L and L+1 records, the user is told and L rows are written; L records or
    // fewer pass unchanged.
    if (total <= SheetRowLimit()) return total;
    ShowRowLimitMessage(owner, SheetRowLimit(), total);
    return SheetRowLimit();
}

}  // namespace

// --- Cells ---------------------------------------------------------------------------------------------

TOLEExcel* TdmSingle::ExcelComponent() {
    // The automation component is found by name and created only once, owned by the data module,
    // so later exports reuse it.
    if (auto* excel = dynamic_cast<TOLEExcel*>(FindComponent("OLEExcel1"))) return excel;
    auto* excel = new TOLEExcel(this);
    excel->SetName("OLEExcel1");
    return excel;
}

AnsiString TdmSingle::FieldCellText(TDataSet* dataSet, TField* field) const {
    AnsiString text;
    // CustomEditDisplayText starts from the display text, so the cell shows it unless a CustomEdit
    // combo maps it to an item's text.
    CustomEditDisplayText(dataSet, text, field->DisplayText(), field->FieldName());
    return text;
}

TdmSingle::TDateCellKind TdmSingle::DateCellKind(TField* field) const {
    switch (field->DataType()) {
        case ftDate:
            return TDateCellKind::Date;
        case ftTime:
            return TDateCellKind::Time;
        case ftDateTime:
            return TDateCellKind::DateTime;
        default:
            break;
    }
    // A text field counts as a date only when its OnGetText is DateFieldGetText, matched either as
    // this module's method pointer or by method name, so the handler of another module also
    // counts.
    if (!IsStringType(field->DataType()) || !field->OnGetText.Assigned()) return TDateCellKind::None;
    // The method pointer is built from a non-const object, hence the cast in this const method.
    auto* self = const_cast<TdmSingle*>(this);
    const bool dateRule = field->OnGetText == TFieldGetTextEvent(self, &TdmRadical::DateFieldGetText) ||
                          field->OnGetText.Method().MethodName() == "DateFieldGetText";
    return dateRule ? TDateCellKind::Date : TDateCellKind::None;
}

AnsiString TdmSingle::DateCellFormat(TDateCellKind kind) const {
    // The date format follows the module's DateKind and DateSeparator; a date-time cell joins it
    // with the time format by one space.
    const AnsiString date = SpreadsheetDateFormat(DateKind(), DateSeparator());
    switch (kind) {
        case TDateCellKind::Time:
            return SpreadsheetTimeFormat();
        case TDateCellKind::DateTime:
            return date + " " + SpreadsheetTimeFormat();
        default:
            return date;
    }
}

bool TdmSingle::DateCellValue(TField* field, TDateCellKind kind, TDateTime& value) const {
    value = 0;
    if (field->IsNull()) return false;
    if (IsStringType(field->DataType())) {
        const AnsiString stored = Trim(field->AsString());
        // A stored text must pass IsValidYmd; one that does not, or that converts to 0, returns
        // false with value 0 and is written as text by the callers.
        if (!IsValidYmd(stored)) return false;
        value = YmdToDate(stored);
        return value != 0;
    }
    value = field->AsDateTime();
    // A time field's value is the time alone; a date field's the day alone.
    if (kind == TDateCellKind::Time) value -= std::floor(value);
    return true;
}

void TdmSingle::WriteExcelField(TOLEExcel& excel, TDataSet* dataSet, TField* field, int row, int column,
                                TExcelCellMode mode, const TFont* font) {
    const TFieldType type = field->DataType();
    const TDateCellKind dateKind = DateCellKind(field);
    try {
        // Date-kind fields, date-rule text fields included, become date cells in every mode but
        // DisplayText; this branch comes first because such a text field would otherwise be taken
        // by the string branch.
        if (dateKind != TDateCellKind::None && mode != TExcelCellMode::DisplayText) {
            TDateTime value = 0;
            if (DateCellValue(field, dateKind, value)) {
                excel.WriteDateCell(row, column, value, DateCellFormat(dateKind));
            } else if (!field->IsNull()) {
                // A stored text that is no date is shown as it is rather than dropped.
                excel.WriteTextCell(row, column, nullptr, true, FieldCellText(dataSet, field));
            }
        } else if (IsStringType(type)) {
            excel.WriteTextCell(row, column, nullptr, true, FieldCellText(dataSet, field));
        } else if (type == ftBoolean) {
            excel.WriteTextCell(row, column, nullptr, true, field->AsBoolean() ? "Y" : "N");
        } else if (type == ftFixedChar || mode == TExcelCellMode::DisplayText) {
            if (IsIntegerType(type) || IsRealType(type) || type == ftFixedChar ||
                dateKind != TDateCellKind::None)
                excel.WriteTextCell(row, column, nullptr, true, field->DisplayText());
        } else if (field->IsNull()) {
            // No value: the cell stays empty rather than showing a zero nobody entered.
        } else if (IsIntegerType(type)) {
            // Decimals are set to 0 before each integer, so a count set earlier for a real column
            // does not carry over.
            excel.SetDecimals(0);
            excel.WriteIntegerCell(row, column, true, field->AsInteger());
        } else if (IsRealType(type)) {
            // A field with the percent edit mask is written as its display text instead of a
            // number.
            if (field->EditMask() == PercentEditMask()) {
                excel.WriteTextCell(row, column, nullptr, true, field->DisplayText());
            } else if (mode == TExcelCellMode::Formatted) {
                // A negative digit count from GetFieldFixedDigits means no fixed decimals: the
                // number is written with its formatting flag off; otherwise the decimals are set
                // first.
                const int digits = GetFieldFixedDigits(field->FieldName(), 7);
                if (digits < 0) {
                    excel.WriteNumberCell(row, column, font, false, field->AsFloat());
                } else {
                    excel.SetDecimals(static_cast<Word>(digits));
                    excel.WriteNumberCell(row, column, font, true, field->AsFloat());
                }
            } else if (mode == TExcelCellMode::GeneralText) {
                excel.WriteGeneralTextCell(row, column, field->DisplayText());
            } else {
                // FieldText mode writes the stored value as text via AsString.
                excel.WriteTextCell(row, column, nullptr, true, field->AsString());
            }
        }
    } catch (const std::exception& e) {
        // A failing cell is marked and the export carries on with the next cell; only a silent
        // abort stops the whole run.
        if (IsSilentAbort(e)) throw;
        excel.MarkCell(row, column, kErrorColorIndex, kErrorCell);
    }
}

void TdmSingle::WriteExcelRows(TOLEExcel& excel, TExportRun& run, TDataSet* dataSet, TComponent* owner,
                               TExcelCellMode mode, const TFont* font) {
    const std::vector<TField*> fields = VisibleFields(dataSet);
    for (std::size_t c = 0; c < fields.size(); ++c)
        excel.WriteTextCell(1, static_cast<int>(c) + 1, nullptr, true, fields[c]->DisplayLabel());
    // Called after FetchAllRows has loaded every packet, so RecordCount and the limit cover the
    // full result.
    const int rows = LimitRows(owner, dataSet->RecordCount());
    // Data starts on row 2, so row - 1 is the record number: with rows = 3 the records go to rows
    // 2, 3 and 4 before the loop ends.
    for (int row = 2; !dataSet->Eof() && row - 1 <= rows; dataSet->Next(), ++row) {
        for (std::size_t c = 0; c < fields.size(); ++c)
            WriteExcelField(excel, dataSet, fields[c], row, static_cast<int>(c) + 1, mode, font);
        // The gauge advances once per record, not per cell.
        run.Step();
    }
}

void TdmSingle::WriteFileField(TXLSExport& filter, TDataSet* dataSet, TField* field, int row,
                               int column) const {
    const TFieldType type = field->DataType();
    // Unlike the automation route, date-kind fields become date cells here with no mode to turn
    // them off.
    if (const TDateCellKind dateKind = DateCellKind(field); dateKind != TDateCellKind::None) {
        TDateTime value = 0;
        if (DateCellValue(field, dateKind, value)) {
            filter.WriteFormattedNumber(row, column, value, DateCellFormat(dateKind));
        } else if (!field->IsNull()) {
            filter.WriteCell(row, column, TXLSExport::kTextCell, Variant(FieldCellText(dataSet, field)));
        }
    } else if (IsIntegerType(type) || IsRealType(type)) {
        // Amounts are numbers, so that the sheet sums them. An empty number stays an empty cell; one the
        // sheet cannot hold as a number shows as displayed.
        if (field->IsNull()) return;
        const double value = field->AsFloat();
        if (std::isfinite(value)) {
            filter.WriteCell(row, column, TXLSExport::kNumberCell, Variant(value));
        } else {
            filter.WriteCell(row, column, TXLSExport::kTextCell, Variant(field->DisplayText()));
        }
    } else if (type == ftBoolean) {
        // Booleans are written as the texts "Y" or "N", as in the other routes.
        filter.WriteCell(row, column, TXLSExport::kTextCell, Variant(field->AsBoolean() ? "Y" : "N"));
    } else {
        // Every other type, text included, goes through FieldCellText so combo values show their
        // item text.
        filter.WriteCell(row, column, TXLSExport::kTextCell, Variant(FieldCellText(dataSet, field)));
    }
}

AnsiString TdmSingle::PrepareExportFile(TComponent* owner,
                                        const std::function<AnsiString(const AnsiString&)>& folderMessage) {
    // Without a broker both the user code for the folder and the program code for the file name
    // are empty.
    const AnsiString folder = ExportFolder(Broker() ? Broker()->UserCode() : AnsiString());
    if (!CreateExportFolder(folder)) {
        Warn(owner, folderMessage(folder));
        // An empty name tells every caller that the folder could not be made and the user has been
        // warned.
        return AnsiString();
    }
    return ExportFileName(folder, Broker() ? Broker()->ProgramCode() : AnsiString());
}

// --- Automation route ----------------------------------------------------------------------------------

bool TdmSingle::ExportToExcel(TDataSet* dataSet, TComponent* owner, bool flag) {
    // The flag chooses number formats (Formatted) over plain field texts (FieldText) for real
    // fields.
    const TExcelCellMode mode = flag ? TExcelCellMode::Formatted : TExcelCellMode::FieldText;
    return ExportThroughExcel(dataSet, owner, true,
                              [&](TOLEExcel& excel, TExportRun& run, const TFont* font) {
                                  WriteExcelRows(excel, run, dataSet, owner, mode, font);
                              });
}

bool TdmSingle::ExportToExcelAsText(TDataSet* dataSet, TComponent* owner, bool) {
    // Where Edition::Is90 is false this export writes tab-separated text instead and the
    // automation path is not taken; the bool argument is ignored.
    if constexpr (!Edition::Is90) return ExportAsTabText(dataSet, owner);
    return ExportThroughExcel(
        dataSet, owner, false, [&](TOLEExcel& excel, TExportRun& run, const TFont* font) {
            WriteExcelRows(excel, run, dataSet, owner, TExcelCellMode::DisplayText, font);
        });
}

bool TdmSingle::ExportThroughExcel(TDataSet* dataSet, TComponent* owner, bool languageTexts,
                                   const TExcelSheetWriter& writer) {
    if (!HasRowsToExport(dataSet)) return false;
    // With languageTexts a key is looked up in the language texts with the built-in text passed
    // along; without it the built-in text goes through ExportText.
    auto text = [languageTexts](const char* key, const char* builtIn) {
        return languageTexts ? ExportLanguageText(key, builtIn) : ExportText(builtIn);
    };
    TOLEExcel* excel = ExcelComponent();
    try {
        // The application is connected hidden, so the workbook fills unseen; the sheet takes the
        // program code as its name.
        excel->SetConnected(true);
        excel->SetVisible(false);
        excel->NewWorkbook();
        excel->SetSheetName(Broker() ? Broker()->ProgramCode() : AnsiString());
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        Warn(owner, RuleConvertUIText(text("sFailedCreateExcell", kFailedCreateExcel)));
        return false;
    }
    try {
        {
            // The run lives in this inner block so it ends before the file is saved and the user
            // is asked to open it.
            TExportRun run(dataSet, owner, text("sConvertStat", kConvertStat));
            FetchAllRows(dataSet, run);
            const auto* form = dynamic_cast<TCustomForm*>(owner);
            // A plain font is used when the owner is not a form.
            TFont plainFont;
            writer(*excel, run, form ? form->Font() : &plainFont);
        }
        const AnsiString fileName = PrepareExportFile(owner, [&](const AnsiString& folder) {
            return languageTexts ? Format(ExportLanguageText("sCreateDirError", kCreateDirError), {folder})
                                 : FolderFailedText(folder);
        });
        if (fileName.empty()) {
            // Nothing can be saved: the hidden application is let go rather than left running unseen.
            excel->SetConnected(false);
            return false;
        }
        try {
            excel->SaveAs(fileName);
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
            excel->SetConnected(false);
            Warn(owner, languageTexts ? Format(ExportLanguageText("sSaveAsError", kSaveAsError), {fileName})
                                      : ExportText("保存为---->  ") + fileName + ExportText(" 失败!"));
            return false;
        }
        const AnsiString question = languageTexts
                                        ? Format(ExportLanguageText("sOpenDoc", kOpenDoc), {fileName})
                                        : Format(ExportText(kOpenDoc), {fileName});
        // On yes the hidden application is made visible with the saved workbook still open; on no
        // it is disconnected.
        if (AskToOpen(owner, question)) {
            excel->SetVisible(true);
        } else {
            excel->SetConnected(false);
        }
        return true;
    } catch (const std::exception& e) {
        // Any other failure ends the export with false and no message of its own.
        if (IsSilentAbort(e)) throw;
        return false;
    }
}

// --- Tab-separated text (edition 7.0.10) ---------------------------------------------------------------

bool TdmSingle::ExportAsTabText(TDataSet* dataSet, TComponent* owner) {
    if (!HasRowsToExport(dataSet)) return false;
    AnsiString text;
    {
        TExportRun run(dataSet, owner, ExportText(kConvertStat));
        FetchAllRows(dataSet, run);
        const std::vector<TField*> fields = VisibleFields(dataSet);
        TField* last =
            dataSet->FieldCount() > 0 ? dataSet->Fields()->Fields(dataSet->FieldCount() - 1) : nullptr;
        auto append = [&](TField* field, const AnsiString& value) {
            text += value;
            // Every value but one of the dataset's last field is followed by a tab.
            if (field != last) text += '\t';
        };
        for (TField* field : fields)
            append(field, field->DisplayLabel());
        text += "\r\n";
        for (; !dataSet->Eof(); dataSet->Next()) {
            for (TField* field : fields) {
                const TFieldType type = field->DataType();
                // Only ftString and ftWideString go through FieldCellText; memo, date and other
                // types write an empty value that still keeps its column.
                if (type == ftString || type == ftWideString) {
                    append(field, FieldCellText(dataSet, field));
                } else if (type == ftBoolean) {
                    append(field, field->AsBoolean() ? "Y" : "N");
                } else if (IsIntegerType(type) || IsRealType(type) || type == ftFixedChar) {
                    append(field, field->DisplayText());
                } else {
                    append(field, AnsiString());
                }
            }
            text += "\r\n";
            run.Step();
        }
    }
    const AnsiString fileName = PrepareExportFile(owner, [](const AnsiString& folder) {
        return Format(ExportLanguageText("sCreateDirError", kCreateDirError7), {folder});
    });
    if (fileName.empty()) return false;
    try {
        // The whole text is built in memory first and written once as UTF-16 bytes.
        WriteFileBytes(fileName, UnicodeTextFile(text));
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        Warn(owner, Format(ExportLanguageText("sSaveAsError", kSaveAsError), {fileName}));
        return false;
    }
    // An opening failure is only warned of: the file is already saved, so the export still returns
    // true.
    if (AskToOpen(owner, Format(ExportLanguageText("sOpenDoc2", kOpenDoc2), {fileName}))) {
        TOLEExcel* excel = ExcelComponent();
        try {
            excel->SetConnected(true);
            excel->SetVisible(true);
            excel->OpenWorkbook(fileName);
        } catch (const std::exception& e) {
            if (IsSilentAbort(e)) throw;
            Warn(owner, ExportLanguageText("sOpenExcellError", kOpenExcelError));
        }
    }
    return true;
}

// --- Direct file route ---------------------------------------------------------------------------------

bool TdmSingle::ExportToXlsFile(TDataSet* dataSet, TComponent* owner, bool) {
    return ExportThroughFile(dataSet, owner, [&](TXLSExport& filter, TExportRun& run) {
        const std::vector<TField*> fields = VisibleFields(dataSet);
        // The filter counts rows and columns from 0: labels go to row 0 and data from row 1.
        for (std::size_t c = 0; c < fields.size(); ++c)
            filter.WriteCell(0, static_cast<int>(c), TXLSExport::kTextCell,
                             Variant(fields[c]->DisplayLabel()));
        const int rows = LimitRows(owner, dataSet->RecordCount());
        // With rows = 3 the records go to rows 1, 2 and 3; the header row does not count toward
        // the limit.
        for (int row = 1; !dataSet->Eof() && row <= rows; dataSet->Next(), ++row) {
            for (std::size_t c = 0; c < fields.size(); ++c)
                WriteFileField(filter, dataSet, fields[c], row, static_cast<int>(c));
            run.Step();
        }
    });
}

bool TdmSingle::ExportThroughFile(TDataSet* dataSet, TComponent* owner, const TFileSheetWriter& writer) {
    // Where Edition::Is90 is false this throws before any row check or file is made.
    if constexpr (!Edition::Is90) throw Exception("This edition has no direct spreadsheet file export");
    if (!HasRowsToExport(dataSet)) return false;
    const AnsiString fileName = PrepareExportFile(owner, FolderFailedText);
    if (fileName.empty()) return false;
    std::unique_ptr<TXLSExport> filter;
    try {
        // Constructing the filter on the file name can fail; the user is then warned with that
        // name.
        filter = std::make_unique<TXLSExport>(fileName);
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        Warn(owner, "create file: " + fileName + "  failed!");
        return false;
    }
    {
        TExportRun run(dataSet, owner, ExportText(kConvertStat));
        FetchAllRows(dataSet, run);
        writer(*filter, run);
    }
    try {
        // StorePage runs before Close; a failure in either lands in the handler below, which adds
        // the exception's text to the warning.
        filter->StorePage();
        filter->Close();
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        // The file is removed by the filter; the user learns that the export did not reach the disk.
        filter.reset();
        Warn(owner, Format(ExportLanguageText("sSaveAsError", kSaveAsError), {fileName}) + "\r" + e.what());
        return false;
    }
    // The filter is destroyed before the document is handed to the shell to open.
    filter.reset();
    if (AskToOpen(owner, Format(ExportText(kOpenDoc), {fileName}))) ShellOpenDocument(fileName);
    return true;
}
