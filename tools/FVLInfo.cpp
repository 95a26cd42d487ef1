/*
 * Shows an approval history in a string grid. ShowVLInfo creates the form, SetupColumns writes the
 * eleven headers and starting widths, and FillRows copies a variant array of rows into the grid
 * and sizes the grid and the form. The form is then shown modally and freed. The popup's N1Click
 * saves GridText to a chosen file and opens it through the static open-file hook or, when no hook
 * is set, with xdg-open. Element and ElementCount read one-dimensional variant arrays by
 * zero-based position, whatever the array's low bound is.
 */
#include "tools/FVLInfo.h"

#include "platform/classes/ResourceReader.h"
#include "platform/classes/Resources.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <memory>

#include "platform/base/CodePage.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"

extern char** environ;

ZTRQ_PUBLISHED(TfrmVLInfo) {
    c.Component("StringGrid1", &TfrmVLInfo::StringGrid1);
    c.Component("btnOK", &TfrmVLInfo::btnOK);
    c.Component("PopupMenu1", &TfrmVLInfo::PopupMenu1);
    c.Component("N1", &TfrmVLInfo::N1);
    c.Component("SaveDialog1", &TfrmVLInfo::SaveDialog1);
    c.Method("N1Click", &TfrmVLInfo::N1Click);
}

namespace {

struct TColumnDef {
    const char* title;
    int width;
};
// Titles are UTF-8 and converted to code page 936 when written; widths are starting widths that
// FillRows may widen.
constexpr TColumnDef kColumns[TfrmVLInfo::ColumnCount] = {
    {"序号", 37},     {"关号", 37},       {"支号", 37},     {"流程角色", 69},
    {"要求时间", 69}, {"签核时间", 69},   {"签核状态", 69}, {"收件者编号", 85},
    {"收件者", 53},   {"签核者编号", 85}, {"签核者", 53}};

// The hook is static, so the one set by SetOpenFileHook is shared by every form instance and
// outlives it.
TfrmVLInfo::TOpenFileHook& OpenFileHook() {
    static TfrmVLInfo::TOpenFileHook hook;
    return hook;
}

// The desktop's program for the file, started without waiting for it.
void OpenWithDesktop(const AnsiString& path) {
    const std::string native = NativePath(path);
    char opener[] = "xdg-open";
    // posix_spawnp takes a non-const argv, hence the writable opener array and the const_cast.
    char* argv[] = {opener, const_cast<char*>(native.c_str()), nullptr};
    pid_t pid = 0;
    // A failed spawn is ignored; the saved file stays in place.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) return;
    // xdg-open hands the file on and returns at once.
    int status = 0;
    // Waiting collects the child's exit status so it does not linger.
    waitpid(pid, &status, 0);
}

Variant Element(const Variant& array, int i) {
    if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return Variant();
    // i is zero-based and the low bound is added to it; e.g. with bounds 1..3 and i = 3 the index
    // is 4, past the high bound, so an empty variant is returned.
    const int index = VarArrayLowBound(array, 1) + i;
    return index <= VarArrayHighBound(array, 1) ? array[index] : Variant();
}

int ElementCount(const Variant& array) {
    if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return 0;
    return VarArrayHighBound(array, 1) - VarArrayLowBound(array, 1) + 1;
}

}  // namespace

TfrmVLInfo::TfrmVLInfo(TComponent* owner) : TQVForm(owner) {
    if (FindResource(TfrmVLInfo::StaticClass()->ClassName()))
        InitInheritedComponent(this, TQVForm::StaticClass());
}

TfrmVLInfo::TOpenFileHook TfrmVLInfo::SetOpenFileHook(TOpenFileHook hook) {
    TOpenFileHook previous = std::move(OpenFileHook());
    OpenFileHook() = std::move(hook);
    return previous;
}

void TfrmVLInfo::SetupColumns() {
    StringGrid1->SetColCount(ColumnCount);
    for (int col = 0; col < ColumnCount; ++col) {
        StringGrid1->SetCells(col, 0, Utf8ToAnsi(kColumns[col].title, 936));
        StringGrid1->SetColWidths(col, kColumns[col].width);
    }
}

