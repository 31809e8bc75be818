// Stream loading and storing of dialogs and their views: a stored dialog loads back whole, and
// stored values that no view can have make the load fail instead of building a broken view.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "objects/MemoryStream.h"
#include "objects/StreamRegistry.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/DialogTypes.h"
#include "tv/StaticText.h"

namespace {

using namespace tv;

class ViewStreamTest : public ::testing::Test {
 protected:
  // Runs before each test, so registering the same types again has to succeed as well.
  void SetUp() override { ASSERT_TRUE(RegisterDialogTypes()); }
};

std::unique_ptr<Dialog> SampleDialog() {
  auto d = std::make_unique<Dialog>(Rect(2, 3, 42, 13), "Sample");
  d->number = 4;
  d->zoomRect = Rect(1, 1, 50, 20);
  auto* ok = d->Insert(std::make_unique<Button>(Rect(5, 7, 15, 9), "~O~K", cmOK, bfDefault));
  ok->helpCtx = 9;
  d->Insert(std::make_unique<Button>(Rect(20, 7, 30, 9), "Cancel", cmCancel, bfNormal));
  d->Insert(std::make_unique<StaticText>(Rect(2, 2, 38, 4), "Some text"));
  d->SetCurrent(ok, SelectMode::Normal);
  return d;
}

// A load counts only when the stream is still in order at the end: even an object that was
// returned is dropped if the status is bad, so the tests need to check just for null.
std::unique_ptr<Dialog> Reload(const std::vector<std::uint8_t>& bytes) {
  MemoryStream in(bytes);
  auto d = in.Get<Dialog>();
  if (in.Status != stOk) return nullptr;
  return d;
}

std::vector<std::uint8_t> Stored(const Object& obj) {
  MemoryStream out;
  out.Put(&obj);
  EXPECT_EQ(out.Status, stOk);
  return out.Data();
}

TEST_F(ViewStreamTest, DialogLoadsBackWithItsViewsInOrder) {
  auto original = SampleDialog();
  const auto bytes = Stored(*original);
  auto d = Reload(bytes);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetBounds(), original->GetBounds());
  EXPECT_EQ(d->title, "Sample");
  EXPECT_EQ(d->number, 4);
  EXPECT_EQ(d->flags, original->flags);
  EXPECT_EQ(d->zoomRect, Rect(1, 1, 50, 20));
  EXPECT_EQ(d->palette, dpGrayDialog);
  EXPECT_EQ(d->State(), sfVisible | sfShadow);
  EXPECT_EQ(d->Options(), original->Options());
  EXPECT_EQ(d->eventMask, original->eventMask);
  ASSERT_EQ(d->Subviews().size(), 4u);
  // Subviews are listed in the reverse of the order of insertion, so the text inserted last comes
  // first and the dialog's own frame comes last.
  auto* text = dynamic_cast<StaticText*>(d->Subviews()[0]);
  auto* cancel = dynamic_cast<Button*>(d->Subviews()[1]);
  auto* ok = dynamic_cast<Button*>(d->Subviews()[2]);
  ASSERT_TRUE(text && cancel && ok);
  EXPECT_EQ(text->text, "Some text");
  EXPECT_EQ(ok->title, "~O~K");
  EXPECT_EQ(ok->flags, bfDefault);
  EXPECT_TRUE(ok->amDefault);
  EXPECT_EQ(ok->helpCtx, 9);
  EXPECT_EQ(ok->GetBounds(), Rect(5, 7, 15, 9));
  EXPECT_EQ(d->Current(), ok);
  EXPECT_EQ(d->frame, d->Subviews()[3]);
  // Storing the loaded dialog again must give the same bytes, which covers stored fields that have
  // no check of their own above.
  EXPECT_EQ(Stored(*d), bytes);
}

TEST_F(ViewStreamTest, StoredStateLeavesOutTheLiveTreeFlags) {
  auto d = SampleDialog();
  // These three depend on where the dialog stands in a running tree, so a loaded one has to start
  // without them.
  d->SetState(sfActive | sfSelected | sfFocused, true);
  auto reloaded = Reload(Stored(*d));
  ASSERT_NE(reloaded, nullptr);
  EXPECT_EQ(reloaded->State(), sfVisible | sfShadow);
}

