#pragma once
// The interpreter of the installation script "install.inf".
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
//   anything else    a file (or wildcard) to extract with the archiver into root + dir
// The user can cancel between any two lines; any failure ends the run with a message.
//
// The interpreter knows neither the program nor the terminal: it works on an InstallJob and
// shows what it does through a ScriptDisplay.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "dos/TextFile.h"

namespace installer {

// Runs the archiver with a command tail and waits for it: 0 when it ran and succeeded,
// ArchiverFailed when it ran and ended with a failure, or the DOS code of a failed start. An
// argument with blanks in it is quoted in the tail ("C:\MY DIR\").
using ArchiveRunner = std::function<int(std::string_view commandTail)>;

// The archiver ran and failed (a non-zero exit code): whatever file of that name is there is
// not what it was asked for, an older copy perhaps.
constexpr int ArchiverFailed = -1;

// What to install: the two target directories (no trailing backslash), the chosen components
// and the archiver.
struct InstallJob {
  std::string BaseDir;
  std::string DestPath;
  std::uint16_t ComponentMask = 0;
  ArchiveRunner RunArchiver;
};

// What the run shows while it works, and where it asks the user.
class ScriptDisplay {
 public:
  virtual ~ScriptDisplay() = default;
  // The number of files the run expects.
  virtual void SetExpected(std::int32_t total) = 0;
  // The title of the section being installed.
  virtual void ShowSection(std::string_view sectionTitle) = 0;
  // The file being installed, the Count-th of the run; on the screen before the work on it
  // starts.
  virtual void ShowFile(std::string_view name, std::int32_t count) = 0;
  // Looks at the user's input without waiting: one waiting event, or with All every event
  // waiting. True when the user has confirmed to stop the installation.
  [[nodiscard]] virtual bool Poll(bool all) = 0;
  // An error box with an OK button and Message; returns when the user has read it.
  virtual void ShowError(std::string_view message) = 0;
  // Gives the terminal back for a text-screen message, and takes it again afterwards.
  virtual void LeaveScreen() = 0;
  virtual void EnterScreen() = 0;
};

// The end of a run: cmOK when the script ran to its end, else cmCancel; after a complete run,
// the README program of the installed product.
struct ScriptResult {
  std::uint16_t Command = 0;
  std::string ReadmePath;
};

class InstallScript {
 public:
  InstallScript(const InstallJob& job, ScriptDisplay& display);
  ~InstallScript();
  InstallScript(const InstallScript&) = delete;
  InstallScript& operator=(const InstallScript&) = delete;

  // Runs "install.inf" of the current directory. The script file is closed on every way out.
  ScriptResult Run();

 private:
  // Closes the script and shows Message in an error box.
  void ScriptError(std::string_view message);
  // Reads the header and the count table into the expected total; false after an error.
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

  const InstallJob& job_;
  ScriptDisplay& display_;
  std::unique_ptr<dos::TextFile> script_;
  std::int32_t fileCount_ = 0;
  // Unset until the script's first "TYPE ", "DIR " and "ARC " lines.
  const std::string* root_ = nullptr;
  std::string curDir_;
  std::string arcName_;
  bool curDirSet_ = false;
  bool arcNameSet_ = false;
};

}  // namespace installer
