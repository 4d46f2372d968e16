// The information dialogs' formatting: one table of field cases over small records, and the
// records' damaged forms (short blocks, counts beyond them, unterminated texts, unsound
// numbers and dates).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "adm_dbinfo_text.h"

namespace {

// A zeroed record that is filled at raw byte offsets, with calls chained. Nothing checks the
// offsets, so the block must be made large enough for each write.
struct Bytes {
  std::vector<uint8_t> b;
  explicit Bytes(size_t n) : b(n, 0) {}
  // T decides how many bytes are written, so calls name it instead of letting a literal become an
  // int. Copying bytes also allows odd offsets such as 441.
  template <class T> Bytes& put(size_t at, T v) {
    memcpy(&b[at], &v, sizeof v);
    return *this;
  }
  // Writes no terminator; the zeros from the constructor end the text, unless a later write fills
  // the byte after it.
  Bytes& text(size_t at, const char* s) {
    memcpy(&b[at], s, strlen(s));
    return *this;
  }
};

// Returns the first field with that control number. A missing one is recorded as a failure but
// doesn't stop the test; the caller goes on with an empty value.
AdmInfoText fieldOf(const AdmDbInfoView& v, int control) {
  for (const AdmInfoField& f : v.fields)
    if (f.control == control) return f.value;
  ADD_FAILURE() << "no field " << control;
  return {};
}

AdmInfoText id(int n) { return admInfoId(n); }
AdmInfoText str(const char* s) { return admInfoStr(s); }

// A recent-operation entry at slot: kind, user, start and end present.
void operation(Bytes& info, size_t slot, uint32_t kind, const char* user, bool start, bool end, uint32_t note) {
  // Entries are 75 bytes from offset 473, so slot 2 starts at 623 and ends before 698, just short
  // of the flags at 699 and 700.
  size_t at = 473 + 75 * slot;
  info.put<uint32_t>(at, kind).text(at + 4, user).put<uint32_t>(at + 35, start).put<uint32_t>(at + 53, end);
  // Both dates are written whatever start and end say, so the two flags alone mark a time as
  // missing. The fifth value is the month, counted from 0: 11 is the last valid one.
  const uint16_t date[7] = {4, 3, 2, 16, 11, 126, 3};
  memcpy(&info.b[at + 39], date, sizeof date);
  memcpy(&info.b[at + 57], date, sizeof date);
  info.put<uint32_t>(at + 71, note);
}

TEST(DbInfoText, FormattingTable) {
  // Days are folded into the hours: 1 * 24 + 2 = 26.
  EXPECT_EQ(admInfoElapsed(1, 2, 3, 4), "26:03:04");
  // 4294967295 * 24 + 23 = 103079215103 hours, which needs 64-bit arithmetic.
  EXPECT_EQ(admInfoElapsed(0xFFFFFFFFu, 23, 59, 59), "103079215103:59:59");
  EXPECT_EQ(admInfoKb(2048), "2 K");
  // Kilobytes are rounded down, so anything below 1024 bytes shows as 0.
  EXPECT_EQ(admInfoKb(1023), "0 K");

  // Besides the known values, the table holds unknown ones, which must land on a fallback: status
  // 0 and 9 on 345, mode 7 on 501, radio 7 on access 0. Access to radio and back are inverse, as
  // 0x0137 and 4 show. Version 6.5 becomes 6 * 100 + 5 * 10 = 650.
  struct Case { int got, want; } ids[] = {
      {admInfoStatusId(1), 342}, {admInfoStatusId(2), 344}, {admInfoStatusId(3), 343}, {admInfoStatusId(0), 345},
      {admInfoStatusId(9), 345}, {admInfoAccessId(0x0137), 346}, {admInfoAccessId(0x0117), 347},
      {admInfoAccessId(0x0113), 348}, {admInfoAccessId(0x0111), 349}, {admInfoAccessId(0), 350},
      {admInfoAccessId(0x0100), 350}, {admInfoModeId(3), 500}, {admInfoModeId(0), 501}, {admInfoModeId(7), 501},
      {admInfoAccessRadio(0x0137), 4}, {admInfoAccessRadio(0x0117), 3}, {admInfoAccessRadio(0x0113), 2},
      {admInfoAccessRadio(0x0111), 1}, {admInfoAccessRadio(0), 0}, {admInfoAccessOfRadio(4), 0x0137},
      {admInfoAccessOfRadio(0), 0}, {admInfoAccessOfRadio(7), 0}, {(int)admInfoVersionCode(6, 5), 650},
      {(int)admInfoVersionCode(6, 4), 640}};
  for (size_t i = 0; i < sizeof ids / sizeof ids[0]; ++i) EXPECT_EQ(ids[i].got, ids[i].want) << "case " << i;

  // The remainder goes to the last column: 100 / 3 gives 33 each, and the last takes the 1 left
  // over.
  EXPECT_EQ(admInfoSpread(100, 3), (std::vector<int>{33, 33, 34}));
  EXPECT_EQ(admInfoSpread(90, 3), (std::vector<int>{30, 30, 30}));
  EXPECT_EQ(admInfoSpread(5, 0), std::vector<int>());
  // A negative width counts as no width, so the columns get 0 and not a negative size.
  EXPECT_EQ(admInfoSpread(-4, 2), (std::vector<int>{0, 0}));
  // Columns keep their texts whole: a date column never gives up width to an even split.
  EXPECT_EQ(admInfoFitColumns(500, {80, 60, 150, 150, 20}), (std::vector<int>{88, 68, 158, 158, 28}));
  // The texts need 460. A width of 500 leaves 40 to share, 8 for each of five columns; 300 leaves
  // nothing, so the columns keep their widths and run past the view.
  EXPECT_EQ(admInfoFitColumns(300, {80, 60, 150, 150, 20}), (std::vector<int>{80, 60, 150, 150, 20}));
  // A negative text width counts as 0: 100 - 40 leaves 60, shared as 30 and 30.
  EXPECT_EQ(admInfoFitColumns(100, {40, -5}), (std::vector<int>{70, 30}));
  EXPECT_EQ(admInfoFitColumns(100, {}), std::vector<int>());

  // The number is padded on the right to 15 characters, so the blanks belong to the expected text.
  EXPECT_EQ(admInfoDouble(12.5, 2).text, "12.50          ");
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0, 1e300})
    EXPECT_EQ(admInfoDouble(bad, 5), id(173)) << bad;
}

