#pragma once
// A fresh directory under /tmp for one test, removed with everything in it afterwards. The
// test's current directory and drive map are restored too, since the tests change both.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "dos/Drives.h"

namespace dostest {

class TempDir {
 public:
  TempDir() : saved_(std::filesystem::current_path()) {
    char pattern[] = "/tmp/velomar-dos-XXXXXX";
    char* made = ::mkdtemp(pattern);
    path_ = made ? std::filesystem::canonical(made).string() : std::string();
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
    dos::ReloadDriveMap();
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute host path of the directory, or of Rel below it.
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] std::string Path(std::string_view rel) const {
    return path_ + "/" + std::string(rel);
  }

  void Write(std::string_view rel, std::string_view content) const {
    std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
    std::ofstream out(Path(rel), std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  void MakeDir(std::string_view rel) const { std::filesystem::create_directories(Path(rel)); }

  [[nodiscard]] std::string Read(std::string_view rel) const {
    std::ifstream in(Path(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path saved_;
  std::string path_;
};

// The DOS form of a host path below the root "/": "/tmp/x" gives "\tmp\x".
inline std::string Backslashed(std::string host) {
  for (char& c : host) {
    if (c == '/') c = '\\';
  }
  return host;
}

}  // namespace dostest
