#include <gtest/gtest.h>

#include "controls/TextHelpers.h"
#include "tests/portable/MessageBoxGuard.h"

namespace {
// No string table in the test program uses this id.
constexpr UINT kAbsentId = 61999;
}  // namespace

TEST(TextHelpers, AbsentResourceStringIsEmpty) {
  EXPECT_TRUE(LoadResourceString(kAbsentId).IsEmpty());
}

TEST(TextHelpers, ResourceMessageBoxShowsLoadedTexts) {
  TakeMessageBoxes();
  EXPECT_EQ(ResourceMessageBox(kAbsentId, kAbsentId + 1, MB_OKCANCEL), IDOK);
  const auto boxes = TakeMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "");
  EXPECT_EQ(boxes[0].caption, "");
  EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_OKCANCEL));
}

TEST(TextHelpers, OnlyWebAddressesCount) {
  struct Case {
    const char* text;
    bool web;
  };
  const Case cases[] = {
      {"http://example.com", true},
      {"https://example.com/a?b=1", true},
      {"HTTP://EXAMPLE.COM", true},
      {"Https://x", true},
      {"http://", false},
      {"https://", false},
      {"ftp://example.com", false},
      {"file:///c:/windows/notepad.exe", false},
      {"C:\\windows\\notepad.exe", false},
      {"notepad.exe", false},
      {"javascript:alert(1)", false},
      {" http://example.com", false},
      {"http://exa\nmple.com", false},
      {"http:/example.com", false},
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsWebAddress(c.text), c.web) << (c.text ? c.text : "null");
}

TEST(TextHelpers, ShellOpenIgnoresAnythingButWebAddresses) {
  EXPECT_FALSE(ShellOpenMaximized("ovelin-no-such-program.exe"));
  EXPECT_FALSE(ShellOpenMaximized("C:\\ovelin-no-such-folder\\x.txt"));
  EXPECT_FALSE(ShellOpenMaximized(""));
  EXPECT_FALSE(ShellOpenMaximized(nullptr));
}

// Only CR LF breaks a line; the lines counted are those the range touches,
// a position inside a break or at either end included.
TEST(TextHelpers, LongestLineCountsTheLinesARangeTouches) {
  const std::string_view text = "aaaa\r\nbb\r\ncccccc\rd\ne";
  struct Case {
    size_t from, to;
    size_t longest;
  } const cases[] = {
      {0, std::string::npos, 10},  // "cccccc\rd\ne": a bare CR or LF breaks nothing
      {0, 0, 4},   {4, 4, 4},   {9, 9, 10},  // inside a break: both its lines
      {6, 6, 2},   {8, 8, 2},   {6, 10, 10}, {10, 10, 10},
      {20, 20, 10}, {99, 99, 10},  // past the end: the last line
  };
  for (const Case& c : cases)
    EXPECT_EQ(LongestLine(text, c.from, c.to), c.longest) << c.from << ".." << c.to;
  EXPECT_EQ(LongestLine(""), 0u);
  EXPECT_EQ(LongestLine("\r\n\r\n"), 0u);
}