// Fills one information record and one state record by offset, then checks which dialog control
// shows which value. The same blocks are read again with other versions and settings, so the later
// writes build on the earlier ones.
TEST(DbInfoText, InformationRecordFields) {
  // The fixed part takes 730 bytes and each volume entry 270; the state record has 280.
  Bytes info(730 + 2 * 270), state(280);
  info.text(0, "Retail").text(9, "Brews").put<uint16_t>(20, 2).put<int32_t>(26, -7).put<uint32_t>(441, 5 << 10);
  info.put<uint32_t>(714, 0xFFFFFFFFu).put<uint32_t>(726, 2).put<uint16_t>(712, 1).put<uint8_t>(699, 1);
  info.put<uint8_t>(700, 1).text(356, "Actual");
  // A volume without limits and one above 2^32 KB.
  info.text(730, "C:").put<double>(730 + 256, 0).put<uint16_t>(730 + 264, 2).put<uint32_t>(730 + 266, 0);
  // The second volume starts at 730 + 270 = 1000. Its size of 6e9 is beyond 32 bits and must still
  // be shown in full.
  info.text(1000, "D:").put<double>(1000 + 256, 6e9).put<uint16_t>(1000 + 264, 3).put<uint32_t>(1000 + 266, 8192);
  operation(info, 0, 0, "calc-user", true, true, 0);
  operation(info, 1, 1, "load-user", true, false, 0);  // no end: left out
  operation(info, 2, 1, "loader", true, true, 1);
  state.text(0, "Plan data").put<uint16_t>(82, 0x0137).put<uint8_t>(80, 1).put<uint8_t>(96, 1);
  state.put<uint8_t>(212, 1).text(109, "Act");

  AdmDbInfoView v;
  ASSERT_TRUE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), state.b.size(), 650, v));
  EXPECT_EQ(v.application, "Retail");
  EXPECT_EQ(v.database, "Brews");
  // 5 << 10 bytes at offset 441 appear as "5 K", and the -7 at offset 26 keeps its sign. Controls
  // 303 and 307 show text 173 because the texts behind them were left empty.
  struct Case { int control; AdmInfoText want; } cases[] = {
      {110, id(344)}, {108, str("-7")}, {112, id(346)}, {114, id(124)}, {122, id(125)}, {118, id(125)},
      {106, id(174)}, {303, id(173)}, {305, id(173)}, {313, str("Actual")}, {315, str("Act")}, {307, id(173)},
      {207, str("5 K")}, {208, str("0 K")}, {221, id(124)}, {223, id(482)}, {229, id(484)}, {233, id(486)},
      {249, id(523)}, {251, id(524)}, {239, str("2")}, {124, str("Plan data")}};
  for (const Case& c : cases) EXPECT_EQ(fieldOf(v, c.control), c.want) << "control " << c.control;

  ASSERT_EQ(v.volumes.size(), 2u);
  // A size of 0 means no limit, so it reads as text 490 and not as "0 K".
  EXPECT_EQ(v.volumes[0], (std::vector<AdmInfoText>{str("C:"), id(490), id(496), id(490)}));
  EXPECT_EQ(v.volumes[1], (std::vector<AdmInfoText>{str("D:"), str("6000000000 K"), id(497), str("8192 K")}));

  // Three slots were written, but slot 1 has no end and is dropped, so operations[1] below is slot
  // 2.
  ASSERT_EQ(v.operations.size(), 2u);
  EXPECT_EQ(v.operations[0].kind, id(276));
  EXPECT_EQ(v.operations[0].user, "calc-user");
  EXPECT_EQ(v.operations[0].note, AdmInfoText());
  EXPECT_TRUE(v.operations[0].start.valid);
  EXPECT_EQ(v.operations[0].start.fields[5], 126);
  EXPECT_EQ(v.operations[1].kind, id(277));
  EXPECT_EQ(v.operations[1].note, id(279));

  // Below 650 both options read "n/a"; with a lock wait of 0 byte 714 is "off", else its number.
  info.put<uint32_t>(714, 17);
  // v still holds the fields of the first read. fieldOf returns the first match, so the reader
  // must replace the list: appended fields would leave the old 523 in front.
  ASSERT_TRUE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), state.b.size(), 640, v));
  EXPECT_EQ(fieldOf(v, 249), id(525));
  EXPECT_EQ(fieldOf(v, 251), id(525));
  EXPECT_EQ(fieldOf(v, 233), id(487));
  // Control 233 depends on two values. All ones at offset 714 gave text 486; 17 gives text 487
  // while the lock wait at state offset 220 is 0, and the number itself once that wait is 20.
  state.put<uint32_t>(220, 20);
  ASSERT_TRUE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), state.b.size(), 640, v));
  EXPECT_EQ(fieldOf(v, 233), str("17"));
}

