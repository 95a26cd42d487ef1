// The voucher-format defaults in UserDef.ini.
#include <gtest/gtest.h>

#include "platform/base/FileUtils.h"
#include "tests/platform/base/FileUtilsTestSupport.h"
#include "tools/UserDefINI.h"

namespace {

TEST(UserDefIni, FileNameKeysAndAMissingFile) {
    // FileNameIn adds a separator only when the folder lacks one, for both backslash and slash
    // paths.
    EXPECT_EQ(TUserDefIni::FileNameIn("C:\\QVR\\Client\\"), "C:\\QVR\\Client\\UserDef.ini");
    EXPECT_EQ(TUserDefIni::FileNameIn("C:\\QVR\\Client"), "C:\\QVR\\Client\\UserDef.ini");
    EXPECT_EQ(TUserDefIni::FileNameIn("/opt/trivane/client/"), "/opt/trivane/client/UserDef.ini");
    // A name holding "=" stays one key.
    EXPECT_EQ(TUserDefIni::KeyOf("P", "A=B"), "P_A$EQUAL$B");
    // KeyOf joins prefix and name with "_" and replaces every "=", so a name like "a=b=c" cannot
    // split the ini line.
    EXPECT_EQ(TUserDefIni::KeyOf("ZTRR01", "a=b=c"), "ZTRR01_a$EQUAL$b$EQUAL$c");

    TestFolder folder;
    // Reading a file that does not exist gives "<New>" for any key and lists no entries.
    const TUserDefIni ini(folder / "UserDef.ini");
    EXPECT_EQ(ini.ReadVoucherFormat("P", "Any"), "<New>");
    EXPECT_EQ(ini.Entries().Count(), 0);
}

TEST(UserDefIni, WriteReadAndDelete) {
    TestFolder folder;
    const std::string file = folder / "UserDef.ini";
    TUserDefIni ini(file);
    ini.WriteVoucherFormat("P", "A=B", "Format 2");
    ini.WriteVoucherFormat("P", "Plain", "Format 1");
    EXPECT_EQ(ini.ReadVoucherFormat("P", "A=B"), "Format 2");
    EXPECT_EQ(ini.Entries().Values("P_A$EQUAL$B"), "Format 2");
    // The raw file bytes hold the escaped key, showing the write reached the disk.
    EXPECT_NE(ReadFileBytes(file).find("P_A$EQUAL$B=Format 2"), AnsiString::npos);

    // Another reader sees what was written; "<new>" in any case deletes the key.
    TUserDefIni other(file);
    EXPECT_EQ(other.ReadVoucherFormat("P", "Plain"), "Format 1");
    // The "<new>" value is stored as no key at all, so only the A=B entry is left and the read
    // falls back to "<New>".
    other.WriteVoucherFormat("P", "Plain", "<new>");
    EXPECT_EQ(other.ReadVoucherFormat("P", "Plain"), "<New>");
    EXPECT_EQ(other.Entries().Count(), 1);
    other.DeleteVoucherFormat("P", "A=B");
    // A new instance reads the file again, so this shows the delete was written out.
    EXPECT_EQ(TUserDefIni(file).ReadVoucherFormat("P", "A=B"), "<New>");
}

}  // namespace
