// Alert logs: faults that are not shown to the user are appended to text files in the installation's
// "Log" folder, one line per call, the file being opened and closed for every line so that several
// module instances can share a file.
//
// - The general alert log: "Alert_" + name + "_" + date + ".log", the date by period ("D" yyyymmdd,
//   "M" yyyymm, "Y" yyyy, anything else yyyymmdd); a name holding a "." is used without ".log". Lines
//   are "[yyyy/mm/dd hh:nn:ss:zzz] " + text. The base folder is the registry's ClientPath, else
//   ServerPath, else the folder of the running program.
// - The generator log: "Alert_Flowmint_" + yyyymmdd + ".log", lines "[" + DateTimeToStr(now) + "] " +
//   text. Its base folder is ClientPath, else ServerPath, else the temporary folder, which is also the
//   last resort when finding the folder fails.
//
// Times come from Now(), the platform's injectable clock. Texts are written as they are (ANSI bytes);
// every line ends with CR LF. Logging never raises: a writer reports a failure only by returning false.
#pragma once

#include <exception>

#include "platform/base/SysTypes.h"

// The general alert log's folder (ending in a delimiter) and the file a call with this name and period
// writes to now.
AnsiString AlertLogFolder();
AnsiString AlertLogFileName(const AnsiString& name, const AnsiString& period);

// Appends one line to the general alert log; false when it could not be written.
bool WriteAlertLog(const AnsiString& name, const AnsiString& text, const AnsiString& period = "D");

// The generator log's folder (ending in a delimiter) and today's file.
AnsiString GeneratorLogFolder();
AnsiString GeneratorLogFileName();

// Appends one line to the generator log; false when it could not be written.
bool WriteGeneratorLog(const AnsiString& text);

// Writes a block to the generator log: a dash header (naming the label when it is not blank), then,
// when an exception is given, its errors one per line and their count, then the programmer's message
// when it is not blank. Exception messages are written as text, never used as format strings.
void LogException(const std::exception* error, const AnsiString& label, const AnsiString& programmerMessage);
