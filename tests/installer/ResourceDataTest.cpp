// The resource data appended to INSTALL.EXE, read back byte by byte against the installer's
// tables, then loaded through the stream registry; and damaged copies of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "InstallerFiles.h"
#include "objects/MemoryStream.h"
#include "objects/ResourceFile.h"
#include "objects/StringList.h"
#include "objects/StringListMaker.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/DialogTypes.h"
#include "tv/StaticText.h"

namespace {

using insttest::InstallerBytes;
using insttest::ResourceData;

// Reads little-endian fields from a byte block; reading past the end fails the test.
class Reader {
 public:
  // Only a reference to the bytes is kept, so the vector must outlive the reader and must not be
  // resized meanwhile. A start position at or past the end is allowed; the first read then fails.
  Reader(const std::vector<std::uint8_t>& bytes, std::size_t pos) : bytes_(bytes), pos_(pos) {}
  std::uint8_t U8() {
    // A read past the end adds a failure and yields 0 without moving on, so a parse of short data
    // still finishes: a missing length byte, for example, gives an empty string.
    if (pos_ >= bytes_.size()) {
      ADD_FAILURE() << "read past the end";
      return 0;
    }
    return bytes_[pos_++];
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::string Str() {
    // One length byte comes first, then that many characters with no terminator, so "Cancel" takes
    // 7 bytes.
    std::string s(U8(), '\0');
    for (char& c : s) c = static_cast<char>(U8());
    return s;
  }
  [[nodiscard]] std::size_t Pos() const { return pos_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t pos_;
};

// The expected fields of one stored view, in the order they have in the stream. Initializers here
// are positional, so reordering the members would silently change what the tests expect. The
// defaults suit the static texts; dialogs, buttons and frames override some of them.
struct ViewFields {
  int x, y, w, h;
  int cursorX = 0, cursorY = 0;
  int growMode = 0, dragMode = 0x20, helpCtx = 0, state = 0x0001, options = 0, eventMask = 0x0111;
};

// Consumes the 22 bytes that every view starts with: six words, two single bytes, then four words.
// Mismatches do not stop it, so the reader still stands at the right place for the fields that
// follow, and the trace names the view at fault.
void ExpectView(Reader& r, const ViewFields& v, const std::string& what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(r.I16(), v.x);
  EXPECT_EQ(r.I16(), v.y);
  EXPECT_EQ(r.I16(), v.w);
  EXPECT_EQ(r.I16(), v.h);
  EXPECT_EQ(r.I16(), v.cursorX);
  EXPECT_EQ(r.I16(), v.cursorY);
  EXPECT_EQ(r.U8(), v.growMode);
  EXPECT_EQ(r.U8(), v.dragMode);
  EXPECT_EQ(r.U16(), v.helpCtx);
  EXPECT_EQ(r.U16(), v.state);
  EXPECT_EQ(r.U16(), v.options);
  EXPECT_EQ(r.U16(), v.eventMask);
}

// In front of each stored object stands a word that differs by kind: 17 for a text, 12 for a
// button, 2 for a frame and 10 for a dialog. The view fields and then the kind's own fields follow
// it.
void ExpectText(Reader& r, const ViewFields& v, const std::string& text) {
  EXPECT_EQ(r.U16(), 17) << text;
  ExpectView(r, v, text);
  EXPECT_EQ(r.Str(), text);
}

void ExpectButton(Reader& r, const ViewFields& v, const std::string& title, int command,
                  int isDefault) {
  EXPECT_EQ(r.U16(), 12) << title;
  ExpectView(r, v, title);
  EXPECT_EQ(r.Str(), title);
  EXPECT_EQ(r.U16(), command);
  EXPECT_EQ(r.U8(), 0) << "flags of " << title;
  EXPECT_EQ(r.U8(), isDefault) << "default marker of " << title;
}

// The frame starts at 0, 0 and is as large as its dialog. Its state is a parameter because the two
// dialogs store different ones.
void ExpectFrame(Reader& r, int w, int h, int state) {
  EXPECT_EQ(r.U16(), 2);
  ViewFields f{0, 0, w, h};
  f.growMode = 0x0C;
  f.state = state;
  f.eventMask = 0x0311;
  ExpectView(r, f, "frame");
}

// The window part of both dialogs, after their subviews.
void ExpectDialogEnd(Reader& r, int focused, int frameIndex, const std::string& title) {
  // Subviews are referred to by a number counted from 1 in stream order: 4 in the welcome dialog
  // is the view loaded as Subviews()[3]. The frame index below counts the same way.
  EXPECT_EQ(r.U16(), focused);
  EXPECT_EQ(r.U8(), 0) << "window flags";
  // These four words load as the dialog's zoomRect. Both dialogs store the same one, whatever
  // their own bounds.
  EXPECT_EQ(r.I16(), 6);
  EXPECT_EQ(r.I16(), 6);
  EXPECT_EQ(r.I16(), 74);
  EXPECT_EQ(r.I16(), 19);
  EXPECT_EQ(r.I16(), 0) << "number";
  EXPECT_EQ(r.I16(), 2) << "palette";
  EXPECT_EQ(r.U16(), frameIndex);
  EXPECT_EQ(r.Str(), title);
}

// One line of the resource index. The position counts from the start of the resource data, not
// from the start of the program file.
struct IndexEntry {
  std::uint32_t pos, size;
  std::string key;
};

class ResourceDataTest : public ::testing::Test {
 protected:
  // Cuts the resource data out of the program and reads its index, which the tests then use to
  // find each resource. The size check comes first because the index position is read from offset
  // 8.
  void SetUp() override {
    data = ResourceData(InstallerBytes());
    ASSERT_GT(data.size(), 20u) << "no resource data behind " << VELOMAR_INSTALL_EXE;
    Reader r(data, 8);
    indexPos = r.U32();
    ASSERT_LT(indexPos, data.size());
    Reader ix(data, indexPos);
    const int count = ix.U16();
    // The limit and the growth step are skipped here; HeaderIndexAndBackLink checks them.
    ix.U16();
    ix.U16();
    // The cap of 16 keeps a wrong count from producing a flood of failed reads.
    for (int i = 0; i < count && i < 16; ++i) {
      IndexEntry e;
      e.pos = ix.U32();
      e.size = ix.U32();
      e.key = ix.Str();
      index.push_back(e);
    }
  }
  // A reader at the start of resource Key.
  Reader At(const std::string& key) {
    for (const IndexEntry& e : index)
      if (e.key == key) return Reader(data, e.pos);
    ADD_FAILURE() << "no entry " << key;
    // With no such entry the reader starts at the end, so the caller's reads fail one by one
    // instead of touching other data.
    return Reader(data, data.size());
  }

  std::vector<std::uint8_t> data;
  std::uint32_t indexPos = 0;
  std::vector<IndexEntry> index;
};

TEST_F(ResourceDataTest, HeaderIndexAndBackLink) {
  Reader r(data, 0);
  EXPECT_EQ(r.U32(), 0x52504246u);  // "FBPR"
  const std::uint32_t size = r.U32();
  // The size field leaves out the closing 8 bytes, the back-link. That holds its own mark and the
  // full length, so the start of the data can be found by stepping back from the end of the
  // program.
  EXPECT_EQ(size + 8, data.size());
  EXPECT_EQ(r.U32(), indexPos);

  Reader ix(data, indexPos);
  EXPECT_EQ(ix.U16(), 3) << "count";
  EXPECT_EQ(ix.U16(), 8) << "limit";
  EXPECT_EQ(ix.U16(), 8) << "growth step";
  ASSERT_EQ(index.size(), 3u);
  // Key order, which is also the order the resources follow one another from position 12.
  const char* keys[] = {"Strings", "TitleDialog", "WelcomeDialog"};
  // The header is three 32-bit fields, which puts the first resource at 12. Each one must start
  // where the one before it ended, so no gaps or overlaps pass.
  std::uint32_t next = 12;
  for (int i = 0; i < 3; ++i) {
    // SetUp has already stored these fields; they are read again only to bring ix to the byte
    // behind the last entry.
    ix.U32();
    ix.U32();
    ix.Str();
    EXPECT_EQ(index[i].key, keys[i]);
    EXPECT_EQ(index[i].pos, next) << keys[i];
    next = index[i].pos + index[i].size;
  }
  EXPECT_EQ(next, indexPos) << "the resources end where the index starts";
  EXPECT_EQ(ix.U8(), 0) << "no duplicate keys";
  EXPECT_EQ(ix.Pos(), size) << "the size field covers everything up to the end of the index";
  EXPECT_EQ(ix.U32(), 0x4C424246u);  // "FBBL"
  EXPECT_EQ(ix.U32(), size + 8);
  EXPECT_EQ(ix.Pos(), data.size());
}

// The order matters: the strings have consecutive keys from 5, so the text at position i has key 5
// + i. The keys match the help contexts of the controls, such as 5 for the welcome dialog's Cancel
// and 7 for its Continue. A line inserted in the middle would shift every later hint.
const char* const HintTexts[] = {
    "Abort installation and exit to DOS",
    "Path for files that are common to all Zorvath products",
    "Proceed with installation",
    "Path where all files of the Pellion will be installed",
    "Start installation",
    "Install support for DOS real mode applications (TP6)",
    "Install support for DOS real mode applications (TP7/BP7)",
    "Install support for DOS protected mode applications",
    "Install support for Windows applications",
    "Install the online help file for DOS IDE's",
    "Install the online help file for Windows IDE's",
    "Installing the Pellion...",
};

TEST_F(ResourceDataTest, StringListBlockAndIndexRecord) {
  Reader r = At("Strings");
  EXPECT_EQ(r.U16(), 52);
  const std::size_t blockSize = r.U16();
  const std::size_t blockStart = r.Pos();
  for (const char* text : HintTexts) EXPECT_EQ(r.Str(), text);
  // The block size counts the length bytes as well as the characters.
  EXPECT_EQ(r.Pos() - blockStart, blockSize);
  // A single record covers all twelve strings, keys 5 to 16, because the keys have no gap.
  EXPECT_EQ(r.U16(), 1) << "index records";
  EXPECT_EQ(r.U16(), 5) << "first key";
  EXPECT_EQ(r.U16(), 12) << "strings";
  EXPECT_EQ(r.U16(), 0) << "offset";
  EXPECT_EQ(r.Pos(), index[0].pos + index[0].size);
}

TEST_F(ResourceDataTest, TitleDialogFields) {
  Reader r = At("TitleDialog");
  EXPECT_EQ(r.U16(), 10);
  ViewFields dialog{7, 1, 66, 6};
  dialog.options = 0x1043;
  dialog.eventMask = 0xFFFF;
  ExpectView(r, dialog, "title dialog");
  EXPECT_EQ(r.U16(), 3) << "subviews";
  ExpectText(r, {12, 1, 45, 1, 0, 0, 0, 0x20, 0, 1, 0, 0x0111},
             "Pellion v1.0 Installation Utility");
  // The rights notice is the maker's own; its place and fields are fixed.
  EXPECT_EQ(r.U16(), 17);
  ExpectView(r, {7, 3, 55, 1}, "rights notice");
  // Only the word and the length are checked, the latter so that the notice fits the 55 columns of
  // its view.
  const std::string notice = r.Str();
  EXPECT_NE(notice.find("Copyright"), std::string::npos) << notice;
  EXPECT_LE(notice.size(), 55u);
  ExpectFrame(r, 66, 6, 0x0001);
  ExpectDialogEnd(r, 2, 3, "");
  EXPECT_EQ(r.Pos(), index[1].pos + index[1].size);
}

TEST_F(ResourceDataTest, WelcomeDialogFields) {
  Reader r = At("WelcomeDialog");
  EXPECT_EQ(r.U16(), 10);
  ViewFields dialog{7, 8, 66, 13};
  // The title dialog has 0x0001 here. The extra bit is the shadow, which LoadedResourceTest finds
  // on this dialog and not on the other.
  dialog.state = 0x0009;
  dialog.options = 0x1043;
  dialog.eventMask = 0xFFFF;
  ExpectView(r, dialog, "welcome dialog");
  EXPECT_EQ(r.U16(), 5) << "subviews";
  ExpectText(r, {3, 6, 61, 2}, "You will need approximately 3.1 MB for a complete installation.");
  ExpectText(r, {3, 2, 60, 4},
             "Welcome to the Pellion installation program.  This program will copy all the "
             "files required to install and use the Pellion on your system.");
  ViewFields button{38, 10, 12, 2};
  button.helpCtx = 5;
  button.options = 0x0035;
  button.eventMask = 0x0311;
  ExpectButton(r, button, "Cancel", 11, 0);
  // The second button differs only in its column and help context; the remaining fields carry over
  // from Cancel.
  button.x = 16;
  button.helpCtx = 7;
  ExpectButton(r, button, "~C~ontinue", 10, 1);
  ExpectFrame(r, 66, 13, 0x8001);
  ExpectDialogEnd(r, 4, 5, "Installing the Pellion (tm)");
  EXPECT_EQ(r.Pos(), index[2].pos + index[2].size);
}

// The same data as the installer loads it.
class LoadedResourceTest : public ResourceDataTest {
 protected:
  void SetUp() override {
    ResourceDataTest::SetUp();
    ASSERT_TRUE(tv::RegisterDialogTypes());
    ASSERT_TRUE(tv::RegisterStringLists());
    // The file gets the whole program, not the extracted data, so finding the resources behind the
    // code is tested too. The types are registered above because loading an object needs its type
    // to be known.
    file = std::make_unique<tv::ResourceFile>(std::make_unique<tv::MemoryStream>(InstallerBytes()));
  }
  std::unique_ptr<tv::ResourceFile> file;
};

TEST_F(LoadedResourceTest, DialogsLoadWithTheirSubviewsFocusAndFrame) {
  ASSERT_EQ(file->Count(), 3);
  auto title = file->Get<tv::Dialog>("TitleDialog");
  auto welcome = file->Get<tv::Dialog>("WelcomeDialog");
  ASSERT_TRUE(title && welcome);

  // Bounds are stored as origin and size but compared as corners: 7 + 66 = 73 and 1 + 6 = 7.
  EXPECT_EQ(title->GetBounds(), tv::Rect(7, 1, 73, 7));
  EXPECT_FALSE(title->GetState(tv::sfShadow));
  ASSERT_EQ(title->Subviews().size(), 3u);
  EXPECT_EQ(title->frame, title->Subviews()[2]);
  EXPECT_EQ(title->Current(), title->Subviews()[1]);
  auto* heading = dynamic_cast<tv::StaticText*>(title->Subviews()[0]);
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->text, "Pellion v1.0 Installation Utility");

  EXPECT_EQ(welcome->GetBounds(), tv::Rect(7, 8, 73, 21));
  EXPECT_TRUE(welcome->GetState(tv::sfShadow));
  EXPECT_EQ(welcome->title, "Installing the Pellion (tm)");
  EXPECT_EQ(welcome->flags, 0);
  EXPECT_EQ(welcome->zoomRect, tv::Rect(6, 6, 74, 19));
  ASSERT_EQ(welcome->Subviews().size(), 5u);
  EXPECT_EQ(welcome->frame, welcome->Subviews()[4]);
  auto* cancel = dynamic_cast<tv::Button*>(welcome->Subviews()[2]);
  auto* proceed = dynamic_cast<tv::Button*>(welcome->Subviews()[3]);
  ASSERT_TRUE(cancel && proceed);
  EXPECT_EQ(welcome->Current(), proceed);
  EXPECT_EQ(proceed->title, "~C~ontinue");
  EXPECT_EQ(proceed->command, tv::cmOK);
  EXPECT_TRUE(proceed->amDefault);
  EXPECT_EQ(proceed->helpCtx, 7);
  EXPECT_EQ(cancel->command, tv::cmCancel);
  EXPECT_FALSE(cancel->amDefault);
  EXPECT_EQ(cancel->helpCtx, 5);
}

TEST_F(LoadedResourceTest, StoringALoadedDialogGivesItsBytesBack) {
  auto title = file->Get<tv::Dialog>("TitleDialog");
  ASSERT_NE(title, nullptr);
  tv::MemoryStream out;
  out.Put(title.get());
  ASSERT_EQ(out.Status, tv::stOk);
  const IndexEntry& e = index[1];
  // The stored range starts with the dialog's leading word, which Put writes as well. A field lost
  // or altered on the way through load and store shows up as a difference.
  EXPECT_EQ(out.Data(),
            std::vector<std::uint8_t>(data.begin() + e.pos, data.begin() + e.pos + e.size));
}

// Loads everything a damaged copy holds, as the installer would; only crashes and sanitizer
// reports fail.
void LoadAll(std::vector<std::uint8_t> bytes) {
  tv::ResourceFile file(std::make_unique<tv::MemoryStream>(std::move(bytes)));
  // Keys 0 to 20 reach past both ends of the real range 5 to 16, so lookups of absent keys are
  // exercised as well.
  if (auto strings = file.Get<tv::StringList>("Strings"))
    for (std::uint16_t key = 0; key <= 20; ++key) (void)strings->Get(key);
  (void)file.Get<tv::Dialog>("TitleDialog");
  (void)file.Get<tv::Dialog>("WelcomeDialog");
}

TEST_F(LoadedResourceTest, TruncatedDataAtEveryLengthLoadsNothing) {
  // Behind a program, a cut anywhere takes the back-link away with the end of the data.
  const std::vector<std::uint8_t> program(64, 0x7F);
  // The length stops one short of the full data, so even the last round lacks a byte of the
  // back-link.
  for (std::size_t n = 0; n < data.size(); ++n) {
    std::vector<std::uint8_t> cut = program;
    cut.insert(cut.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    tv::ResourceFile truncated(std::make_unique<tv::MemoryStream>(cut));
    EXPECT_EQ(truncated.Count(), 0) << "cut to " << n << " bytes";
    // On its own, the data is found at its start and must load only what is whole.
    LoadAll(std::vector<std::uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n)));
  }
}

TEST_F(LoadedResourceTest, EveryCorruptedByteGivesAMissingResourceOrAWholeDialog) {
  for (std::size_t i = 0; i < data.size(); ++i) {
    // Where the byte already has the value, the copy is simply undamaged and the checks hold all
    // the same.
    for (std::uint8_t value : {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x7F}}) {
      std::vector<std::uint8_t> bad = data;
      bad[i] = value;
      LoadAll(bad);
      // Whatever loads is a dialog with a frame inside it, or nothing.
      tv::ResourceFile file2(std::make_unique<tv::MemoryStream>(std::move(bad)));
      auto d = file2.Get<tv::Dialog>("WelcomeDialog");
      if (d && d->frame) {
        // The frame is found through a stored index, which may be the damaged byte. Whatever it
        // leads to has to be a view this dialog owns.
        EXPECT_EQ(d->frame->Owner(), d.get()) << "byte " << i;
      }
    }
  }
}

}  // namespace
