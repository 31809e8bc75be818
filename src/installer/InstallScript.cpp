#include "installer/InstallScript.h"

#include <limits>

#include "dos/DosError.h"
#include "dos/FindFile.h"
#include "dos/StdIo.h"
#include "installer/CopyVendorInfo.h"
#include "installer/InstallerGlobals.h"
#include "installer/ProgressDialog.h"
#include "installer/ScriptField.h"
#include "terminal/Driver.h"
#include "tv/MessageBox.h"
#include "tv/Program.h"

using namespace tv;

namespace {

constexpr std::string_view ScriptFile = "install.inf";
constexpr std::string_view ReadError = "Error reading installation script";
constexpr std::string_view NoMemory =
    "Not enough memory to proceed with installation.  Please free some memory and try again.";
constexpr std::string_view NoOutput = "Error creating output file.  Aborting installation.";
constexpr std::size_t MaxArcName = 11;

// The error boxes run where the progress dialog runs.
Group& BoxOwner(ProgressDialog& dialog) {
  return dialog.Owner() ? *dialog.Owner() : dialog;
}

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

bool EndsSection(const std::string& line) {
  return line.empty() || line[0] == '{';
}

}  // namespace

InstallScript::InstallScript(ProgressDialog& dialog) : dialog_(dialog) {}

InstallScript::~InstallScript() = default;

void InstallScript::ScriptError(std::string_view message) {
  script_.reset();
  MessageBox(BoxOwner(dialog_), message, mfError | mfOKButton);
}

bool InstallScript::Selected(std::string_view mask) const {
  const auto bits = static_cast<std::uint16_t>(ScriptInt(mask));
  return (bits & dialog_.ComponentMask) != 0;
}

bool InstallScript::ReadCounts() {
  std::string header;
  do {
    if (script_->Eof()) {
      ScriptError(ReadError);
      return false;
    }
    header = script_->ReadLn();
  } while (EndsSection(header));
  if (script_->Eof()) {
    ScriptError(ReadError);
    return false;
  }
  // Wrapping sums: a script of any size adds up without overflow.
  auto total = static_cast<std::uint32_t>(ScriptLong(ScriptField(header, 2)));
  std::string line;
  do {
    line = script_->ReadLn();
    if (Selected(ScriptField(line, 1)))
      total += static_cast<std::uint32_t>(ScriptInt(ScriptField(line, 2)));
  } while (!line.empty() && !script_->Eof());
  if (script_->Eof()) {
    ScriptError(ReadError);
    return false;
  }
  if (dialog_.Gauge) dialog_.Gauge->MaxValue = static_cast<std::int32_t>(total);
  return true;
}

std::uint16_t InstallScript::Run() {
  script_ = dos::TextFile::Open(ScriptFile);
  if (!script_) {
    MessageBox(BoxOwner(dialog_), ReadError, mfError | mfOKButton);
    return cmCancel;
  }
  if (!ReadCounts()) return cmCancel;

  dialog_.ClearEndState();
  fileCount_ = 0;
  bool sectionStart = true;
  while (!script_->Eof()) {
    // A look at the input that does not wait: the script goes on at once when there is none.
    Event event;
    dialog_.PollEvent(event);
    if (event.what != evNothing) dialog_.HandleEvent(event);
    if (dialog_.EndState() != 0) {
      script_.reset();
      return cmCancel;
    }
    const std::string line = script_->ReadLn();
    if (EndsSection(line)) {
      sectionStart = true;
    } else if (sectionStart) {
      if (ScriptInt(ScriptField(line, 1)) == 0 || Selected(ScriptField(line, 1))) {
        SetViewText(dialog_.SectionText, ScriptField(line, 2));
        sectionStart = false;
        if (dialog_.SectionText) dialog_.SectionText->DrawView();
      } else {
        // A skipped section ends only at an empty line.
        while (!script_->Eof() && !script_->ReadLn().empty()) {
        }
      }
    } else if (!RunCommand(line)) {
      return cmCancel;
    }
  }
  // A read error ends the text early: the installation would be incomplete.
  if (script_->IoResult() != dos::deOk) {
    ScriptError(ReadError);
    return cmCancel;
  }
  ReadmePath = root_ ? *root_ + curDir_ + "readme.exe" : std::string();
  script_.reset();
  return cmOK;
}

bool InstallScript::RunCommand(const std::string& line) {
  if (StartsWith(line, "DIR ")) {
    curDir_ = line.substr(4);
    curDirSet_ = true;
  } else if (StartsWith(line, "TYPE ")) {
    root_ = line.substr(5, 3) == "LIB" ? &dialog_.DestPath : &dialog_.BaseDir;
  } else if (StartsWith(line, "ARC ")) {
    arcName_ = line.substr(4, MaxArcName);
    arcNameSet_ = true;
  } else if (StartsWith(line, "EXT VENDINFO.DIZ")) {
    ShowFile("VENDINFO.DIZ");
    CopyVendorInfo(BoxOwner(dialog_), dialog_.DestPath);
  } else {
    return Extract(line);
  }
  return true;
}

void InstallScript::ShowFile(std::string_view name) {
  SetViewText(dialog_.FileText, name);
  if (fileCount_ < std::numeric_limits<std::int32_t>::max()) ++fileCount_;
  Message(dialog_.Gauge, evProgress, cmProgress, &fileCount_);
  if (dialog_.FileText) dialog_.FileText->DrawView();
  // The name stays on the screen while the archiver runs.
  dialog_.ShowNow();
}

bool InstallScript::Extract(const std::string& name) {
  // A file named before the script said where it goes and where from: nothing sensible can
  // be extracted.
  if (!root_ || !curDirSet_ || !arcNameSet_) {
    ScriptError(ReadError);
    return false;
  }
  ShowFile(name);
  const std::string dir = *root_ + curDir_;
  const int code = dialog_.RunArchiver("e /s1 /n2 /m1 " + arcName_ + " " + dir + " " + name);
  if (code == dos::deNotEnoughMemory) {
    ScriptError(NoMemory);
    return false;
  }
  if (code != dos::deOk) ReportDosError(code);
  dos::SearchRec found;
  if (dos::FindFirst(dir + name, 0, found) != dos::deOk) {
    if (Program* program = GetProgram()) program->Redraw();
    ScriptError(NoOutput);
    return false;
  }
  return true;
}

void InstallScript::ReportDosError(int code) {
  // The message goes to the text screen: the full screen is left while it waits.
  Driver* driver = GetDriver();
  if (driver) driver->Suspend();
  (void)dos::WriteStdout("Dos error #" + std::to_string(code) + "\r\n");
  std::string answer;
  (void)dos::ReadStdinLine(answer);
  if (driver) driver->Resume();
  if (Program* program = GetProgram()) {
    program->Invalidate();
    program->Redraw();
  }
}
