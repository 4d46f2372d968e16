// The layout tiles' arithmetic: insertion and removal edges, the scroll bar, shortened texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rqd_tilemath.h"

namespace {

std::string Edges(const std::vector<int>& edges) {
  std::string s;
  for (int e : edges) s += (s.empty() ? "" : " ") + std::to_string(e);
  return s;
}

// Three buttons of 40 pixels at 1, 41 and 81, listed out of edge order as windows come.
TEST(TiffekTileMath, InsertionPositionsAndTheButtonsThatMakeRoom) {
  const struct {
    int position;
    int origin;
    int edge;
    const char* after;  // the three old buttons' edges, then the new one
  } rows[] = {
      {-1, 1, 121, "41 1 81 121"},    // appended one past the last
      {3, 1, 121, "41 1 81 121"},     // n: appended
      {7, 1, 121, "41 1 81 121"},     // past the end: appended
      {-5, 1, 121, "41 1 81 121"},    // any negative position appends
      {0, 1, 1, "81 41 121 1"},       // first: everything moves on
      {1, 1, 41, "81 1 121 41"},      // before the second
      {2, 1, 81, "41 1 121 81"},      // before the last
      {0, -79, -79, "81 41 121 -79"}, // scrolled by two buttons: first is before the view
  };
  for (const auto& r : rows) {
    std::vector<int> edges = {41, 1, 81};
    EXPECT_EQ(r.edge, rqdTileInsert(edges, r.position, 40, r.origin)) << r.position;
    EXPECT_EQ(r.after, Edges(edges)) << r.position;
  }
  std::vector<int> none;
  for (int position : {-1, 0, 1, 4}) {
    none.clear();
    EXPECT_EQ(1, rqdTileInsert(none, position, 40, 1)) << position;
  }
  // Inserting keeps the buttons one after another.
  std::vector<int> edges;
  for (int position : {-1, 0, 1, -1, 2, 0}) rqdTileInsert(edges, position, 20, 1);
  std::vector<int> sorted(edges);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ("1 21 41 61 81 101", Edges(sorted));
}

TEST(TiffekTileMath, RemovalClosesTheGap) {
  const struct {
    size_t index;
    const char* after;
  } rows[] = {
      {1, "1 41"},       // the first in edge order (listed second)
      {0, "1 41"},       // a middle one
      {2, "41 1"},       // the last
      {3, "41 1 81"},    // none: unchanged
  };
  for (const auto& r : rows) {
    std::vector<int> edges = {41, 1, 81};
    rqdTileRemove(edges, r.index, 40);
    EXPECT_EQ(r.after, Edges(edges)) << r.index;
  }
  std::vector<int> edges = {41, 1, 81};
  EXPECT_EQ(1u, rqdTileOrderOf(edges, 0));
  EXPECT_EQ(0u, rqdTileOrderOf(edges, 1));
  EXPECT_EQ(2u, rqdTileOrderOf(edges, 2));
}

TEST(TiffekTileMath, ScrollRangeAndPosition) {
  const struct {
    int count, client, position;
    int max, page, at, back;
  } rows[] = {
      {0, 200, 0, 0, 5, 0, 0},     // no buttons
      {0, 200, 3, 0, 5, 0, 1},     // the last one went while scrolled: back
      {1, 200, 0, 0, 5, 0, 0},     // one button
      {1, 200, 1, 0, 5, 0, 1},     // scrolled past the only button
      {10, 200, 0, 9, 5, 0, 0},    // many, at the start
      {10, 200, 5, 9, 5, 5, 0},    // a page on
      {10, 200, 9, 9, 5, 9, 0},    // at the last button
      {10, 200, 10, 9, 5, 9, 1},   // beyond the last (one was removed): back by one
      {10, 199, 0, 9, 4, 0, 0},    // a client one pixel short of the page boundary
      {10, 30, 0, 9, 1, 0, 0},     // narrower than a button: a page of one
  };
  for (const auto& r : rows) {
    const RqdTileScroll bar = rqdTileScrollRange(r.count, 40, r.client, r.position);
    EXPECT_EQ(r.max, bar.max) << r.count << "/" << r.position;
    EXPECT_EQ(r.page, bar.page) << r.count << "/" << r.client;
    EXPECT_EQ(r.at, bar.position) << r.count << "/" << r.position;
    EXPECT_EQ(r.back, bar.back) << r.count << "/" << r.position;
  }
  RqdTileScroll bar = rqdTileScrollRange(10, 40, 200, 2);
  EXPECT_EQ(1, rqdTileScrollTo(bar, RQD_SCROLL_LINE_BACK, 0));
  EXPECT_EQ(3, rqdTileScrollTo(bar, RQD_SCROLL_LINE_ON, 0));
  EXPECT_EQ(0, rqdTileScrollTo(bar, RQD_SCROLL_PAGE_BACK, 0));
  EXPECT_EQ(7, rqdTileScrollTo(bar, RQD_SCROLL_PAGE_ON, 0));
  EXPECT_EQ(9, rqdTileScrollTo(bar, RQD_SCROLL_THUMB, 40));
  EXPECT_EQ(0, rqdTileScrollTo(bar, RQD_SCROLL_THUMB, -3));
  EXPECT_EQ(9, rqdTileScrollTo(bar, RQD_SCROLL_LAST, 0));
  bar.position = 9;
  EXPECT_EQ(9, rqdTileScrollTo(bar, RQD_SCROLL_LINE_ON, 0));
}

// Every byte 5 pixels wide; "\x8e\x9f\x8c\xb3" is the two-character name 次元.
TEST(TiffekTileMath, ShortenedTextsKeepWholeCharacters) {
  auto width = [](const std::string& s) { return static_cast<int>(s.size()) * 5; };
  const std::string kanji = "\x8e\x9f\x8c\xb3";
  const std::string mixed = "Ab" + kanji + "cd";  // 8 bytes, 40 pixels
  const struct {
    std::string text;
    int room;
    std::string shown;
  } rows[] = {
      {mixed, 40, mixed},                        // fits exactly
      {mixed, 100, mixed},
      {mixed, 39, "Ab" + kanji.substr(0, 2) + "..."},  // the second character goes whole
      {mixed, 35, "Ab" + kanji.substr(0, 2) + "..."},
      {mixed, 30, "Ab..."},
      {mixed, 29, "Ab..."},
      {mixed, 25, "Ab..."},
      {mixed, 20, "A..."},
      {mixed, 15, "..."},
      {mixed, 0, "..."},                         // nothing fits: the ellipsis alone
      {kanji + kanji, 30, kanji.substr(0, 2) + "..."},
      {"", 0, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(r.shown, rqdShortenText(r.text, r.room, "...", width)) << r.room;
  // No double-byte character is ever split.
  for (int room = 0; room <= 60; ++room) {
    const std::string shown = rqdShortenText(kanji + "x" + kanji, room, "...", width);
    const std::string head = shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0
                                 ? shown.substr(0, shown.size() - 3)
                                 : shown;
    EXPECT_EQ(0u, (head.size() - (head.find('x') != std::string::npos ? 1 : 0)) % 2) << room;
  }
}

}  // namespace
