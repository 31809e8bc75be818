/*
 * Paints a progress gauge inside a dialog on an offscreen root and reads the percentage, the bar
 * and the colours back from the screen cells. File counts go in as messages followed by a paint,
 * while the bounds are set straight on the gauge, so MaxValue has to be in place before the count
 * it applies to. The last tests leave the screen out and check the limits on the position and the
 * stored bytes.
 */
#include "installer/ProgressGauge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "objects/MemoryStream.h"
#include "tv/Dialog.h"
#include "tv/OffscreenRoot.h"
#include "tv/View.h"

using namespace installer;

namespace {

constexpr std::uint8_t Shade = 176;

// A gauge at the top-left of a dialog frame's inside, on a root of its own.
class Gauge : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dialog sits at the root's origin, so gauge column 0 is root column 3. The gauge belongs
    // to the dialog and the dialog to the root, so both raw pointers are good only while root
    // lives.
    auto d = std::make_unique<tv::Dialog>(tv::Rect(0, 0, 49, 6), "");
    gauge = d->Insert(std::make_unique<ProgressGauge>(3, 2));
    dialog = root.Insert(std::move(d));
  }

  void Report(std::int32_t files) {
    // The message carries the address of the local count. The paint comes after it because the
    // checks read the screen, not the gauge.
    tv::Message(gauge, evProgress, cmProgress, &files);
    root.Paint();
  }
  // The percentage row of the gauge, and the number of filled (blank) cells of its bar.
  std::string PercentRow() const { return root.Text(2).substr(3, 43); }
  int FilledCells() const {
    int filled = 0;
    for (int x = 3; x < 46; ++x) {
      const std::string row = root.Text(3);
      // Where char is signed, the shade character reads as -80 and would not compare equal to 176
      // without the cast.
      if (static_cast<unsigned char>(row[static_cast<std::size_t>(x)]) != Shade) {
        EXPECT_EQ(row[static_cast<std::size_t>(x)], ' ');
        ++filled;
      }
    }
    return filled;
  }
  // The column (in the gauge) where the percentage text ends.
  int TextEnd() const {
    const std::string row = PercentRow();
    // Without a percent sign, npos turns into -1 here, which matches no expected column.
    return static_cast<int>(row.find('%'));
  }

  tv::OffscreenRoot root{60, 8};
  tv::Dialog* dialog = nullptr;
  ProgressGauge* gauge = nullptr;
};

TEST_F(Gauge, PercentageAndBarFollowTheFileCount) {
  struct Case {
    std::int32_t max;
    std::int32_t files;
    const char* percent;
    int cells;
  };
  // The cells follow the exact ratio, not the rounded percentage: 1 of 8 is 43 / 8 = 5.4, so 5
  // cells, though 13% of 43 would round to 6. Counts outside 0 to max, such as 7 of 3 or -5 of
  // 100, stop at the nearer end.
  const Case cases[] = {
      {100, 0, "0%", 0}, {100, 100, "100%", 43}, {3, 1, "33%", 14},
      {3, 2, "67%", 29}, {3, 3, "100%", 43},     {3, 7, "100%", 43},
      {8, 1, "13%", 5},  {200, 1, "1%", 0},      {100, -5, "0%", 0},
  };
  for (const Case& c : cases) {
    gauge->MaxValue = c.max;
    Report(c.files);
    const std::string label = std::to_string(c.files) + " of " + std::to_string(c.max);
    EXPECT_EQ(TextEnd(), 22) << label;
    const std::string row = PercentRow();
    // The text is right-aligned with its last character at column 22, so "33%" starts at 23 - 3 =
    // 20.
    EXPECT_EQ(row.substr(23 - std::string(c.percent).size(), std::string(c.percent).size()),
              c.percent)
        << label;
    EXPECT_EQ(FilledCells(), c.cells) << label;
  }
}

TEST_F(Gauge, UsesTheStaticTextFrameAndInputLineColours) {
  gauge->MaxValue = 2;
  Report(1);
  EXPECT_EQ(root.Attr(3 + 22, 2), dialog->GetColor(6));  // the percentage
  EXPECT_EQ(root.Attr(3, 3), dialog->GetColor(19));      // the filled bar
  EXPECT_EQ(root.Attr(3 + 42, 3), dialog->GetColor(2));  // the empty bar
}

// Nothing can be divided by a MaxValue of 0: the gauge waits at 0 until a file arrives and
// then shows everything done.
TEST_F(Gauge, MaxValueZeroShowsNothingThenEverything) {
  gauge->MaxValue = 0;
  root.Paint();
  EXPECT_EQ(gauge->Percent(), 0);
  EXPECT_EQ(FilledCells(), 0);
  EXPECT_EQ(TextEnd(), 22);
  Report(0);
  EXPECT_EQ(gauge->Percent(), 0);
  EXPECT_EQ(FilledCells(), 0);
  Report(1);
  EXPECT_EQ(gauge->Percent(), 100);
  EXPECT_EQ(FilledCells(), 43);
  EXPECT_NE(PercentRow().find("100%"), std::string::npos);
}

TEST_F(Gauge, BoundsKeepThePosition) {
  std::int32_t value = 150;
  gauge->SetPosition(value);
  EXPECT_EQ(gauge->Position, 100);
  value = -1;
  gauge->SetPosition(value);
  EXPECT_EQ(gauge->Position, 0);
  value = 60;
  gauge->SetPosition(value);
  gauge->SetMaxValue(50);
  EXPECT_EQ(gauge->Position, 50);
  // The new minimum of 55 lies above the maximum of 50; the position follows the minimum.
  gauge->SetMinValue(55);
  EXPECT_EQ(gauge->Position, 55);
  EXPECT_EQ(gauge->MinValue, 55);
  gauge->ResetPosition();
  EXPECT_EQ(gauge->Position, 55);
  // Halves round away from zero: 1 of 8 is 12.5%.
  gauge->SetMinValue(0);
  gauge->MaxValue = 8;
  value = 1;
  gauge->SetPosition(value);
  EXPECT_EQ(gauge->Percent(), 13);
  EXPECT_EQ(gauge->DataSize(), 0u);
}

TEST(GaugeStream, StoresTheTextThenItsBounds) {
  ProgressGauge gauge(3, 5);
  gauge.MaxValue = 7;
  std::int32_t value = -1;
  gauge.SetPosition(value);
  value = 4;
  gauge.SetPosition(value);
  tv::MemoryStream text, values;
  gauge.tv::StaticText::Store(text);
  gauge.StoreValues(values);
  const std::vector<std::uint8_t>& base = text.Data();
  const std::vector<std::uint8_t>& all = values.Data();
  ASSERT_EQ(all.size(), base.size() + 2 + 12);
  EXPECT_TRUE(std::equal(base.begin(), base.end(), all.begin()));
  const std::vector<std::uint8_t> tail(all.begin() + static_cast<std::ptrdiff_t>(base.size()),
                                       all.end());
  // After the static text come a word of 1 and three little-endian 32-bit values: minimum 0,
  // maximum 7, position 4. That is the 2 + 12 bytes asserted above.
  EXPECT_EQ(tail, (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 7, 0, 0, 0, 4, 0, 0, 0}));
}

}  // namespace
