// The approval history of a document as the sign-off flow keeps it (SignOffJobs.h), in the two answers
// the master-detail form reads. Named server functions (ServerFunctions.h):
//
//   "GetVLApprove"    [user, flow, key condition, code page] -> a tagged text: RetVal holding ApproveInfo
//                     (PassNoInfoList of PassNoInfo: PassNo, BranchInfoList of BranchInfo: BranchNo,
//                     FlowRole and per receiver RecTime, ApproveTime, ApproveRet, RecPersonId,
//                     RecPersonName, ApprovePersonId, ApprovePersonName) and RetInfo (ErrNum "0", ErrDis
//                     ""). A document never sent answers ErrNum "1" with the reason in ErrDis. One pass a
//                     send of the document, oldest first. Values are XML-escaped.
//   "CallWebService"  [address, method, request, "N"]: the request "GetApproveOpinion" (Request/LogOnInfo/
//                     VLLogonID, Request/RequestContent/ContentText/Form/TargetSheetNo, the job number)
//                     answers Response/ResponseContent/ContentText/URL: a page of the document's approval
//                     history as a "data:text/html" address, which the desktop's browser shows.
// The user must be the session's and may see the history of documents of programs it may use (or
// approve, VLSQ01); key condition and job belong to the session's company.
#pragma once

#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant GetSignOffApproval(TServerSession& session, const Variant& params);
Variant CallSignOffWebService(TServerSession& session, const Variant& params);
