/*
 * Shows one document's attached files in a modal list, and wraps that window in an automation
 * object. Setup stores the server call, program code, key text and open folder, then Reload asks
 * the server for "AttachmentList" and fills the list box. Reload also keeps each row's file number
 * in numbers_, in step with the list rows. Adding, opening and removing each send one server
 * function naming the program and key text, and show any failure in a message box. Adding and
 * removing then reload, so the list shows what the server holds. The automation object's "Init"
 * must come before "ShowModal", which throws otherwise.
 */
#include "host/driver/AttachmentWindow.h"

#include "platform/base/Base64.h"
#include "platform/base/CodePage.h"
#include "platform/base/DesktopOpen.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileUtils.h"
#include "platform/base/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileDialogs.h"

ZTRQ_PUBLISHED(TAttachmentForm) {}

namespace {

// Converts a UTF-8 literal to the ANSI code page, so the captions and messages below can go to
// controls and dialogs that take AnsiString.
AnsiString Chs(const char* utf8) {
    return Utf8ToAnsi(utf8);
}

// Every bottom-row button sits at top 262 and is 80 by 25; only its left edge differs. The form
// owns each button, so each is freed with the form.
TButton* Button(TAttachmentForm* form, const char* name, const char* caption, int left) {
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetCaption(Chs(caption));
    button->SetBounds(left, 262, 80, 25);
    return button;
}

// The index counts from the array's low bound, so 0 is always the first element. For example, low
// bound 1 and index 2 read element 3. A non-array, or an index past the high bound, gives an empty
// Variant instead of failing.
Variant Element(const Variant& array, int index) {
    if (!VarIsArray(array)) return Variant();
    const int at = VarArrayLowBound(array, 1) + index;
    return at <= VarArrayHighBound(array, 1) ? array[at] : Variant();
}

}  // namespace

TAttachmentForm::TAttachmentForm(TComponent* owner) : TForm(owner) {
    SetName("frmAttach");
    SetBounds(0, 0, 460, 330);
    SetPosition(poScreenCenter);
    SetBorderStyle(bsDialog);
    lstFiles_ = new TListBox(this);
    lstFiles_->SetName("lstFiles");
    lstFiles_->SetParent(this);
    lstFiles_->SetBounds(8, 8, 436, 244);
    // Double-clicking a row does the same as the open button.
    lstFiles_->OnDblClick = TNotifyEvent::Closure([this](TObject*) { OpenSelected(); });
    btnAdd_ = Button(this, "btnAdd", "新增", 8);
    btnAdd_->OnClick = TNotifyEvent::Closure([this](TObject*) { AddFile(); });
    btnOpen_ = Button(this, "btnOpen", "打开", 96);
    btnOpen_->OnClick = TNotifyEvent::Closure([this](TObject*) { OpenSelected(); });
    btnRemove_ = Button(this, "btnRemove", "删除", 184);
    btnRemove_->OnClick = TNotifyEvent::Closure([this](TObject*) { RemoveSelected(); });
    // Cancel makes Esc press this button, and its modal result ends ShowModal with mrOk without
    // any OnClick handler.
    btnClose_ = Button(this, "btnClose", "关闭", 364);
    btnClose_->SetCancel(true);
    btnClose_->SetModalResult(mrOk);
}

void TAttachmentForm::Setup(TAttachmentCall call, const AnsiString& program, const AnsiString& keyText,
                            const AnsiString& openFolder) {
    call_ = std::move(call);
    program_ = program;
    keyText_ = keyText;
    openFolder_ = openFolder;
    SetCaption(Chs("附件 - ") + keyText);
    // Reload uses call_, so it can only run after the call has been stored.
    Reload();
}

void TAttachmentForm::Tell(const AnsiString& text, TMsgDlgType type) {
    MessageDlg(text, type, TMsgDlgButtons{mbOK});
}

void TAttachmentForm::Reload() {
    numbers_.clear();
    lstFiles_->Items()->Clear();
    // Each row is read as an array of a file number, a name, a size and two more values shown
    // after "bytes,". An answer that is not an array leaves the list empty.
    const Variant rows = call_("AttachmentList", VarArrayOf({Variant(program_), Variant(keyText_)}));
    if (VarIsArray(rows)) {
        for (int r = VarArrayLowBound(rows, 1); r <= VarArrayHighBound(rows, 1); ++r) {
            const Variant& row = rows[r];
            numbers_.push_back(Element(row, 0).AsInteger());
            lstFiles_->Items()->Add(VarToStr(Element(row, 1)) + "  (" + VarToStr(Element(row, 2)) +
                                    " bytes, " + VarToStr(Element(row, 3)) + " " + VarToStr(Element(row, 4)) +
                                    ")");
        }
    }
    // With no rows, nothing is selected and open and remove are disabled.
    lstFiles_->SetItemIndex(numbers_.empty() ? -1 : 0);
    btnOpen_->SetEnabled(!numbers_.empty());
    btnRemove_->SetEnabled(!numbers_.empty());
}

// Returns 0 when nothing is selected or the index lies beyond numbers_. Callers treat any number
// of 0 or less as nothing to act on.
int TAttachmentForm::SelectedNumber() const {
    const int index = lstFiles_->ItemIndex();
    return index >= 0 && index < static_cast<int>(numbers_.size()) ? numbers_[static_cast<std::size_t>(index)]
                                                                   : 0;
}

