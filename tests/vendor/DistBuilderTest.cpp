// Making a distribution: a sound product folder gives every file of the distribution, the
// same bytes each time; each kind of bad input fails with a message naming the file and the
// description line, and leaves neither a half-made distribution nor its temporary folder.
#include "vendor/DistBuilder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "vendor/DistDescription.h"
#include "vendor/InstallerResources.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const std::string& path) {
  // A file that cannot be opened reads as an empty string, so a missing file shows up as a
  // difference from the expected text, not as an error of its own.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& data) {
  // Makes the folders on the way. An existing file is emptied and rewritten in place, so it stays
  // the same file to the system; a test that needs a different file under the same name has to
  // rename one over it.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

std::string Noise(std::size_t size) {
  // The fixed seed gives the same bytes in each run, and random bytes hardly shrink when packed,
  // so the archive stays about as large as its input.
  std::mt19937 rng(1);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// The names in Dir, sorted.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a missing folder gives an empty list instead of an exception. The sort
  // goes by byte value, so capitals come before small letters: INSTTP6.LZH stands before
  // install.inf.
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A product folder and its description "w.dist" in a scratch folder; "out" is the target.
class DistBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velomar-vendor-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    // mkdtemp has written the real name into pattern, and the folder it makes admits only its
    // owner. The mode is widened next because AnUnreadableFileFails may run the tool as another
    // user, who has to get in here.
    root_ = pattern;
    ::chmod(root_.c_str(), 0777);
    Put(Path("product/README.TXT"), "Read me.\r\n");
    std::string source;
    for (int i = 0; i < 200; ++i) source += "procedure Step" + std::to_string(i) + ";\r\n";
    Put(Path("product/src/A.PAS"), source);
    WriteDescription("");
    // The name that starts the error messages, as in "w.dist:12:", in place of the full path in
    // the scratch folder.
    request_.DescriptionName = "w.dist";
    request_.ProductDir = Path("product");
    request_.OutputDir = Path("out");
    request_.Installer = VELOMAR_INSTALL_PROGRAM;
    request_.Archiver = VELOMAR_INSTALL_PROGRAM;  // any program will do as lha.exe here
    // The resource types have to be known before a build writes the installer's texts. SetUp runs
    // for each test, so within one process the call is repeated and must still succeed.
    ASSERT_TRUE(vendor::RegisterResourceTypes());
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  // The description, with Extra lines after line 12 (the first file of [tp6]).
  void WriteDescription(const std::string& extra) {
    Put(Path("w.dist"),
        "product = WIDGET 2.0\n"
        "title = Widget v2.0 Installation\n"
        "notice = Copyright (c) 2026 Widget Works\n"
        "welcome-title = Installing the Widget\n"
        "welcome = Welcome to the Widget.\n"
        "space = You will need 1 MB.\n"
        "vendinfo = WIDGET 2.0 - widgets for all\n"
        "[tp6]\n"
        "title = Widget for Turbo Pascal 6.0\n"
        "root = library\n"
        "dir = \\TP6\\\n"
        "file = src/A.PAS\n" +
            extra +
            "[base]\n"
            "title = Widget documentation\n"
            "root = library\n"
            "dir = \\\n"
            "file = README.TXT\n");
  }

  bool Build(std::string& error) {
    // Reading and building both report through error and a false result, so a test tells them
    // apart only by the message.
    auto d = vendor::DistDescription::Read(Path("w.dist"), "w.dist", error);
    if (!d) return false;
    return vendor::BuildDistribution(*d, request_, error);
  }

  // Nothing but the product, the description and (when Kept) the old distribution is left.
  void ExpectNothingLeft(bool kept = false) {
    std::vector<std::string> want = {"product", "w.dist"};
    // "out" sorts before "product", so putting it in front keeps the list in the order Names
    // gives. A temporary folder left beside the target would show up as one name too many.
    if (kept) want.insert(want.begin(), "out");
    EXPECT_EQ(Names(root_), want);
  }

  std::string root_;
  vendor::DistRequest request_;
};

