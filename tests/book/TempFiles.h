#pragma once
// Helpers for tests that need files: a scratch directory, a current directory for a scope, and
// a recording report hook.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "book/BookReport.h"

using namespace book;

// A scratch directory for tests that need files of exact bytes; removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "booktest.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }

  // Writes Bytes to Name below the directory and gives its full path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::string full = path_ + "/" + std::string(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
  }

 private:
  std::string path_;
};

// Makes Dir the current directory for the lifetime of the object.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~CurrentDir() { std::filesystem::current_path(old_); }
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::filesystem::path old_;
};

// Records the reports of every load it is passed to as the reporter.
class RecordReports {
 public:
  struct Report {
    ReportKind kind;
    std::string text;
  };
  void operator()(ReportKind kind, std::string_view text) {
    reports.push_back({kind, std::string(text)});
  }

  std::vector<Report> reports;
};
