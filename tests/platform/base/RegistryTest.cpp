/*
 * Checks a registry emulation that is read from an INI-style text file. Bracketed section headers
 * name keys under a root, and the lines beneath them are that key's values. A new TRegistry starts
 * on HKEY_CURRENT_USER. SetRootKey picks the root, OpenKey or OpenKeyReadOnly sets the current
 * key, and reads then go against that key until CloseKey. The file's location comes from an
 * environment variable, or falls back to a path under HOME.
 */
#include "platform/base/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/platform/base/FileUtilsTestSupport.h"

using Lines = std::vector<AnsiString>;

namespace {

// Key headers vary in case and in separator ('\\' or '/'), and Other\\Deep\\Key has no values.
// Lookups must therefore normalise both, and must treat a key as present through its descendants.
const char* const kFixture =
    "[HKEY_LOCAL_MACHINE\\Software\\QVR\\Trivane]\n"
    "ClientPath=/opt/trivane/client/\n"
    "ProfileType=0\n"
    "Count=dword:0000001f\n"
    "Decimal=12\n"
    "[hkey_local_machine/software/qvr/Trivane/Sub]\n"
    "Inner=yes\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Other\\Deep\\Key]\n"
    "[HKEY_CURRENT_USER\\Software\\QVR\\Trivane]\n"
    "ClientPath=/home/user/client/\n";

}  // namespace

TEST(Registry, ReadsValuesOfAnOpenedKey) {
    TestFolder folder;
    TRegistry reg(folder.Write("registry.ini", kFixture));
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The path differs in case from the header, so this succeeds only if key paths compare without
    // case.
    ASSERT_TRUE(reg.OpenKeyReadOnly("software\\qvr\\TRIVANE"));
    EXPECT_EQ(reg.CurrentPath(), "software\\qvr\\TRIVANE");
    EXPECT_EQ(reg.ReadString("clientpath"), "/opt/trivane/client/");
    EXPECT_EQ(reg.ReadString("ProfileType"), "0");
    EXPECT_EQ(reg.ReadString("Missing"), "");
    EXPECT_TRUE(reg.ValueExists("CLIENTPATH"));
    EXPECT_FALSE(reg.ValueExists("Missing"));
    // A dword: value is hex, so 0000001f reads as 31, while plain Decimal=12 reads as decimal. A
    // missing value or one that doesn't parse as an integer throws, and ReadString refuses a dword
    // value.
    EXPECT_EQ(reg.ReadInteger("Count"), 31);
    EXPECT_EQ(reg.ReadInteger("Decimal"), 12);
    EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("ClientPath"), ERegistryException);
    EXPECT_THROW(reg.ReadString("Count"), ERegistryException);

    TStringList names;
    reg.GetValueNames(names);
    // Value names come back in file order with their written case. Key names are only the direct
    // children, so Sub is listed.
    EXPECT_EQ(names.ToVector(), (Lines{"ClientPath", "ProfileType", "Count", "Decimal"}));
    reg.GetKeyNames(names);
    EXPECT_EQ(names.ToVector(), (Lines{"Sub"}));

    ASSERT_TRUE(reg.OpenKey("Sub", false));  // relative to the open key
    EXPECT_EQ(reg.ReadString("Inner"), "yes");
    ASSERT_TRUE(reg.OpenKey("\\Software\\QVR\\Trivane", false));  // absolute
    EXPECT_EQ(reg.ReadString("ProfileType"), "0");
    reg.CloseKey();
    EXPECT_FALSE(reg.HasCurrentKey());

    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\QVR\\Trivane"));
    EXPECT_EQ(reg.ReadString("ClientPath"), "/home/user/client/");
}

TEST(Registry, KeysExistThroughTheirChildrenAndAreNeverCreated) {
    TestFolder folder;
    TRegistry reg(folder.Write("registry.ini", kFixture));
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.KeyExists("Software"));
    EXPECT_TRUE(reg.KeyExists("Software/Other/Deep"));
    // Oth is only a prefix of a path component, so it does not count as an existing key.
    EXPECT_FALSE(reg.KeyExists("Software\\Oth"));
    EXPECT_FALSE(reg.KeyExists("Software\\Missing"));
    // Even with the create flag set, a missing key is not opened, and the failed open leaves no
    // current key.
    EXPECT_FALSE(reg.OpenKey("Software\\Missing", true));
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_THROW(reg.SetRootKey(0x1234), ERegistryException);
}

TEST(Registry, FileComesFromTheEnvironmentAndMayBeMissing) {
    TestFolder folder;
    const char* old = std::getenv("ZTRQ_REGISTRY");
    // The variable's old value is kept so it can be restored at the end of the test.
    const std::string saved = old ? old : "";
    ::setenv("ZTRQ_REGISTRY", (folder / "none.ini").c_str(), 1);
    EXPECT_EQ(RegistryFileName(), folder / "none.ini");
    {
        // A missing registry file gives an empty registry rather than an error.
        TRegistry empty;
        empty.SetRootKey(HKEY_LOCAL_MACHINE);
        EXPECT_FALSE(empty.OpenKeyReadOnly("Software\\QVR\\Trivane"));
    }
    folder.Write("none.ini", kFixture);
    {
        // Constructed after the file is written, this registry sees the fixture's keys.
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        EXPECT_TRUE(reg.OpenKeyReadOnly("Software\\QVR\\Trivane"));
    }
    ::unsetenv("ZTRQ_REGISTRY");
    const char* home = std::getenv("HOME");
    // With the variable unset, the file name is built from HOME, or from an empty prefix if HOME
    // is unset.
    EXPECT_EQ(RegistryFileName(), std::string(home ? home : "") + "/.config/ztrq31c/registry.ini");
    if (old) ::setenv("ZTRQ_REGISTRY", saved.c_str(), 1);
}