TEST_F(DistBuild, MakesEveryFileOfTheDistribution) {
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
  EXPECT_EQ(Names(Path("out")),
            (std::vector<std::string>{"INSTALL.EXE", "INSTALL.LZH", "INSTTP6.LZH", "install.inf",
                                      "lha.exe", "vendinfo.diz"}));
  // The script ends its lines with CR LF and lists files by bare name, without the src/ folder.
  // The [base] section becomes number 0 with INSTALL.LZH, while [tp6] becomes number 1 with an
  // archive named after it. The EXT line for VENDINFO.DIZ is added at the end of the base section,
  // although the description lists no such file.
  EXPECT_EQ(Slurp(Path("out/install.inf")),
            "{ Installation script of WIDGET 2.0, made by velomar-dist.\r\n"
            "WIDGET 2.0,2\r\n"
            "1,1\r\n"
            "\r\n"
            "1,Widget for Turbo Pascal 6.0\r\n"
            "TYPE LIBRARY\r\n"
            "DIR \\TP6\\\r\n"
            "ARC INSTTP6.LZH\r\n"
            "A.PAS\r\n"
            "\r\n"
            "0,Widget documentation\r\n"
            "TYPE LIBRARY\r\n"
            "DIR \\\r\n"
            "ARC INSTALL.LZH\r\n"
            "README.TXT\r\n"
            "EXT VENDINFO.DIZ\r\n");
  EXPECT_EQ(Slurp(Path("out/vendinfo.diz")), "WIDGET 2.0 - widgets for all\r\n");
  struct stat st;
  ASSERT_EQ(::stat(Path("out/INSTALL.EXE").c_str(), &st), 0);
  // The mask drops the file type bits. The permissions must be exactly 0755, so the installer can
  // be run by all and written only by its owner.
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // The installer file is the program with the resource data behind it.
  const std::string exe = Slurp(Path("out/INSTALL.EXE"));
  const std::string program = Slurp(VELOMAR_INSTALL_PROGRAM);
  // The program must come first and unchanged, with the resource signature right behind its last
  // byte. The welcome text can be searched for because it is stored as plain bytes.
  EXPECT_EQ(exe.substr(0, program.size()), program);
  EXPECT_EQ(exe.substr(program.size(), 4), "FBPR");
  EXPECT_NE(exe.find("Welcome to the Widget."), std::string::npos);
  // The archives hold the files under their DOS names.
  fs::create_directory(Path("x"));
  // The shell unpacks inside x, so the members land there, and the result is 0 only when both the
  // cd and the unpacking succeed. The member A.PAS comes out under the small-letter name a.pas.
  std::string command =
      "cd '" + Path("x") + "' && " VELOMAR_LHASA " -xq '" + Path("out/INSTTP6.LZH") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Slurp(Path("x/a.pas")), Slurp(Path("product/src/A.PAS")));
}

