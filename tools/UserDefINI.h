// TUserDefIni: the workstation's voucher-format defaults in UserDef.ini (client folder), section
// "VoucherFormatDef". A key is the print program, "_" and the voucher name with every "=" written as
// "$EQUAL$" (so that a name holding "=" stays one key); the value is the voucher format's caption.
// The object keeps the section's entries as "key=value" lines, read again after every write.
#pragma once

#include "platform/base/Strings.h"
#include "platform/base/SysTypes.h"

class TUserDefIni {
  public:
    // The value read for a key that is not there.
    static constexpr const char* NewFormat = "<New>";
    static constexpr const char* Section = "VoucherFormatDef";

    // UserDef.ini in the client folder of the client configuration.
    TUserDefIni();
    // The given file (tests, tools).
    explicit TUserDefIni(const AnsiString& fileName);

    // The file: folder + "UserDef.ini", with a "\" between them unless the folder ends with one.
    static AnsiString FileNameIn(const AnsiString& folder);
    // The key of a voucher format: print program + "_" + name with "=" escaped.
    static AnsiString KeyOf(const AnsiString& printProgram, const AnsiString& name);

    const AnsiString& FileName() const noexcept { return fileName_; }
    // The section's entries as "key=value" lines.
    const TStringList& Entries() const noexcept { return entries_; }

    // The caption stored for the voucher, "<New>" when there is none (or no file).
    AnsiString ReadVoucherFormat(const AnsiString& printProgram, const AnsiString& name) const;
    // Stores the caption; "<New>" (any case) deletes the key instead. Creates the file when missing.
    void WriteVoucherFormat(const AnsiString& printProgram, const AnsiString& name, const AnsiString& value);
    void DeleteVoucherFormat(const AnsiString& printProgram, const AnsiString& name);

  private:
    void Load();

    AnsiString fileName_;
    TStringList entries_;
};
