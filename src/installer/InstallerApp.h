#pragma once
// The installer's application object: a desktop over every row but the last, the hint status
// line on the last row, no menu bar. It opens the resource data appended to "INSTALL.EXE" in
// the current directory and loads its hint strings; its run is a fixed sequence of screens.
#include <memory>
#include <string>

#include "installer/InstallOptionsRecord.h"
#include "objects/ResourceFile.h"
#include "objects/StringList.h"
#include "tv/Program.h"

namespace installer {

class InstallerApp : public tv::Program {
 public:
  // Sets the program up (a driver must be set), registers the stream types and opens the
  // resource data. A missing or damaged "INSTALL.EXE" gives an empty resource file, not a
  // failure. Null when the program cannot be made.
  [[nodiscard]] static std::unique_ptr<InstallerApp> Init();
  // Disposes of the hint strings and closes the resource file.
  ~InstallerApp() override;

  // One event round, then the sequence of screens; returns when the sequence ends.
  void Run();

  // The screens from the defaults to the end: sets the options' defaults from the current
  // drive, clears the bits of missing archives, shows the title dialog (left on the desktop)
  // and runs the welcome dialog, then the options dialog until its paths check out, each
  // time with the paths as last typed, and then the installation run. Cancel, or a dialog
  // missing from the resource data, ends it.
  void InstallSequence();

  // Readies the two directories of InstallOptions (CheckPaths of InstallPaths.h); their
  // trailing separator dropped stays dropped in the record.
  bool CheckPaths();

  // The installation proper, for the options in InstallOptions: the progress dialog runs the
  // installation script. After a complete run the README question; on Yes the README program
  // runs with the terminal given to it, and the installer's screen is not taken back (the
  // installer ends next). A cancelled or failed run ends without the question.
  void RunInstallation();

  // The resource data of "INSTALL.EXE" (empty when it has none).
  [[nodiscard]] tv::ResourceFile& Resources() { return *resources_; }

  // The README program of the last complete installation run; empty before one.
  [[nodiscard]] const std::string& ReadmePath() const { return readmePath_; }

  // The options dialog's record.
  InstallOptionsRecord InstallOptions;
  // BaseDir and DestPath as last entered, which the options dialog shows again.
  std::string SavedBaseDir;
  std::string SavedDestPath;

 protected:
  friend class tv::Program;
  InstallerApp() = default;
  // Registers the stream types, opens the resource file and loads the hint strings (Init
  // does this right after making the program).
  void OpenResources();

  std::unique_ptr<tv::Desktop> InitDesktop(tv::Rect r) override;
  std::unique_ptr<tv::View> InitStatusLine(tv::Rect r) override;
  // A view refused for lack of memory leaves the installer no sound way on (it would end as
  // if cancelled): it ends with its failure text (dos::EndForLackOfMemory).
  void OutOfMemory() override;

 private:
  // The resource data of "INSTALL.EXE", open for the whole run, and its string list
  // "Strings" (null when missing), which the status line shows the hints from.
  std::unique_ptr<tv::ResourceFile> resources_;
  std::unique_ptr<tv::StringList> hints_;
  std::string readmePath_;
};

}  // namespace installer