// The README program goes into INSTALL.LZH as README.EXE, the name the installer runs.
TEST_F(DistBuild, ShipsTheReadmeProgramInTheBaseArchive) {
  Put(Path("product/bin/readme.exe"), "a program");
  // The readme line has to stand above the first section, hence at the very top. Slurp reads the
  // old text before Put opens and empties the file, which is why the description can be rewritten
  // from itself.
  Put(Path("w.dist"), "readme = bin/readme.exe\n" + Slurp(Path("w.dist")));
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
  const std::string script = Slurp(Path("out/install.inf"));
  // The extra file raises the number on the product line from 2 to 3. README.EXE follows the files
  // the description lists and stands before the EXT line, in capitals although the source is named
  // in small letters.
  EXPECT_NE(script.find("WIDGET 2.0,3\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("README.TXT\r\nREADME.EXE\r\nEXT VENDINFO.DIZ\r\n"), std::string::npos)
      << script;
  fs::create_directory(Path("x"));
  std::string command =
      "cd '" + Path("x") + "' && " VELOMAR_LHASA " -xq '" + Path("out/INSTALL.LZH") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Slurp(Path("x/readme.exe")), "a program");

  Put(Path("product/bin/SHOW.EXE"), "a program");
  Put(Path("w.dist"), "readme = bin/SHOW.EXE\n" + Slurp(Path("w.dist")).substr(24));
  EXPECT_FALSE(Build(error));
  EXPECT_EQ(error,
            "w.dist:1: 'bin/SHOW.EXE' is the README program: the installer runs it as "
            "README.EXE");
}

TEST_F(DistBuild, SameInputAndStampGiveTheSameBytes) {
  request_.Stamp = 1735689600;
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
  // Moving the first result away makes the second build start without an old distribution and
  // keeps both for the comparison.
  fs::rename(Path("out"), Path("first"));
  // A newer file time changes nothing when the stamp is set.
  ::utimensat(AT_FDCWD, Path("product/src/A.PAS").c_str(), nullptr, 0);
  ASSERT_TRUE(Build(error)) << error;
  // The files are binary and large, so they are compared with == inside EXPECT_TRUE; a failure
  // then prints the file's name and not its contents.
  for (const std::string& name : Names(Path("out")))
    EXPECT_TRUE(Slurp(Path("out/" + name)) == Slurp(Path("first/" + name))) << name;
}

TEST_F(DistBuild, ReplacesADistributionAndKeepsItWhenAnotherBuildFails) {
  std::string error;
  ASSERT_TRUE(Build(error)) << error;
  const std::string script = Slurp(Path("out/install.inf"));
  // The extra line names a file that does not exist yet, so the second build fails while a
  // complete distribution is in place; that one must stay as it was. Once the file is written, the
  // same description builds and replaces it.
  WriteDescription("file = src/GONE.PAS\n");
  EXPECT_FALSE(Build(error));
  ExpectNothingLeft(true);
  EXPECT_EQ(Slurp(Path("out/install.inf")), script);
  Put(Path("product/src/GONE.PAS"), "here now\r\n");
  ASSERT_TRUE(Build(error)) << error;
  ExpectNothingLeft(true);
  EXPECT_NE(Slurp(Path("out/install.inf")).find("GONE.PAS"), std::string::npos);
}

TEST_F(DistBuild, LeavesAFolderThatIsNoDistributionAlone) {
  // An install.inf is what marks a folder as a distribution that may be replaced. This one has
  // only a user's file, so the build must refuse and leave it untouched.
  Put(Path("out/NOTES.TXT"), "mine");
  std::string error;
  EXPECT_FALSE(Build(error));
  EXPECT_EQ(error, Path("out") +
                       " is there and is not a distribution (it has no install.inf): not replaced");
  EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"NOTES.TXT"});
  ExpectNothingLeft(true);
}

struct BadInput {
  const char* Title;
  const char* File;  // named on line 13 of the description
  // Sets up the bad input; host is the path of File below the product folder. It does nothing
  // where the name alone is the trouble or the file is meant to be missing.
  std::function<void(const std::string& host)> Make;
  const char* Problem;
};

// GoogleTest finds this by its name and argument type and uses it to show a case; without it the
// struct would be printed as raw bytes.
void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.Title;
}

class DistBadInput : public DistBuild, public ::testing::WithParamInterface<BadInput> {};

TEST_P(DistBadInput, FailsNamingTheFileAndLine) {
  const BadInput& c = GetParam();
  WriteDescription(std::string("file = ") + c.File + "\n");
  // The description may name the file before it exists, as it is read only in Build. An ASSERT
  // that fails inside Make leaves just that function; the test goes on and is still marked as
  // failed.
  c.Make(Path("product/") + c.File);
  std::string error;
  EXPECT_FALSE(Build(error));
  // For "src/NONE.PAS" the whole message is "w.dist:13: 'src/NONE.PAS' is not in the product
  // folder". The comparison is exact, so a changed wording in the builder has to be changed in the
  // table too.
  EXPECT_EQ(error, std::string("w.dist:13: '") + c.File + "' " + c.Problem);
  ExpectNothingLeft();
}

std::string CaseName(const ::testing::TestParamInfo<BadInput>& info) {
  // GoogleTest accepts only letters, digits and underscores in a case name, so "two dots" becomes
  // "twodots". Names must also be unique, so two titles may not differ in spaces or punctuation
  // alone.
  std::string name;
  for (const char* p = info.param.Title; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p))) name.push_back(*p);
  return name;
}

void Text(const std::string& host) {
  Put(host, "x\r\n");
}

