// The spreadsheet application as a late-bound automation object, registered under the ProgID
// "Excel.Application": workbooks of the workbook model (XlsBook.h) driven member by member, saved as
// .xls files. It serves the module's automation export (TOLEExcel); no window of its own.
//
// Members (case-insensitive; rows and columns 1-based as automation counts them):
//   application  Visible (get/put; put true opens every saved workbook with the desktop's opener),
//                SheetsInNewWorkbook (get/put, 1 to 255), Workbooks (get), ActiveWorkbook (get),
//                Quit (closes every workbook unsaved)
//   Workbooks    Add -> workbook (SheetsInNewWorkbook sheets "Sheet1", ...), Open(file) -> workbook (a
//                .xls workbook, or a tab-separated text whose lines are rows: UTF-16 or UTF-8 by its
//                byte-order mark, else in the process's code page), Count
//   workbook     ActiveSheet (get), SaveAs(file), Close, FullName (get)
//   sheet        Name (get/put), Cells(row, column) (get -> cell; put -> the cell's value)
//   cell         Value (get/put: Empty or Null clears, a number, date or boolean is a number, anything
//                else a text), Select, NumberFormat and NumberFormatLocal (get/put; "G/通用格式" is the
//                local name of "General"), Font (get)
//   font         Name, Size, Bold, Italic, FontStyle ("Regular", "Bold", "Italic", "Bold Italic"),
//                Underline (2 single, -4142 none), Strikethrough, Color (an RGB value, kept as the
//                nearest palette colour), ColorIndex (1 to 56; -4105 automatic)
// A cell outside the sheet raises ERangeError; a value that is not a scalar raises EOleError.
#pragma once

#include "platform/base/OleAuto.h"

inline constexpr const char* kSpreadsheetProgId = "Excel.Application";

// A new application object.
Variant CreateSpreadsheetApplication();
// Registers the factory under kSpreadsheetProgId (replacing an earlier registration).
void RegisterSpreadsheetApplication();
// Registers it unless something is registered under the ProgID already.
void EnsureSpreadsheetApplication();
void UnregisterSpreadsheetApplication();
