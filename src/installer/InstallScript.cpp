#include "installer/InstallScript.h"

#include <limits>

#include "dos/Args.h"
#include "dos/DosError.h"
#include "dos/FindFile.h"
#include "dos/StdIo.h"
#include "installer/CopyVendorInfo.h"
#include "installer/ScriptField.h"
#include "terminal/Event.h"

namespace installer {

namespace {

constexpr std::string_view ScriptFile = "install.inf";
constexpr std::string_view ReadError = "Error reading installation script";
constexpr std::string_view NoMemory =
    "Not enough memory to proceed with installation.  Please free some memory and try again.";
constexpr std::string_view NoOutput = "Error creating output file.  Aborting installation.";
constexpr std::size_t MaxArcName = 11;

bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

bool EndsSection(const std::string& line) {
  return line.empty() || line[0] == '{';
}

ScriptResult Cancelled() {
  return {terminal::cmCancel, {}};
}

}  // namespace

InstallScript::InstallScript(const InstallJob& job, ScriptDisplay& display)
    : job_(job), display_(display) {}

InstallScript::~InstallScript() = default;

void InstallScript::ScriptError(std::string_view message) {
  script_.reset();
  display_.ShowError(message);
}

bool InstallScript::Selected(std::string_view mask) const {
  const auto bits = static_cast<std::uint16_t>(ScriptInt(mask));
  return (bits & job_.ComponentMask) != 0;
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
  display_.SetExpected(static_cast<std::int32_t>(total));
  return true;
}

ScriptResult InstallScript::Run() {
  script_ = dos::TextFile::Open(ScriptFile);
  if (!script_) {
    display_.ShowError(ReadError);
    return Cancelled();
  }
  // A script edited on the host may end its lines with LF alone.
  script_->EndLinesAtLf();
  if (!ReadCounts()) return Cancelled();

  fileCount_ = 0;
  bool sectionStart = true;
  while (!script_->Eof()) {
    if (display_.Poll(false)) {
      script_.reset();
      return Cancelled();
    }
    const std::string line = script_->ReadLn();
    if (EndsSection(line)) {
      sectionStart = true;
    } else if (sectionStart) {
      if (ScriptInt(ScriptField(line, 1)) == 0 || Selected(ScriptField(line, 1))) {
        display_.ShowSection(ScriptField(line, 2));
        sectionStart = false;
      } else {
        // A skipped section ends only at an empty line.
        while (!script_->Eof() && !script_->ReadLn().empty()) {
        }
      }
    } else if (!RunCommand(line)) {
      return Cancelled();
    }
  }
  // A read error ends the text early: the installation would be incomplete.
  if (script_->IoResult() != dos::deOk) {
    ScriptError(ReadError);
    return Cancelled();
  }
  script_.reset();
  // What the user typed while the last line ran is answered before the run counts as done:
  // a cancel there is asked like any other.
  if (display_.Poll(true)) return Cancelled();
  return {terminal::cmOK, root_ ? *root_ + curDir_ + "readme.exe" : std::string()};
}

bool InstallScript::RunCommand(const std::string& line) {
  if (StartsWith(line, "DIR ")) {
    curDir_ = line.substr(4);
    curDirSet_ = true;
  } else if (StartsWith(line, "TYPE ")) {
    root_ = line.substr(5, 3) == "LIB" ? &job_.DestPath : &job_.BaseDir;
  } else if (StartsWith(line, "ARC ")) {
    arcName_ = line.substr(4, MaxArcName);
    arcNameSet_ = true;
  } else if (StartsWith(line, "EXT VENDINFO.DIZ")) {
    ShowFile("VENDINFO.DIZ");
    if (auto failure = CopyVendorInfo(job_.DestPath))
      display_.ShowError(*failure + "  Skipping file.");
  } else {
    return Extract(line);
  }
  return true;
}

void InstallScript::ShowFile(std::string_view name) {
  if (fileCount_ < std::numeric_limits<std::int32_t>::max()) ++fileCount_;
  display_.ShowFile(name, fileCount_);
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
  // A directory or name with blanks stays one argument of the archiver.
  const int code = job_.RunArchiver
                       ? job_.RunArchiver("e /s1 /n2 /m1 " + dos::QuoteArgument(arcName_) + " " +
                                          dos::QuoteArgument(dir) + " " + dos::QuoteArgument(name))
                       : dos::deFileNotFound;
  if (code == ArchiverFailed) {
    ScriptError(NoOutput);
    return false;
  }
  if (code == dos::deNotEnoughMemory) {
    ScriptError(NoMemory);
    return false;
  }
  if (code != dos::deOk) ReportDosError(code);
  dos::SearchRec found;
  if (dos::FindFirst(dir + name, 0, found) != dos::deOk) {
    ScriptError(NoOutput);
    return false;
  }
  return true;
}

void InstallScript::ReportDosError(int code) {
  // The message goes to the text screen: the full screen is left while it waits.
  display_.LeaveScreen();
  (void)dos::WriteStdout("Dos error #" + std::to_string(code) + "\r\n");
  std::string answer;
  (void)dos::ReadStdinLine(answer);
  display_.EnterScreen();
}

}  // namespace installer
