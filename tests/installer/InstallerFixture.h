#pragma once
// The installer's script run on the headless driver: a program, a scratch directory that is
// the current directory (the distribution side) and a drive C: of its own (the target side),
// the progress dialog, and the message boxes the run shows, answered from a list.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../dos/TempDir.h"
#include "../terminal/StartHeadless.h"
#include "dos/Args.h"
#include "dos/Directory.h"
#include "dos/Drives.h"
#include "dos/Path.h"
#include "installer/HintStatusLine.h"
#include "installer/ProgressDialog.h"
#include "tv/Dialog.h"
#include "tv/Program.h"
#include "tv/StaticText.h"

using namespace installer;

namespace installertest {

// The sample distribution the build assembled and the folder its archives were made from;
// empty in a build without it.
#if defined(VELOMAR_DIST_DIR) && defined(VELOMAR_DIST_STAGE)
inline const std::string distDir = VELOMAR_DIST_DIR;
inline const std::string stageDir = VELOMAR_DIST_STAGE;
#else
inline const std::string distDir;
inline const std::string stageDir;
#endif

// A directory under /tmp, removed with everything in it afterwards.
using Scratch = dostest::TempDir;

// Lines joined as a DOS text.
inline std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A message box the run showed: its title and its text.
struct Box {
  std::string title;
  std::string text;
  tv::Rect bounds;
};

// A program that answers every message box coming to the top with the next command of
// Answers (cmOK when the list is empty) and writes the box down in Boxes.
template <class Base>
class Answering : public Base {
 public:
  void GetEvent(tv::Event& event) override {
    Base::GetEvent(event);
    auto* box = dynamic_cast<tv::Dialog*>(this->TopView());
    if (!box || dynamic_cast<ProgressDialog*>(box) || box == answered) return;
    answered = box;
    Box seen{box->title, "", box->GetBounds()};
    for (tv::View* v : box->Subviews()) {
      if (auto* text = dynamic_cast<tv::StaticText*>(v)) seen.text = text->text;
    }
    boxes.push_back(seen);
    std::uint16_t answer = tv::cmOK;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    event = tv::MakeEvent(tv::evCommand, answer);
  }

  std::deque<std::uint16_t> answers;
  std::vector<Box> boxes;
  tv::View* answered = nullptr;
};
// A program with the installer's status line, which turns the close key into the close
// command.
class StatusProgram : public tv::Program {
 protected:
  std::unique_ptr<tv::View> InitStatusLine(tv::Rect r) override { return HintStatusLine::Make(r); }
};
using AnsweringProgram = Answering<StatusProgram>;

// Where a fake archiver put its files: the host path of DOS directory Dir.
inline std::string HostDir(const std::string& dir) {
  return dos::HostPath(dir);
}

// Standard input and output of the process swapped for a pipe with Input in it and a file,
// for as long as the object lives; Output() gives what was written.
class StdioCapture {
 public:
  explicit StdioCapture(std::string_view input) {
    saved_[0] = ::dup(0);
    saved_[1] = ::dup(1);
    int in[2];
    if (::pipe(in) == 0) {
      [[maybe_unused]] ssize_t n = ::write(in[1], input.data(), input.size());
      ::close(in[1]);
      ::dup2(in[0], 0);
      ::close(in[0]);
    }
    FILE* f = std::tmpfile();
    out_ = ::dup(::fileno(f));
    std::fclose(f);
    ::dup2(out_, 1);
  }
  ~StdioCapture() {
    Restore();
    if (out_ >= 0) ::close(out_);
  }
  StdioCapture(const StdioCapture&) = delete;
  StdioCapture& operator=(const StdioCapture&) = delete;

  std::string Output() {
    Restore();
    std::string text;
    ::lseek(out_, 0, SEEK_SET);
    char buf[256];
    for (ssize_t n; (n = ::read(out_, buf, sizeof buf)) > 0;) text.append(buf, n);
    return text;
  }