// The wrong names get ordinary contents from Text, so that nothing but the name can be refused.
// other/a.pas clashes with src/A.PAS because a member's DOS name is in capitals and has no folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistBadInput,
    ::testing::Values(
        BadInput{"not a DOS name", "src/LongName1.pas", Text, "is not named with a DOS 8.3 name"},
        BadInput{"two dots", "src/A.B.C", Text, "is not named with a DOS 8.3 name"},
        BadInput{"differs only in letter case", "src/B.PAS",
                 [](const std::string& host) {
                   Put(host, "x");
                   // The second file goes into the same folder under the small-letter name. The
                   // description never mentions it, so the builder has to look through the folder
                   // to find it. The case needs a file system that tells the two names apart.
                   Put(host.substr(0, host.rfind('/')) + "/b.pas", "y");
                 },
                 "differs only in letter case from 'b.pas' beside it"},
        BadInput{"same DOS name in one archive", "other/a.pas", Text,
                 "has the DOS name A.PAS of 'src/A.PAS' (line 12) in INSTTP6.LZH"},
        BadInput{"missing", "src/NONE.PAS", [](const std::string&) {},
                 "is not in the product folder"},
        BadInput{"symbolic link", "src/L.PAS",
                 [](const std::string& host) { ASSERT_EQ(::symlink("A.PAS", host.c_str()), 0); },
                 "is a symbolic link, not a file"},
        BadInput{"special file", "src/F.PAS",
                 [](const std::string& host) { ASSERT_EQ(::mkfifo(host.c_str(), 0644), 0); },
                 "is a special file, not an ordinary file"},
        BadInput{"folder", "src/D.PAS", [](const std::string& host) { fs::create_directory(host); },
                 "is a folder, not a file"},
        BadInput{"over the size limit", "src/BIG.DAT",
                 [](const std::string& host) {
                   Put(host, "");
                   // The size is 4294967296 bytes, one more than the largest allowed. Truncating
                   // upwards gives the file that length without writing its data, so the test
                   // needs neither the time nor the disk space.
                   ASSERT_EQ(::truncate(host.c_str(), off_t{1} << 32), 0);  // a hole
                 },
                 "is larger than an archive member can be (4 GiB less one byte)"},
        BadInput{"outside the product folder", "../w.dist", [](const std::string&) {},
                 "is not a path inside the product folder"}),
    CaseName);

TEST_F(DistBuild, AFileThatVanishesWhilePackingFails) {
  // The hook runs after the inputs have been checked, so the file is known to be good and
  // disappears only then. That is why the message says "vanished" and not "is not in the product
  // folder".
  request_.BeforePacking = [](const std::string& host) {
    if (host.find("A.PAS") != std::string::npos) ::unlink(host.c_str());
  };
  std::string error;
  EXPECT_FALSE(Build(error));
  EXPECT_EQ(error, "w.dist:12: 'src/A.PAS' vanished while the distribution was made");
  ExpectNothingLeft();
}

TEST_F(DistBuild, AFileReplacedWhilePackingFails) {
  request_.BeforePacking = [this](const std::string& host) {
    if (host.find("A.PAS") == std::string::npos) return;
    // The new file is written under another name and renamed over the old one, so the path now
    // leads to a different file. Writing to host itself would change the contents but keep the
    // same file.
    Put(Path("product/other"), "another file");
    ::rename(Path("product/other").c_str(), host.c_str());
  };
  std::string error;
  EXPECT_FALSE(Build(error));
  EXPECT_EQ(error, "w.dist:12: 'src/A.PAS' was replaced while the distribution was made");
  ExpectNothingLeft();
}

