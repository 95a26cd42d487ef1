/*
 * Streams a one-sheet workbook into a file that is opened when the object is built. Cells build up
 * in an in-memory TXlsWorkbook, and StorePage serialises the whole book in a single fwrite and
 * marks the page stored. Close or the destructor then closes the handle. When the page was never
 * stored, or the close fails, the file is removed so that no partial workbook is left behind.
 */
#include "tools/XLSExport.h"

#include <cerrno>
#include <cstring>

#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "tools/XlsBook.h"

TXLSExport::TXLSExport(const AnsiString& fileName)
    : fileName_(fileName), book_(std::make_unique<TXlsWorkbook>()) {
    file_ = std::fopen(NativePath(fileName).c_str(), "wb");
    if (!file_) {
        const int error = errno;
        throw EInOutError("Cannot create file \"" + fileName + "\": " + std::strerror(error), error);
    }
    // The sheet is created here so that WriteCell and WriteFormattedNumber can always address
    // sheet 0.
    book_->AddSheet("Sheet1");
}

TXLSExport::~TXLSExport() {
    if (!file_) return;
    std::fclose(file_);
    if (!stored_) std::remove(NativePath(fileName_).c_str());
}

void TXLSExport::WriteCell(int row, int column, int kind, const Variant& value) {
    TXlsSheet& sheet = book_->Sheet(0);
    if (kind == kNumberCell) {
        // An unassigned Variant becomes 0 instead of reaching AsFloat.
        sheet.SetNumber(row, column, VarIsClear(value) ? 0.0 : value.AsFloat());
    } else if (kind == kTextCell) {
        // An OLE string goes from UTF-16 to UTF-8 directly; any other variant goes through its
        // text in the process code page.
        sheet.SetText(
            row, column,
            VarType(value) == varOleStr ? WideToUtf8(value.AsWideString()) : AnsiToUtf8(VarToStr(value)));
    } else {
        throw EConvertError("Unknown spreadsheet cell kind " + std::to_string(kind));
    }
}

void TXLSExport::WriteFormattedNumber(int row, int column, double value, const AnsiString& format) {
    TXlsSheet& sheet = book_->Sheet(0);
    sheet.SetNumber(row, column, value);
    sheet.Cell(row, column).Format = AnsiToUtf8(format);
}

void TXLSExport::StorePage() {
    if (!file_) throw EInOutError("The file \"" + fileName_ + "\" is closed", EBADF);
    const std::string bytes = book_->SaveToBytes();
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        const int error = errno;
        throw EInOutError("Cannot write file \"" + fileName_ + "\": " + std::strerror(error), error);
    }
    stored_ = true;
}

void TXLSExport::Close() {
    if (!file_) return;
    std::FILE* file = file_;
    // file_ is cleared before fclose, so a throw below leaves the destructor nothing to close a
    // second time.
    file_ = nullptr;
    if (std::fclose(file) != 0) {
        const int error = errno;
        stored_ = false;
        std::remove(NativePath(fileName_).c_str());
        throw EInOutError("Cannot write file \"" + fileName_ + "\": " + std::strerror(error), error);
    }
    // A close that succeeds on a page that was never stored still deletes the empty file.
    if (!stored_) std::remove(NativePath(fileName_).c_str());
}
