// Feeds any bytes to the installer as its installation script and runs it in the progress
// dialog on the headless driver, with a fake archiver that makes the files it is asked for.
// Every run must end (OK or cancel) with the script closed; nothing may crash or leak. Error
// boxes are answered with OK, the cancel question with Yes.
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dos/Args.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "installer/ProgressDialog.h"
#include "terminal/HeadlessDriver.h"
#include "tv/Program.h"

using namespace installer;

namespace {

// Answers every box that comes to the top: Yes to a question, OK to anything else.
class Answering : public tv::Program {
 public:
  void GetEvent(tv::Event& event) override {
    tv::Program::GetEvent(event);
    auto* box = dynamic_cast<tv::Dialog*>(TopView());
    if (!box || dynamic_cast<ProgressDialog*>(box) || box == answered) return;
    answered = box;
    event = tv::MakeEvent(tv::evCommand, box->title == "Confirm" ? tv::cmYes : tv::cmOK);
  }
  tv::View* answered = nullptr;
};

// A directory that is the current directory and drive C:, made once per process.
struct Scratch {
  std::string path;
  Scratch() {
    char pattern[] = "/tmp/fuzz_script-XXXXXX";
    path = ::mkdtemp(pattern);
    std::filesystem::create_directories(path + "/C");
    ::setenv("VELOMAR_DRIVE_C", (path + "/C").c_str(), 1);
    dos::ReloadDriveMap();
    (void)dos::ChDir(path);
    std::ofstream(path + "/vendinfo.diz") << "vendor";
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Names the fake archiver makes: plain ones only, so the run cannot write anywhere else.
bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 12) return false;
  for (char c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
  }
  return name != "." && name != "..";
}

int FakeArchiver(std::string_view tail) {
  const std::vector<std::string> args = dos::SplitQuotedTail(tail);
  if (args.size() != 7 || !PlainName(args[6])) return 0;
  const std::string dir = dos::HostPath(args[5]);
  const std::string root = dos::HostPath("C:\\");
  // The directory may be anything below the drive: only one level made, below the root.
  if (dir.rfind(root, 0) != 0) return 0;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::ofstream(dir + "/" + args[6]) << "x";
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Scratch scratch;
  {
    std::ofstream script(scratch.path + "/install.inf", std::ios::binary);
    script.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto d = std::make_unique<tv::HeadlessDriver>(80, 25);
  tv::HeadlessDriver* driver = d.get();
  driver->onScriptEnd = [] { __builtin_trap(); };
  tv::SetDriver(std::move(d));
  {
    auto app = tv::Program::Create<Answering>();
    if (!app) __builtin_trap();
    // One poll a line, and a few for the boxes.
    for (std::size_t i = 0; i < size + 8; ++i)
      driver->PushEvent(tv::MakeEvent(tv::evBroadcast, 0xFFF0));
    auto dialog = NewProgressDialog();
    dialog->Job.BaseDir = "C:\\B";
    dialog->Job.DestPath = "C:\\D";
    dialog->Job.ComponentMask = static_cast<std::uint16_t>(size & 0x3F);
    dialog->Job.RunArchiver = FakeArchiver;
    const std::uint16_t result = app->GetDesktop()->ExecView(dialog);
    if (result != tv::cmOK && result != tv::cmCancel) __builtin_trap();
  }
  tv::SetDriver(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(scratch.path + "/C", ignored);
  std::filesystem::create_directories(scratch.path + "/C", ignored);
  return 0;
}