// A currency database, marked by the 1 at offset 18, takes control 313 from offset 275 and ignores
// the text at 356 that an ordinary one shows there.
TEST(DbInfoText, CurrencyDatabase) {
  Bytes info(730), state(280);
  info.put<uint16_t>(18, 1).text(275, "Rates").text(356, "ignored");
  // A link is present in the state record on purpose: the currency database must not show it,
  // while the ordinary database read below with the same state does.
  state.text(100, "Linked").text(109, "Type");
  AdmDbInfoView v;
  ASSERT_TRUE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), state.b.size(), 650, v));
  EXPECT_EQ(v.disabled, (std::vector<int>{302, 304, 314}));
  EXPECT_EQ(fieldOf(v, 106), id(175));
  EXPECT_EQ(fieldOf(v, 312), id(176));
  EXPECT_EQ(fieldOf(v, 313), str("Rates"));
  // The loop searches by hand because fieldOf would report the absent control as a failure.
  for (const AdmInfoField& f : v.fields) EXPECT_NE(f.control, 303) << "a currency database links to none";

  Bytes normal(730);
  state.put<uint16_t>(190, 1);
  ASSERT_TRUE(admDbReadInfo(normal.b.data(), normal.b.size(), state.b.data(), state.b.size(), 650, v));
  // v comes from the currency read with three disabled controls, so an empty list shows that
  // reading clears it.
  EXPECT_TRUE(v.disabled.empty());
  EXPECT_EQ(fieldOf(v, 303), str("Linked"));
  EXPECT_EQ(fieldOf(v, 305), id(178));
}

