/*
 * Exercises the path helpers, which accept both '/' and '\\' as delimiters, and the conversion of
 * such texts to Linux paths. It also covers file and folder operations inside a throwaway
 * TestFolder, and the lookup of the module file, program arguments, user and standard folders.
 * Each case compares a helper's output with a fixed expected string, so a change in delimiter
 * handling shows up as a failure tagged with its input.
 */
#include "platform/base/FileUtils.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include "platform/base/Exceptions.h"
#include "tests/platform/base/FileUtilsTestSupport.h"

TEST(FileUtilsPaths, MixedDelimiters) {
    const struct {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    } cases[] = {
        {"C:\\Trivane\\Log\\a.txt", "C:\\Trivane\\Log\\", "C:\\Trivane\\Log", "a.txt", ".txt"},
        {"/opt/trivane\\Log\\a.b.ugs", "/opt/trivane\\Log\\", "/opt/trivane\\Log", "a.b.ugs", ".ugs"},
        {"/opt/dir.d/file", "/opt/dir.d/", "/opt/dir.d", "file", ""},
        {"name", "", "", "name", ""},
        {"/top", "/", "/", "top", ""},
        {"folder\\", "folder\\", "folder", "", ""},
    };
    // Every case runs through all four extractors, and the name is streamed into each message so a
    // failure shows its input; the path keeps its trailing delimiter while the dir drops it,
    // except for the root, which stays '/' as the dir of '/top'.
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
    EXPECT_EQ(ChangeFileExt("a\\b.ini", ".bak"), "a\\b.bak");
    // The dot in 'dir.d' belongs to a folder, so the extension search stops at the last delimiter
    // and '.ini' is appended to 'b'.
    EXPECT_EQ(ChangeFileExt("dir.d/b", ".ini"), "dir.d/b.ini");
    EXPECT_EQ(ChangeFileExt("b.ini", ""), "b");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\a\\"), "C:\\a\\");
    // An empty path gains a lone '/'.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a\\"), "/a");
    // Removing the delimiter from the root alone leaves it as it is.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
}

TEST(FileUtilsPaths, NativePathTurnsModuleTextsIntoLinuxPaths) {
    EXPECT_EQ(NativePath("/opt/trivane/client/"
                         "Log\\"),
              "/opt/trivane/client/Log/");
    // Runs of delimiters of either kind collapse to one '/', so '//', '\\\\' and '\\/' each become
    // a single separator.
    EXPECT_EQ(NativePath("/opt//x\\\\y\\/z"), "/opt/x/y/z");
    EXPECT_EQ(NativePath("relative\\dir"), "relative/dir");
    EXPECT_EQ(NativePath(""), "");
}

TEST(FileUtilsFiles, CreateFindRenameDelete) {
    TestFolder folder;
    const std::string deep = folder.Path() + "a\\b\\c\\";
    EXPECT_TRUE(ForceDirectories(deep));
    // A second call on a tree that already exists still reports success.
    EXPECT_TRUE(ForceDirectories(deep));  // already there
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_FALSE(FileExists(deep));
    folder.Write("a/b/c/one.ugs", "1");
    folder.Write("a/b/c/TWO.UGS", "2");
    folder.Write("a/b/c/three.txt", "3");
    ForceDirectories(folder / "a/b/c/dir.ugs");
    // Matching ignores case and leaves out the folder 'dir.ugs'; the expected order puts 'TWO.UGS'
    // before 'one.ugs'.
    EXPECT_EQ(FindFiles(deep, "*.ugs"), (std::vector<AnsiString>{"TWO.UGS", "one.ugs"}));
    // 't*.*' matches both 'TWO.UGS' and 'three.txt', which gives two.
    EXPECT_EQ(FindFiles(deep, "t*.*").size(), 2u);
    EXPECT_TRUE(FindFiles(folder / "missing", "*").empty());
    EXPECT_TRUE(FileExists(deep + "one.ugs"));
    EXPECT_TRUE(RenameFile(deep + "one.ugs", deep + "uno.ugs"));
    EXPECT_FALSE(FileExists(deep + "one.ugs"));
    EXPECT_TRUE(DeleteFile(deep + "uno.ugs"));
    // Deleting or renaming a file that is not there returns false instead of throwing.
    EXPECT_FALSE(DeleteFile(deep + "uno.ugs"));
    EXPECT_FALSE(RenameFile(deep + "none", deep + "other"));

    folder.Write("plain", "x");
    try {
        // A path through a regular file cannot be created, and the failure is an EInOutError
        // carrying errno ENOTDIR and a message that names the blocking file.
        ForceDirectories(folder / "plain/sub");
        FAIL() << "created a folder below a file";
    } catch (const EInOutError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOTDIR);
        EXPECT_NE(e.Message().find("plain"), std::string::npos);
    }
    EXPECT_THROW(ForceDirectories(""), EInOutError);
}

TEST(FileUtilsProcess, ModuleProgramUserAndFolders) {
    // An address inside this library gives the library's file; one inside the test program the program.
    const AnsiString library = GetModuleFileName(reinterpret_cast<const void*>(&NativePath));
    EXPECT_EQ(ExtractFileName(library), "libplat_base.so");
    EXPECT_EQ(library.front(), '/');
    const AnsiString program = ParamStr(0);
    EXPECT_EQ(ExtractFileName(program), "test_platform_base");
    static int insideProgram = 0;
    // A static variable lives in the test program's image, so its address resolves to the same
    // file as ParamStr(0).
    EXPECT_EQ(GetModuleFileName(&insideProgram), program);
    EXPECT_THROW(GetModuleFileName(nullptr), EInOutError);
    EXPECT_GE(ParamCount(), 0);
    // An argument index past the count gives an empty string rather than an error.
    EXPECT_EQ(ParamStr(1000), "");

    EXPECT_FALSE(GetUserName().empty());
    EXPECT_EQ(GetTempPath().back(), '/');
    EXPECT_TRUE(DirectoryExists(GetCurrentDir()));
}
