#pragma once
// The installer file the build makes, and a directory to run the installer in.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "dos/Drives.h"

namespace insttest {

// The bytes of the INSTALL.EXE the build made.
inline std::vector<std::uint8_t> InstallerBytes() {
  std::ifstream in(VELOMAR_INSTALL_EXE, std::ios::binary | std::ios::ate);
  std::vector<std::uint8_t> bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The resource data at the end of Bytes, as its back-link gives it; empty when there is none.
inline std::vector<std::uint8_t> ResourceData(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 8) return {};
  const std::uint8_t* tail = bytes.data() + bytes.size() - 4;
  std::size_t length = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (std::size_t{tail[3]} << 24);
  if (length > bytes.size()) return {};
  return {bytes.end() - static_cast<std::ptrdiff_t>(length), bytes.end()};
}

// A fresh distribution directory that is the current directory for the test's lifetime:
// INSTALL.EXE and INSTALL.LZH, and the component archives asked for.
class DistDir {
 public:
  DistDir() : saved_(std::filesystem::current_path()) {
    char pattern[] = "/tmp/velomar-inst-XXXXXX";
    char* made = ::mkdtemp(pattern);
    path_ = made ? std::filesystem::canonical(made).string() : std::string();
    std::filesystem::current_path(path_);
    dos::ReloadDriveMap();
  }
  ~DistDir() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    std::filesystem::remove_all(path_, ignored);
    dos::ReloadDriveMap();
  }
  DistDir(const DistDir&) = delete;
  DistDir& operator=(const DistDir&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }

  void Write(std::string_view name, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream out(path_ + "/" + std::string(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  void Touch(std::string_view name) const { Write(name, {'x'}); }

  // Every path below the directory with its size, to tell whether anything was written.
  [[nodiscard]] std::set<std::string> Listing() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
      names.insert(e.path().string() + ":" +
                   (e.is_regular_file() ? std::to_string(e.file_size()) : std::string("dir")));
    return names;
  }

 private:
  std::filesystem::path saved_;
  std::string path_;
};

}  // namespace insttest
