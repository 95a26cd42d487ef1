// The attachment window ("AttachC.Class1"): the files kept in the database for one document. A clerk adds
// files (the file dialog), opens one with the desktop's default program for its type, and removes one.
// Every list, read and change goes through the server's attachment functions (server/app/Attachments.h),
// which check the user's rights; the window only shows what the server answers.
//
// The automation object: "Init"([company, user, program code, key text, key fields, mode]) names the
// document (key text: its key values joined by "||"), "ParentHandle" is the owner window, "ShowModal"
// shows the window. The company and database of the server calls are the host's session's.
#pragma once

#include <functional>
#include <memory>

#include "host/core/HostServices.h"
#include "platform/base/OleAuto.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ListCtrls.h"
#include "platform/ui/StdCtrls.h"

inline constexpr const char* kAttachmentProgId = "AttachC.Class1";

// How the window reaches the server: GETCOUNTER of the host's session.
using TAttachmentCall = std::function<Variant(const AnsiString& function, const Variant& params)>;

class TAttachmentForm : public TForm {
    ZTRQ_CLASS(TAttachmentForm, TForm)
  public:
    explicit TAttachmentForm(TComponent* owner);

    // The document and the server calls; lists its files.
    void Setup(TAttachmentCall call, const AnsiString& program, const AnsiString& keyText,
               const AnsiString& openFolder);
    // Reads the document's files again; the first is selected.
    void Reload();
    // Adds the file (its name without its folder); the file dialog's choice when fileName is empty.
    void AddFile(const AnsiString& fileName = AnsiString());
    // Writes the selected file into the open folder and hands it to the desktop.
    void OpenSelected();
    void RemoveSelected();

    TListBox* Files() const noexcept { return lstFiles_; }

  private:
    // The file number of the selected row (0 when none).
    int SelectedNumber() const;
    void Tell(const AnsiString& text, TMsgDlgType type = mtError);

    TAttachmentCall call_;
    AnsiString program_;
    AnsiString keyText_;
    AnsiString openFolder_;
    std::vector<int> numbers_;
    TListBox* lstFiles_ = nullptr;
    TButton* btnAdd_ = nullptr;
    TButton* btnOpen_ = nullptr;
    TButton* btnRemove_ = nullptr;
    TButton* btnClose_ = nullptr;
};

// The automation object; call reaches the server, openFolder is where opened files are written.
Variant CreateAttachmentObject(TAttachmentCall call, const AnsiString& openFolder);
