#pragma once
// The interpreter of the installation script "install.inf", run by the progress dialog.
//
// The script is a DOS text file: leading empty or "{" lines, a header line (field 2: the base
// file count), a count table up to the first empty line (mask,count: the count is added when
// the mask meets the component mask), then sections. A section is a header (mask,title; mask 0
// or one meeting the component mask selects it, else it is skipped up to the next empty line)
// and command lines up to an empty or "{" line:
//   "DIR " dir       the directory below the root, with a backslash at both ends
//   "TYPE " kind     the root: the destination path for "LIB...", else the base directory
//   "ARC " name      the archive the following files come from (cut to 11 characters)
//   "EXT VENDINFO.DIZ"  copies "vendinfo.diz" to the destination path
//   anything else    a file (or wildcard) to extract with "lha.exe" into root + dir
// The user can cancel between any two lines; any failure ends the run with a message.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dos/TextFile.h"

class ProgressDialog;

class InstallScript {
 public:
  explicit InstallScript(ProgressDialog& dialog);
  ~InstallScript();
  InstallScript(const InstallScript&) = delete;
  InstallScript& operator=(const InstallScript&) = delete;

  // Runs the script: cmOK when it ran to its end (ReadmePath is set then), else cmCancel. The
  // script file is closed on every way out.
  std::uint16_t Run();

 private:
  // Closes the script and shows Message in an error box.
  void ScriptError(std::string_view message);
  // Reads the header and the count table into the gauge's MaxValue; false after an error.
  bool ReadCounts();
  // One command line of a selected section; false when the run must end.
  bool RunCommand(const std::string& line);
  // Extracts the file (or files) Name; false when the run must end.
  bool Extract(const std::string& name);
  // Counts one more file and shows Name as the file being handled.
  void ShowFile(std::string_view name);
  // "Dos error #" Code on the text screen, then waits for Enter.
  void ReportDosError(int code);
  [[nodiscard]] bool Selected(std::string_view mask) const;

  ProgressDialog& dialog_;
  std::unique_ptr<dos::TextFile> script_;
  std::int32_t fileCount_ = 0;
  // Unset until the script's first "TYPE ", "DIR " and "ARC " lines.
  const std::string* root_ = nullptr;
  std::string curDir_;
  std::string arcName_;
  bool curDirSet_ = false;
  bool arcNameSet_ = false;
};