TEST(DbInfoText, DamagedRecordsStayInsideTheirBlocks) {
  // Room for one whole volume and 100 bytes of a second; the partial entry must not be read,
  // whatever the count says.
  Bytes info(730 + 270 + 100), state(280);
  // Counts beyond the block, unterminated texts, an unsound size and a date out of range.
  info.put<uint32_t>(726, 1000);
  memset(&info.b[0], 'A', 9);
  memset(&info.b[32], 0x82, 81);  // lead bytes without end: cut at a whole character
  memset(&info.b[730], 'V', 256);
  info.put<double>(730 + 256, -5.0);
  operation(info, 0, 9, "", true, true, 0);
  // This hits the end date of slot 0: 57 is the date's offset in the entry and 8 skips four 16-bit
  // values to the month.
  info.put<uint16_t>(473 + 57 + 8, 12);  // month 12
  AdmDbInfoView v;
  ASSERT_TRUE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), state.b.size(), 650, v));
  EXPECT_EQ(v.application, "AAAAAAAA");
  // The stored count is shown as it stands, while the volume list is limited by the block to one
  // entry.
  EXPECT_EQ(fieldOf(v, 239), str("1000"));
  ASSERT_EQ(v.volumes.size(), 1u);
  EXPECT_EQ(v.volumes[0][0].text, std::string(255, 'V'));
  EXPECT_EQ(v.volumes[0][1], id(173));
  // The 81-byte field keeps one byte for the terminator. The other 80 form forty whole pairs, so
  // no lead byte is left alone at the end.
  EXPECT_EQ(fieldOf(v, 307).text.size(), 80u);
  ASSERT_EQ(v.operations.size(), 1u);
  EXPECT_EQ(v.operations[0].kind, AdmInfoText());
  EXPECT_TRUE(v.operations[0].start.valid);
  // An end that is present but out of range keeps the operation in the list with an invalid time;
  // only an end marked as absent removes it.
  EXPECT_FALSE(v.operations[0].end.valid);

  // 729 and 279 are each one byte short of the fixed part, which refuses the whole read.
  EXPECT_FALSE(admDbReadInfo(info.b.data(), 729, state.b.data(), state.b.size(), 650, v));
  EXPECT_FALSE(admDbReadInfo(info.b.data(), info.b.size(), state.b.data(), 279, 650, v));

  // A 158-byte head and one 91-byte entry, while the count at offset 2 claims five. As with
  // volumes, the count is shown as stored and only the whole entry is read.
  Bytes stats(158 + 91);
  stats.put<uint32_t>(2, 5).put<uint32_t>(10, 0x80000000u).put<double>(78, std::nan("")).text(158, "Year");
  stats.put<uint16_t>(158 + 81, 1).put<uint32_t>(158 + 83, 7);
  AdmDbStatsView s;
  ASSERT_TRUE(admDbReadStats(stats.b.data(), stats.b.size(), s));
  EXPECT_EQ(s.entryCount, "5");
  ASSERT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.entries[0].name, "Year");
  EXPECT_EQ(s.entries[0].kind, id(257));
  EXPECT_EQ(s.entries[0].first, "7");
  ASSERT_EQ(s.rows.size(), 9u);
  EXPECT_EQ(s.rows[0], (std::pair<int, AdmInfoText>{334, id(173)}));
  // 0x80000000 times 8 is 17179869184, so the product must be formed in 64 bits.
  EXPECT_EQ(s.rows[1], (std::pair<int, AdmInfoText>{335, str("17179869184")}));
  EXPECT_FALSE(admDbReadStats(stats.b.data(), 157, s));

  Bytes files(285 + 10);
  files.text(18, "Brews.otl").put<uint32_t>(274, 4096).put<uint16_t>(282, 1).put<uint8_t>(284, 1);
  // Three records are asked for, but 295 bytes hold only one of 285.
  auto rows = admDbReadFiles(files.b.data(), 3, files.b.size());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<AdmInfoText>{id(320), str("4096"), id(327), str("Brews.otl")}));

  Bytes storage(298 * 2);
  storage.text(2, "Reads").put<double>(290, 3.25).put<double>(298 + 290, -1.0);
  auto sm = admDbReadStorage(storage.b.data(), 2, storage.b.size());
  ASSERT_EQ(sm.size(), 2u);
  EXPECT_EQ(sm[0].second.text, "3.25           ");
  EXPECT_EQ(sm[1].second, id(173));
}

