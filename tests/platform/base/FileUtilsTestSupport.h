// A temporary folder for tests that read and write files; removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/base/FileUtils.h"

class TestFolder {
  public:
    TestFolder() {
        std::string pattern = GetTempPath() + "ztrq_base_XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern + "/";
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, ending in '/'.
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }
    // Writes a file below the folder and returns its full name.
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteFileBytes(path_ + name, bytes);
        return path_ + name;
    }

  private:
    std::string path_;
};