 private:
  void Restore() {
    for (int fd = 0; fd < 2; ++fd) {
      if (saved_[fd] < 0) continue;
      ::dup2(saved_[fd], fd);
      ::close(saved_[fd]);
      saved_[fd] = -1;
    }
  }
  int saved_[2] = {-1, -1};
  int out_ = -1;
};

class ScriptRun : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::filesystem::current_path();
    ASSERT_EQ(dos::ChDir(dist.Path()), 0);
    // Through the environment, so that the archiver, a child program, maps C: the same way.
    ::setenv("VELOMAR_DRIVE_C", target.Path().c_str(), 1);
    dos::ReloadDriveMap();
    driver = testsupport::StartHeadless();
    app = tv::Program::Create<AnsweringProgram>();
    ASSERT_NE(app, nullptr);
    NewDialog();
  }
  // A new progress dialog for the directories of the target drive.
  void NewDialog(std::uint16_t componentMask = 0x3F) {
    dialog = NewProgressDialog();
    dialog->Job.BaseDir = "C:\\ZORVATH";
    dialog->Job.DestPath = "C:\\ZORVATH\\PELLION";
    dialog->Job.ComponentMask = componentMask;
    dialog->LeaveScreenHook = [this] { driver->Suspend(); };
    dialog->EnterScreenHook = [this] { driver->Resume(); };
  }
  void TearDown() override {
    dialog.reset();
    app.reset();
    tv::SetDriver(nullptr);
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
    ::unsetenv("VELOMAR_DRIVE_C");
    dos::ReloadDriveMap();
  }

  // A fake archiver in place of lha.exe: it writes down each command tail and makes the file
  // it names (an empty one, or Content), unless Fail is set.
  void UseFakeArchiver() {
    // The run holds the dialog itself, so the fake keeps its own pointer to it.
    ProgressDialog* d = dialog.get();
    dialog->Job.RunArchiver = [this, d](std::string_view tail) {
      tails.emplace_back(tail);
      sections.push_back(d->SectionText->text);
      if (archiverCode != 0) return archiverCode;
      if (fail) return 0;
      const std::vector<std::string> args = dos::SplitQuotedTail(tail);
      if (args.size() != 7) return 0;
      const std::string dir = HostDir(args[5]);
      std::filesystem::create_directories(dir);
      std::ofstream(dir + "/" + args[6]) << "extracted";
      return 0;
    };
  }

  // Runs the dialog modally on the desktop, as the installer does.
  std::uint16_t Run() {
    // Enough input for the polls between the lines; a key pushed before is met first.
    for (int i = 0; i < 500; ++i) driver->PushEvent(tv::MakeEvent(tv::evBroadcast, 0xFFF0));
    const std::uint16_t result = app->GetDesktop()->ExecView(dialog);
    // What the run did not use goes, so that the next run starts with its own input.
    tv::Event unused;
    while (driver->Pending() > 0) driver->GetEvent(unused, 0);
    app->answered = nullptr;
    return result;
  }

  // Run with Input on standard input; Output receives what the run wrote on standard output.
  std::uint16_t RunWithStdio(std::string_view input, std::string& output) {
    StdioCapture stdio(input);
    const std::uint16_t result = Run();
    output = stdio.Output();
    return result;
  }

  // The host path of a DOS path on the target drive.
  std::string OnTarget(std::string_view dosPath) const { return dos::HostPath(dosPath); }

  Scratch dist;    // the current directory: install.inf, vendinfo.diz, lha.exe
  Scratch target;  // drive C:
  tv::HeadlessDriver* driver = nullptr;
  std::unique_ptr<AnsweringProgram> app;
  std::unique_ptr<ProgressDialog> dialog;
  std::vector<std::string> tails;
  std::vector<std::string> sections;  // the section title at each extraction
  bool fail = false;
  int archiverCode = 0;

 private:
  std::filesystem::path saved_;
};

// The number of open file descriptors of the process.
inline int OpenFiles() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace installertest