void TAttachmentForm::AddFile(const AnsiString& fileName) {
    AnsiString name = fileName;
    // An empty name lets the clerk choose a file. Cancelling the dialog returns without calling
    // the server or reloading.
    if (name.empty()) {
        TOpenDialog dialog(nullptr);
        dialog.SetTitle(Chs("选择要附加的文件"));
        dialog.SetFilter(Chs("所有文件 (*.*)|*"));
        dialog.SetOptions(TOpenOptions{ofFileMustExist});
        if (!dialog.Execute()) return;
        name = dialog.FileName();
    }
    try {
        // The whole file is read into memory and sent Base64-encoded, together with its name
        // without its folder.
        const AnsiString bytes = ReadFileBytes(name);
        call_("AttachmentAdd",
              VarArrayOf({Variant(program_), Variant(keyText_), Variant(ExtractFileName(name)),
                          Variant(AnsiString(Base64Encode(bytes)))}));
    } catch (const std::exception& e) {
        // A silent abort is rethrown so that it ends the action with no message. Any other failure
        // is shown, and the list still reloads below.
        if (IsSilentAbort(e)) throw;
        Tell(Chs("附件未能加入：") + e.what());
    }
    Reload();
}

void TAttachmentForm::OpenSelected() {
    const int number = SelectedNumber();
    if (number <= 0) return;
    AnsiString path;
    try {
        const Variant file =
            call_("AttachmentGet", VarArrayOf({Variant(program_), Variant(keyText_), Variant(number)}));
        // Files are written to a subfolder of the open folder named after the key text, with each
        // "||" turned into "-". For example, key "A||7" goes to the open folder's "A-7/".
        const AnsiString folder = IncludeTrailingPathDelimiter(openFolder_) +
                                  StringReplace(keyText_, "||", "-", rfReplaceAll) + "/";
        if (!ForceDirectories(folder)) throw EInOutError("The folder " + folder + " cannot be made", 0);
        // Only the name part of the file name the server sends is kept for the written file.
        path = folder + ExtractFileName(VarToStr(Element(file, 0)));
        WriteFileBytes(path, Base64Decode(VarToStr(Element(file, 1))));
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        Tell(Chs("附件未能打开：") + e.what());
        // After a failure, nothing is handed to the desktop.
        return;
    }
    // The written file stays in place either way. If no program was started, nothing handles this
    // type, so the clerk is told where the file is. If a program started but failed, that is
    // reported as an error.
    const TDesktopRun run = DesktopOpenFile(path);
    if (!run.started)
        Tell(Chs("本机没有打开此类文件的程序，文件已存放在：") + path, mtInformation);
    else if (!run.Succeeded())
        Tell(Chs("桌面未能打开文件：") + path);
}

void TAttachmentForm::RemoveSelected() {
    const int number = SelectedNumber();
    if (number <= 0) return;
    // The confirmation quotes the selected row's list text; any answer but Yes keeps the file.
    if (MessageDlg(Chs("删除附件 ") + lstFiles_->Items()->Strings(lstFiles_->ItemIndex()) + " ?",
                   mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    try {
        call_("AttachmentRemove", VarArrayOf({Variant(program_), Variant(keyText_), Variant(number)}));
    } catch (const std::exception& e) {
        if (IsSilentAbort(e)) throw;
        Tell(Chs("附件未能删除：") + e.what());
    }
    // The list reloads even after a failed removal.
    Reload();
}

// --- The automation object ---------------------------------------------------------------------------

namespace {

class TAttachmentObject : public TAutoObject {
  public:
    TAttachmentObject(TAttachmentCall call, AnsiString openFolder)
        : call_(std::move(call)), openFolder_(std::move(openFolder)) {
        DefineMethod(
            "Init",
            [this](Args& a) {
                // Init's one argument is an array. Element 2 gives the program code, trimmed and
                // upper-cased, and element 3 gives the key text; the other elements are not read
                // here.
                program_ = UpperCase(Trim(VarToStr(Element(a[0], 2))));
                keyText_ = VarToStr(Element(a[0], 3));
                return Variant();
            },
            1);
        DefineField("ParentHandle", parentHandle_);
        DefineMethod("ShowModal", [this](Args&) {
            if (program_.empty() || keyText_.empty())
                throw EOleError("The attachment window was not given its document (Init)");
            // Each ShowModal builds a fresh form with no owner. The unique_ptr frees it when the
            // call returns, and the call answers with the form's modal result.
            std::unique_ptr<TAttachmentForm> form(new TAttachmentForm(nullptr));
            form->Setup(call_, program_, keyText_, openFolder_);
            return Variant(form->ShowModal());
        });
    }

  private:
    TAttachmentCall call_;
    AnsiString openFolder_;
    AnsiString program_;
    AnsiString keyText_;
    Variant parentHandle_;
};

}  // namespace

Variant CreateAttachmentObject(TAttachmentCall call, const AnsiString& openFolder) {
    return CreateAutoObject<TAttachmentObject>(std::move(call), openFolder);
}
