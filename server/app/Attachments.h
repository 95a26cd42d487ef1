// The named server functions of the files attached to documents (table ATTACH), for the attachment
// window. The company is always the session's; the program's documents are named by their key values
// joined by "||"; file contents travel and are kept as base64 text.
//
//   "AttachmentList"   [program, key text] -> rows [file number, file name, size, creator, date], Empty
//                      when the document has none; needs the right to use the program
//   "AttachmentGet"    [program, key text, file number] -> [file name, content]; the same right
//   "AttachmentAdd"    [program, key text, file name, content] -> the new file's number; needs the edit
//                      right, a document that is there, a name without its folder and at most
//                      kMaxAttachmentBytes of content
//   "AttachmentRemove" [program, key text, file number] -> ""; needs the edit right
// A user limited to some base data (UserRights.h) reaches the files of the documents within it only: the
// document must be there and its head within his base data, whatever the function.
#pragma once

#include <cstddef>

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

inline constexpr std::size_t kMaxAttachmentBytes = 16 * 1024 * 1024;

Variant AttachmentList(TServerSession& session, const Variant& params);
Variant AttachmentGet(TServerSession& session, const Variant& params);
Variant AttachmentAdd(TServerSession& session, const Variant& params);
Variant AttachmentRemove(TServerSession& session, const Variant& params);

// Raises unless the session's user may read (change: change) the files of the program's document with
// the key text, as the functions above require it (mustBeThere: the document must be there, whoever
// asks); call names the request in the message.
void CheckAttachmentRight(TServerSession& session, const char* call, const AnsiString& program,
                          const AnsiString& keyText, bool change, bool mustBeThere);