TEST(DbInfoText, ApplicationRecords) {
  // Two 9-byte names follow the 52-byte head, although three databases are counted.
  Bytes info(52 + 9 * 2);
  info.text(0, "Retail").put<uint16_t>(40, 7).put<uint16_t>(42, 65535).put<uint16_t>(48, 3).put<uint16_t>(50, 3);
  info.text(52, "Brews").text(61, "Overseas");
  AdmAppInfoView a;
  ASSERT_TRUE(admAppReadInfo(info.b.data(), info.b.size(), a));
  EXPECT_EQ(a.databases, (std::vector<std::string>{"Brews", "Overseas"}));  // the third is not in the block
  EXPECT_EQ(a.statusId, 345);
  EXPECT_EQ(a.modeId, 500);
  EXPECT_EQ(a.count, "65535");
  EXPECT_FALSE(admAppReadInfo(info.b.data(), 51, a));

  Bytes state(96);
  state.text(0, "Old").put<uint16_t>(82, 0x0137).put<uint32_t>(88, 119).put<uint32_t>(92, 4000000000u);
  state.put<uint8_t>(87, 1);
  AdmAppStateView s;
  ASSERT_TRUE(admAppReadState(state.b.data(), state.b.size(), s));
  EXPECT_EQ(s.access, 0x0137);
  EXPECT_EQ(s.seconds / 60, 1u);
  EXPECT_EQ(s.flags[5], 1);
  // Cuts 119 seconds to 60, a whole minute. The 60 read back at the end thus comes from the write
  // and not from the 119 already in the block.
  s.seconds = (s.seconds / 60) * 60;
  // A description is written whole or not at all: one crossing byte 79, or ending in a lone
  // lead byte, leaves the record as it was.
  for (const std::string& refused : {std::string(78, 'x') + "\x82\xa0", std::string(77, 'x') + "\x97"}) {
    // The first text has 80 bytes, one too many beside a terminator. The second has 78 and would
    // fit, so only its lone lead byte can refuse it.
    s.description = refused;
    EXPECT_FALSE(admAppWriteState(s, state.b.data(), state.b.size()));
    AdmAppStateView kept;
    ASSERT_TRUE(admAppReadState(state.b.data(), state.b.size(), kept));
    EXPECT_EQ(kept.description, "Old");
  }
  s.description = std::string(77, 'x') + "\x97\x5c";  // ends on byte 79 with 予
  EXPECT_TRUE(admAppWriteState(s, state.b.data(), state.b.size()));
  AdmAppStateView again;
  ASSERT_TRUE(admAppReadState(state.b.data(), state.b.size(), again));
  EXPECT_EQ(again.description, s.description);
  EXPECT_EQ(again.seconds, 60u);
  EXPECT_EQ(again.access, 0x0137);
  // A value above 2147483647 shows that the number stays unsigned in both directions.
  EXPECT_EQ(again.number, 4000000000u);
}

// A stored description ending in a lone lead byte is shown without it, and never with what
// follows the field.
TEST(DbInfoText, StoredDescriptionWithLoneLeadByte) {
  Bytes state(96);
  std::string stored = std::string(78, 'y') + "\x97";
  memcpy(state.b.data(), stored.data(), stored.size());
  // Byte 79 is still the terminator. The nonzero bytes after it would show up in the text if the
  // reader paired the lead byte with the terminator and ran on.
  memcpy(state.b.data() + 80, "\x01\x01", 2);
  AdmAppStateView v;
  ASSERT_TRUE(admAppReadState(state.b.data(), state.b.size(), v));
  EXPECT_EQ(v.description, std::string(78, 'y'));
  stored = std::string(79, 'z') + "\x97";  // no terminator at all
  memcpy(state.b.data(), stored.data(), stored.size());
  ASSERT_TRUE(admAppReadState(state.b.data(), state.b.size(), v));
  EXPECT_EQ(v.description, std::string(79, 'z'));
}

TEST(DbInfoText, TypedNumbers) {
  std::string t = "1a2b3";
  // The result tells whether anything was removed, so a second call on the cleaned text returns
  // false.
  EXPECT_TRUE(admInfoKeepDigits(t));
  EXPECT_EQ(t, "123");
  EXPECT_FALSE(admInfoKeepDigits(t));
  // want is 0 for accepted, 1 for not a usable number and 2 for above the limit. 71582788 * 60 =
  // 4294967280 still fits 32 bits, one more does not. Nineteen digits fit a uint64_t whatever they
  // are; the text of twenty is refused with 1 although its value is within the limit.
  struct Case { const char* text; uint64_t limit; int want; uint64_t value; } cases[] = {
      {"4294967295", 0xFFFFFFFFu, 0, 4294967295u}, {"4294967296", 0xFFFFFFFFu, 2, 0},
      {"9999999999999999999", 0xFFFFFFFFu, 2, 0}, {"", 10, 1, 0}, {"12x", 100, 1, 0},
      {"71582788", 71582788, 0, 71582788}, {"71582789", 71582788, 2, 0}, {"00000000000000000001", 5, 1, 0}};
  for (const Case& c : cases) {
    uint64_t v = 0;
    EXPECT_EQ(admInfoReadNumber(c.text, c.limit, &v), c.want) << c.text;
    EXPECT_EQ(v, c.value) << c.text;  // untouched (0) when refused
  }
}

}  // namespace
