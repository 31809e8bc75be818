// Names crossing between code page 437 and the host: the conversion itself, and the services
// that carry names both ways (paths, directory search, directories, child programs).
#include "dos/HostNames.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "TempDir.h"
#include "dos/Directory.h"
#include "dos/DosError.h"
#include "dos/Drives.h"
#include "dos/Exec.h"
#include "dos/FindFile.h"
#include "dos/Path.h"

namespace {

// Sets a coding for one test and gives the one before back afterwards.
class CodingFor {
 public:
  explicit CodingFor(dos::NameCoding coding) : before_(dos::HostNameCoding()) {
    dos::SetHostNameCoding(coding);
  }
  ~CodingFor() { dos::SetHostNameCoding(before_); }
  CodingFor(const CodingFor&) = delete;
  CodingFor& operator=(const CodingFor&) = delete;

 private:
  dos::NameCoding before_;
};

constexpr auto Utf8 = dos::NameCoding::Utf8;
constexpr auto Ascii = dos::NameCoding::Ascii;

TEST(HostNames, CrossAsCharactersOnAUtf8HostAndAsAsciiElsewhere) {
  struct Case {
    dos::NameCoding coding;
    std::string dos;   // code page 437
    std::string host;  // the host's form
    bool carried;      // both ways
  };
  const Case cases[] = {
      {Utf8, "C:\\ZORVATH\\GUIDE.BK", "C:\\ZORVATH\\GUIDE.BK", true},
      {Utf8,
       "\x9A"
       "BER",
       "\xC3\x9C"
       "BER",
       true},                                                // Ü
      {Utf8, "\x81mlaut.BK", "\xC3\xBCmlaut.BK", true},      // ü
      {Utf8, "\xE1\xFF", "\xC3\x9F\xC2\xA0", true},          // ß and the no-break space
      {Utf8, "\x01\x7F", "\xE2\x98\xBA\xE2\x8C\x82", true},  // the glyphs of control bytes
      {Ascii, "C:\\ZORVATH", "C:\\ZORVATH", true},
  };
  for (const Case& c : cases) {
    CodingFor coding(c.coding);
    std::string host, back;
    EXPECT_EQ(dos::ToHostName(c.dos, host), c.carried) << c.host;
    EXPECT_EQ(host, c.host);
    EXPECT_EQ(dos::FromHostName(c.host, back), c.carried) << c.host;
    EXPECT_EQ(back, c.dos);
  }

  // What cannot be carried, either way.
  struct Refused {
    dos::NameCoding coding;
    std::string text;
    bool toHost;  // DOS text to the host, else a host name to DOS
  };
  const Refused refused[] = {
      {Ascii,
       "\x9A"
       "BER",
       true},
      {Ascii,
       "\xC3\x9C"
       "BER",
       false},
      {Utf8, "\xE6\x97\xA5.BK", false},  // a character without a glyph
      {Utf8,
       "\x9A"
       "BER",
       false},                    // not UTF-8
      {Utf8, "\xC0\xAF", false},  // an overlong '/'
      {Utf8, "a\tb", false},      // a control character
      {Ascii, "a\x01", true},
  };
  for (const Refused& r : refused) {
    CodingFor coding(r.coding);
    std::string out;
    EXPECT_FALSE(r.toHost ? dos::ToHostName(r.text, out) : dos::FromHostName(r.text, out))
        << r.text;
  }
  CodingFor coding(Utf8);
  EXPECT_EQ(dos::ShownHostName("\xE6\x97\xA5-\xC3\xBC"), "?-\x81");
}

class HostNamesOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir(
        "\xC3\x9C"
        "BER");                          // ÜBER
    dir.Write("\xC3\xBCmlaut.BK", "x");  // ümlaut.BK
    dir.Write("\xE6\x97\xA5.BK", "x");   // a name code page 437 cannot hold
    dir.Write("\xFF.BK", "x");           // a name that is not UTF-8
    ASSERT_TRUE(dos::SetDriveRoot('C', dir.Path()));
    ASSERT_EQ(dos::ChDir(dir.Path()), dos::deOk);
    ASSERT_EQ(dos::SetCurrentDrive('C'), dos::deOk);
  }
  CodingFor coding{Utf8};
  dostest::TempDir dir;
};

TEST_F(HostNamesOnDisk, ASearchListsTheNamesInCodePage437) {
  std::vector<std::string> names;
  dos::SearchRec rec;
  for (int r = dos::FindFirst("C:\\*.*", dos::faDirectory, rec); r == dos::deOk;
       r = dos::FindNext(rec))
    names.push_back(rec.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"\x81mlaut.BK",
                                             "\x9A"
                                             "BER"}));
  ASSERT_EQ(dos::FindFirst("C:\\\x81MLAUT.*", 0, rec), dos::deOk);
  EXPECT_EQ(rec.Name, "\x81mlaut.BK");
}

TEST_F(HostNamesOnDisk, PathsNameTheHostsNames) {
  EXPECT_EQ(dos::HostPath("C:\\\x9A"
                          "BER"),
            dir.Path("\xC3\x9C"
                     "BER"));
  EXPECT_EQ(dos::HostPath("c:\\\x81MLAUT.bk"), dir.Path("\xC3\xBCmlaut.BK"));
  ASSERT_EQ(dos::MkDir("C:\\\x9A"
                       "BER\\PELLION"),
            dos::deOk);
  struct stat st;
  EXPECT_EQ(::stat(dir.Path("\xC3\x9C"
                            "BER/PELLION")
                       .c_str(),
                   &st),
            0);
  ASSERT_EQ(dos::ChDir("C:\\\x9A"
                       "BER\\PELLION"),
            dos::deOk);
  EXPECT_EQ(dos::GetDir(0),
            "C:\\\x9A"
            "BER\\PELLION");
  EXPECT_EQ(dos::FExpand("..\\\x81.TXT"),
            "C:\\\x9A"
            "BER\\\x81.TXT");
  EXPECT_EQ(dos::DosPathOf(dir.Path("\xC3\x9C"
                                    "BER")),
            "C:\\\x9A"
            "BER");

  // Where the host cannot take the name, the path names nothing and nothing is made.
  CodingFor ascii(Ascii);
  EXPECT_EQ(dos::HostPath("C:\\\x9A"
                          "BER"),
            "");
  EXPECT_NE(dos::MkDir("C:\\\x9A"
                       "NEU"),
            dos::deOk);
  EXPECT_FALSE(
      dos::Exists("C:\\\x9A"
                  "BER"));
}

TEST_F(HostNamesOnDisk, AChildGetsItsArgumentsInTheHostsCoding) {
  dir.Write("args.sh", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/args.out\"\n");
  ::chmod(dir.Path("args.sh").c_str(), 0755);
  ASSERT_EQ(dos::Exec("C:\\ARGS.SH",
                      "C:\\\x9A"
                      "BER"),
            dos::deOk);
  EXPECT_EQ(dir.Read("args.out"),
            "C:\\\xC3\x9C"
            "BER");
  CodingFor ascii(Ascii);
  EXPECT_EQ(dos::Exec("C:\\ARGS.SH",
                      "C:\\\x9A"
                      "BER"),
            dos::deFileNotFound);
}

}  // namespace