void TfrmVLInfo::FillRows(const Variant& rows) {
    // The grid always keeps the header row and at least one row below it, even with no history.
    StringGrid1->SetRowCount(2);
    const int count = ElementCount(rows);
    for (int k = 0; k < count; ++k) {
        // History row k goes to grid row k + 1 under the header, and the grid grows one row at a
        // time.
        if (k + 2 > StringGrid1->RowCount()) StringGrid1->SetRowCount(k + 2);
        const Variant row = Element(rows, k);
        // A blank history row leaves its grid row empty.
        if (!VarIsArray(row)) continue;
        // Column 0 holds the 1-based sequence number, so history field j goes to column j + 1;
        // fields past a row's end are read as empty variants.
        StringGrid1->SetCells(0, k + 1, IntToStr(k + 1));
        for (int col = 1; col < ColumnCount; ++col)
            StringGrid1->SetCells(col, k + 1, VarToStr(Element(row, col - 1)));
    }
    for (int col = 0; col < ColumnCount; ++col) {
        for (int row = 0; row < StringGrid1->RowCount(); ++row) {
            // Eight per character plus five; e.g. a 12-character cell wants 101 and replaces a
            // starting width of 85.
            const int wanted = static_cast<int>(StringGrid1->Cells(col, row).size()) * 8 + 5;
            if (wanted > StringGrid1->ColWidths(col)) StringGrid1->SetColWidths(col, wanted);
        }
    }
    int gridWidth = 0;
    for (int col = 0; col < ColumnCount; ++col)
        gridWidth += StringGrid1->ColWidths(col) + StringGrid1->GridLineWidth();
    gridWidth += 4;
    int gridHeight = StringGrid1->DefaultRowHeight() * StringGrid1->RowCount() + 30;
    // The height is capped at 170 below the screen's height when a screen is known.
    if (Screen && Screen->Height() > 0) gridHeight = std::min(gridHeight, Screen->Height() - 170);
    StringGrid1->SetWidth(gridWidth);
    StringGrid1->SetHeight(gridHeight);
    SetHeight(gridHeight + 70);
    SetWidth(gridWidth + 10);
}

AnsiString TfrmVLInfo::GridText() const {
    AnsiString text;
    for (int row = 0; row < StringGrid1->RowCount(); ++row) {
        for (int col = 0; col < StringGrid1->ColCount(); ++col) {
            // This reverses the widening rule to get a character count: a width of 101 gives
            // round(96 / 8) = 12, plus 5, so 17 characters.
            const int width = static_cast<int>(std::lround((StringGrid1->ColWidths(col) - 5) / 8.0)) + 5;
            AnsiString cell = StringGrid1->Cells(col, row);
            if (static_cast<int>(cell.size()) < width)
                cell.append(static_cast<std::size_t>(width) - cell.size(), ' ');
            text += cell;
        }
        // Lines end with CR LF whatever the platform.
        text += "\r\n";
    }
    return text;
}

bool TfrmVLInfo::SaveToTextFile(const AnsiString& fileName) const {
    try {
        WriteFileBytes(fileName, GridText());
        return true;
    } catch (const std::exception&) {
        // The caller reports the failure in the user's words.
        return false;
    }
}

void TfrmVLInfo::N1Click(TObject*) {
    if (!SaveDialog1->Execute()) return;
    const AnsiString fileName = SaveDialog1->FileName();
    if (!SaveToTextFile(fileName)) {
        // When the write fails, the function returns before trying to open anything.
        MessageBox(Utf8ToAnsi("文档保存失败 !", 936), "Information", MB_OK | MB_ICONERROR);
        return;
    }
    if (const TOpenFileHook& hook = OpenFileHook()) {
        hook(fileName);
    } else {
        OpenWithDesktop(fileName);
    }
}

void ShowVLInfo(const Variant& rows) {
    auto* dialog = static_cast<TfrmVLInfo*>(TfrmVLInfo::StaticClass()->CreateComponent(Application));
    // The guard frees the form on every exit, including an exception while filling or showing it.
    const std::unique_ptr<TfrmVLInfo, void (*)(TfrmVLInfo*)> guard(dialog, [](TfrmVLInfo* d) { d->Free(); });
    dialog->SetupColumns();
    dialog->FillRows(rows);
    dialog->StringGrid1->Font()->SetCharset(DEFAULT_CHARSET);
    dialog->ApplyLanguage();
    dialog->ShowModal();
}