// Runs the tool in the scratch folder, with Prepare run in the child before it starts; its
// exit code and its messages. The tool and the installer it reads are run from copies in a
// folder of their own that any user may enter, since Prepare may give up the superuser's
// rights and the build tree may lie in a folder only its owner can enter.
std::pair<int, std::string> RunTool(const std::string& dir, const std::function<void()>& prepare) {
  char pattern[] = "/tmp/velomar-vendor-tools-XXXXXX";
  if (!::mkdtemp(pattern)) return {-1, ""};
  const std::string tools = pattern;
  const std::string tool = tools + "/velomar-dist";
  const std::string installer = tools + "/install";
  // Errors in copying are not reported here. If the tool's copy is missing, execl fails in the
  // child and the exit code is 127.
  std::error_code ignored;
  // mkdtemp lets only the owner in, so the folder is opened for reading and entering by other
  // users.
  fs::permissions(tools, fs::perms(0755), ignored);
  fs::copy_file(VELOMAR_DIST_TOOL, tool, ignored);
  fs::copy_file(VELOMAR_INSTALL_PROGRAM, installer, ignored);
  int out[2];
  if (::pipe(out) != 0) return {-1, ""};
  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 2);
    ::close(out[0]);
    // The codes 126 here, 127 for a failed start and 125 from a prepare step cannot be mistaken
    // for the tool's own failure code, 1.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    // Runs in the child alone, so limits and user changes never touch the test program; they stay
    // in force across execl.
    prepare();
    ::execl(tool.c_str(), tool.c_str(), "--installer", installer.c_str(), "--archiver",
            installer.c_str(), "w.dist", "product", "out", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  std::string text;
  char buf[512];
  // The parent has closed its own writing end, so read returns 0 once the child is gone. Reading
  // comes before waitpid because a child with more output than the pipe holds would otherwise
  // block while the parent waits for it.
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, n);
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::remove_all(tools, ignored);
  // A tool killed by a signal gives -1, the same as a failed set-up.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

TEST_F(DistBuild, AFullDiskFailsAndLeavesNothing) {
  // 300000 bytes that hardly shrink make an archive well over the limit of 100000 set below; the
  // usual source text would pack to far less and the build would succeed.
  Put(Path("product/src/A.PAS"), Noise(300000));
  // A file size limit makes the archive's writes fail the way a full disk does.
  auto [code, text] = RunTool(root_, [] {
    // By default this signal ends the process at the limit. When it is ignored the write fails
    // with "File too large", an error the tool can report, and an ignored signal stays ignored
    // across execl.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100000, 100000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  EXPECT_EQ(code, 1);
  // The message goes on with a path in the scratch folder, whose name differs in each run. So the
  // text is checked up to that path, and the archive's name and the system's reason are looked for
  // separately.
  EXPECT_EQ(text.substr(0, text.find(Path(""))),
            "velomar-dist: w.dist:12: 'src/A.PAS' cannot be packed into ");
  EXPECT_NE(text.find("/out/INSTTP6.LZH: File too large"), std::string::npos) << text;
  ExpectNothingLeft();
}

TEST_F(DistBuild, AnUnreadableFileFails) {
  ::chmod(Path("product/src/A.PAS").c_str(), 0);
  // Whoever may read anything reads the file as another user.
  auto [code, text] = RunTool(root_, [] {
    // The group is changed first, because a process that has given up the superuser's user id may
    // no longer change its group. If either step fails the child stops with 125 instead of reading
    // the file with full rights.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
  });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(text, "velomar-dist: w.dist:12: 'src/A.PAS' cannot be read: Permission denied\n");
  ExpectNothingLeft();
}

// The sample description gives the installer the very texts the installer's own tests read.
TEST(SampleDistribution, GivesTheInstallerTheSampleTexts) {
  std::string error;
  auto d = vendor::DistDescription::Read(VELOMAR_SAMPLE_DESCRIPTION, "pellion.dist", error);
  ASSERT_TRUE(d) << error;
  // This test does not use the DistBuild fixture, so it registers the resource types itself before
  // writing an installer.
  ASSERT_TRUE(vendor::RegisterResourceTypes());
  char pattern[] = "/tmp/velomar-sample-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const std::string exe = std::string(pattern) + "/INSTALL.EXE";
  ASSERT_TRUE(vendor::WriteInstaller(VELOMAR_INSTALL_PROGRAM, exe, d->Texts));
  // The prebuilt installer serves as the reference, and the new file must match it byte for byte,
  // so a change to either the sample texts or the resource format shows up here.
  EXPECT_TRUE(Slurp(exe) == Slurp(VELOMAR_INSTALL_EXE));
  // An installer file taken as the program gets its resource data replaced, not added to.
  const std::string again = std::string(pattern) + "/AGAIN.EXE";
  // The input already ends in resource data with the same texts. If that were kept and new data
  // added behind it, the result would be longer than the reference.
  ASSERT_TRUE(vendor::WriteInstaller(VELOMAR_INSTALL_EXE, again, d->Texts));
  EXPECT_TRUE(Slurp(again) == Slurp(VELOMAR_INSTALL_EXE));
  fs::remove_all(pattern);
}

}  // namespace
