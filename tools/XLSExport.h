// TXLSExport: the spreadsheet file filter of the direct export: cells written by row and column (both
// 0-based) into one sheet, stored as an .xls workbook on the file the filter was created on. The file
// is created with the filter, so a file that cannot be made fails before any row is read.
#pragma once

#include <cstdio>
#include <memory>

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"

class TXlsWorkbook;

class TXLSExport {
  public:
    // Cell kinds.
    static constexpr int kNumberCell = 2;
    static constexpr int kTextCell = 3;

    // Creates (or empties) the file; raises EInOutError naming it when it cannot.
    explicit TXLSExport(const AnsiString& fileName);
    // Closes the file; a file whose page was never stored is removed, so that no broken workbook is left.
    ~TXLSExport();
    TXLSExport(const TXLSExport&) = delete;
    TXLSExport& operator=(const TXLSExport&) = delete;

    const AnsiString& FileName() const noexcept { return fileName_; }
    // A number cell takes the value as floating point (Null as 0); a text cell its text. Any other kind
    // raises EConvertError.
    void WriteCell(int row, int column, int kind, const Variant& value);
    // A number cell with a number format (a date or time is its serial day number with a date format).
    void WriteFormattedNumber(int row, int column, double value, const AnsiString& format);
    // Writes the page into the file.
    void StorePage();
    // Closes the file; raises EInOutError when the written data cannot be flushed.
    void Close();

  private:
    AnsiString fileName_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<TXlsWorkbook> book_;
    bool stored_ = false;
};
