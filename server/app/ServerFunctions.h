// The named server functions that the host's counter service relays ("GETCOUNTER"(name, params,
// [company, database])). Names are case-insensitive.
//
//   "SimpleSql"       [select text, field list, database, "N"] -> an array of rows, each an array of the
//                     listed fields' values in list order (all columns when the list is empty); Empty
//                     when no row comes back. Read-only, and never over the tables that hold secrets
//                     (ClientSql.h).
//   "TransactionSQL"  [[statement, ...], text] -> "" once every statement ran in one transaction; only
//                     the writes ClientSql.h accepts, all checked before any runs; the files of a
//                     document go only with the rights their removal takes (Attachments.h).
//   "GetUserDefine", "SetUserDefine"  UserSettings.h
//   "ExchangeRate", "Calendar", "UnitConvert"  BusinessFunctions.h
//   "ZTRQ31"          ShippingInstructions.h
//   "QueryUDFData"    UdfQueries.h
//   "ChangeTax", "QtyDToS", "QtyAdd"  QuantityFunctions.h
//   "TransactionManager"  TransactionManager.h
//   "INSERTVLJOB", "SignOffJobs", "SignOffDecide"  SignOffJobs.h
//   "GetVLApprove", "CallWebService"  SignOffHistory.h
//   "PrintData"       PrintData.h
//   "AttachmentList", "AttachmentGet", "AttachmentAdd", "AttachmentRemove"  Attachments.h
// An unknown name raises EAppServerError naming it.
#pragma once

#include "platform/base/SysTypes.h"
#include "platform/base/Variant.h"
#include "server/app/ServerSession.h"

Variant RunServerFunction(TServerSession& session, const AnsiString& name, const Variant& params);

Variant SimpleSql(TServerSession& session, const Variant& params);
Variant TransactionSql(TServerSession& session, const Variant& params);