// Writes a dialog with one static text and a frame, the values chosen by the case.
struct Values {
  std::int16_t width = 40;
  std::int16_t textX = 2;
  std::uint16_t count = 2;
  std::uint16_t textType = StaticTextStreamId;
  std::uint8_t textLength = 4;
  std::uint16_t current = 0;
  std::int16_t zoomRight = 50;
  std::int16_t palette = dpGrayDialog;
  // Subviews count from 1 here: 1 is the text, 2 the frame, and 3 is beyond the end.
  std::uint16_t frameIndex = 2;
};

// Field order and widths have to match what a view reads; the first four are the origin and the
// size.
void WriteView(MemoryStream& s, std::int16_t x, std::int16_t w) {
  s.WriteI16(x);
  s.WriteI16(0);
  s.WriteI16(w);
  s.WriteI16(5);
  s.WriteI16(0);
  s.WriteI16(0);
  s.WriteU8(0);
  s.WriteU8(dmLimitLoY);
  s.WriteU16(0);
  s.WriteU16(sfVisible);
  s.WriteU16(0);
  s.WriteU16(0x0111);
}

// Puts the bytes together without a dialog, so that values a real one would not hold can be
// stored. Each view starts with its type id, and the subviews stand between their count and the
// current index.
std::vector<std::uint8_t> Written(const Values& v) {
  MemoryStream s;
  s.WriteU16(DialogStreamId);
  WriteView(s, 0, v.width);
  s.WriteU16(v.count);
  s.WriteU16(v.textType);
  WriteView(s, v.textX, 10);
  // The length is written apart from the four characters; a length of 200 reaches past the end of
  // the whole stream.
  s.WriteU8(v.textLength);
  s.Write("Text", 4);
  s.WriteU16(FrameStreamId);
  WriteView(s, 0, 40);
  s.WriteU16(v.current);
  s.WriteU8(0);
  s.WriteI16(0);
  s.WriteI16(0);
  s.WriteI16(v.zoomRight);
  s.WriteI16(20);
  s.WriteI16(0);
  s.WriteI16(v.palette);
  s.WriteU16(v.frameIndex);
  s.WriteString("T");
  return s.Data();
}

TEST_F(ViewStreamTest, ValuesNoViewCanHaveFailTheLoad) {
  // If the unchanged values did not load, the cases below would pass for the wrong reason.
  ASSERT_NE(Reload(Written({})), nullptr) << "the base case loads";
  struct Case {
    const char* what;
    Values v;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change) {
    // A fresh set for each case, so one changed value is the cause of the failure.
    Values v;
    change(v);
    cases.push_back({what, v});
  };
  add("negative width", [](Values& v) { v.width = -1; });
  add("width beyond the limit", [](Values& v) { v.width = View::MaxStreamCoord + 1; });
  add("origin beyond the limit", [](Values& v) { v.textX = -View::MaxStreamCoord - 1; });
  // The third subview is read from the bytes that follow the frame, where the current index 0 is
  // taken as a type id.
  add("more subviews than stored", [](Values& v) { v.count = 3; });
  add("a null subview", [](Values& v) { v.textType = 0; });
  add("an unregistered subview", [](Values& v) { v.textType = 999; });
  add("a text longer than stored", [](Values& v) { v.textLength = 200; });
  add("current index beyond the subviews", [](Values& v) { v.current = 3; });
  add("an empty zoom rectangle turned round", [](Values& v) { v.zoomRight = -5; });
  add("an unknown palette", [](Values& v) { v.palette = 3; });
  add("frame index naming a text", [](Values& v) { v.frameIndex = 1; });
  add("frame index beyond the subviews", [](Values& v) { v.frameIndex = 3; });
  for (const Case& c : cases) EXPECT_EQ(Reload(Written(c.v)), nullptr) << c.what;
}

TEST_F(ViewStreamTest, DialogsNestedTooDeepFailTheLoad) {
  // A dialog whose only subview is a dialog, and so on, beyond the nesting limit.
  MemoryStream s;
  const int depth = Stream::MaxGetNesting + 1;
  // Each level stops right after its subview count of 1, so the next level's type id stands where
  // that subview is read.
  for (int i = 0; i < depth; ++i) {
    s.WriteU16(DialogStreamId);
    WriteView(s, 0, 10);
    s.WriteU16(1);
  }
  MemoryStream in(s.Data());
  EXPECT_EQ(in.Get<Dialog>(), nullptr);
  EXPECT_NE(in.Status, stOk);
}

}  // namespace
