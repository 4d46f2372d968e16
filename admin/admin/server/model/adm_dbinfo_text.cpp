/*
 * Turns packed binary records into view structures made of texts and message ids, and writes one
 * of them, the application state, back. The readers of single records check the size against the
 * fixed part, read fields by byte offset through the small helpers, fill a local view and hand it
 * over only at the end, so a refused record leaves the caller's view alone. The list readers
 * return rows instead, and none for a null list. Nothing is kept between calls, but the offsets
 * for reading and writing the state must agree.
 */
#include "adm_dbinfo_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "adm_text.h"

namespace {

const size_t kInfoFixed = 730, kVolumeSize = 270, kOperationSize = 75, kOperationsAt = 473;
const size_t kStateFixed = 280, kFileSize = 285, kStatsFixed = 158, kStatsEntry = 91;
const size_t kStorageEntry = 298, kAppFixed = 52, kAppStateFixed = 96;

uint8_t u8(const void* p, size_t at) { return static_cast<const uint8_t*>(p)[at]; }
// Multi-byte values are copied out because many offsets, such as 437, are not aligned for their
// type. The bytes are taken in the machine's own order, and the caller must have checked that the
// offset lies inside the record.
uint16_t u16(const void* p, size_t at) {
  uint16_t v;
  memcpy(&v, static_cast<const uint8_t*>(p) + at, sizeof v);
  return v;
}
uint32_t u32(const void* p, size_t at) {
  uint32_t v;
  memcpy(&v, static_cast<const uint8_t*>(p) + at, sizeof v);
  return v;
}
double f64(const void* p, size_t at) {
  double v;
  memcpy(&v, static_cast<const uint8_t*>(p) + at, sizeof v);
  return v;
}

// The text of a field of width bytes: up to its terminator, or cut at a whole character when
// the field has none; a lone lead byte before the end is no character and is not shown.
std::string fixedText(const void* p, size_t at, size_t width) {
  const char* s = static_cast<const char*>(p) + at;
  const void* nul = memchr(s, 0, width);
  // Without a terminator the last byte of the field is dropped, so a 9-byte name yields at most 8
  // bytes, the same as a terminated one.
  size_t n = nul ? static_cast<size_t>(static_cast<const char*>(nul) - s) : width - 1;
  return std::string(s, admTextFit(s, n, n));
}

AdmInfoText textOrEmpty(const std::string& text) { return text.empty() ? admInfoId(ADM_IS_EMPTY) : admInfoStr(text); }

std::string number(uint64_t v) {
  char text[24];
  snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
  return text;
}

AdmInfoText yesNo(bool set) { return admInfoId(set ? ADM_IS_YES : ADM_IS_NO); }

// A partition size in KB: unlimited for 0, the whole KB of a sound value, else the empty text.
AdmInfoText partitionSize(double kb) {
  if (kb == 0) return admInfoId(ADM_IS_UNLIMITED);
  // The limit is 2 to the power 64: converting a double at or above it, a negative one or a NaN to
  // uint64_t is undefined, so these must leave before the cast. A value of 1536.7 shows as "1536
  // K".
  if (!std::isfinite(kb) || kb < 0 || kb >= 18446744073709551616.0) return admInfoId(ADM_IS_EMPTY);
  return admInfoStr(number(static_cast<uint64_t>(kb)) + " K");
}

int volumeTypeId(unsigned type) {
  return type == 1 ? ADM_IS_VOLUME_INDEX : type == 2 ? ADM_IS_VOLUME_DATA : ADM_IS_VOLUME_BOTH;
}

}  // namespace

AdmInfoText admInfoId(int id) {
  AdmInfoText t;
  t.id = id;
  return t;
}

AdmInfoText admInfoStr(const std::string& text) {
  AdmInfoText t;
  t.text = text;
  return t;
}

AdmInfoDate admInfoReadDate(const void* bytes) {
  AdmInfoDate d;
  for (int i = 0; i < 7; ++i) d.fields[i] = u16(bytes, 2 * static_cast<size_t>(i));
  const int* f = d.fields;
  // The ranges follow struct tm: seconds up to 60 for a leap second, days from 1, months from 0.
  // Each field is judged alone, so day 31 passes in any month. The fields are filled even when the
  // date is not valid, so callers must look at valid first.
  d.valid = f[0] <= 60 && f[1] <= 59 && f[2] <= 23 && f[3] >= 1 && f[3] <= 31 && f[4] <= 11 && f[5] <= 8099 &&
            f[6] <= 6;
  return d;
}

int admInfoStatusId(unsigned status) {
  switch (status) {
    case 1: return ADM_IS_STATUS_1;
    case 2: return ADM_IS_STATUS_2;
    case 3: return ADM_IS_STATUS_3;
    default: return ADM_IS_STATUS_OTHER;
  }
}

int admInfoAccessId(unsigned access) {
  // The bits are tested from the highest down because a stronger access word also carries the
  // weaker bits: 0x0137 has 0x20, 4, 2 and 1 set and must give the 0x20 text.
  if (access & 0x20) return ADM_IS_ACCESS_20;
  if (access & 4) return ADM_IS_ACCESS_4;
  if (access & 2) return ADM_IS_ACCESS_2;
  if (access & 1) return ADM_IS_ACCESS_1;
  return ADM_IS_ACCESS_NONE;
}

int admInfoModeId(unsigned mode) { return mode == 3 ? ADM_IS_MODE_3 : ADM_IS_MODE_OTHER; }

int admInfoAccessRadio(unsigned access) {
  // Keep this order in step with admInfoAccessId, so that the radio button and the text name the
  // same level.
  if (access & 0x20) return 4;
  if (access & 4) return 3;
  if (access & 2) return 2;
  if (access & 1) return 1;
  return 0;
}

uint16_t admInfoAccessOfRadio(int radio) {
  // Each word leads back to its own index through admInfoAccessRadio: 0x0117 has bit 4 but not
  // 0x20 and gives 3. An index outside 0 to 4 yields no access.
  static const uint16_t words[5] = {0, 0x0111, 0x0113, 0x0117, 0x0137};
  return radio >= 0 && radio < 5 ? words[radio] : 0;
}

unsigned admInfoVersionCode(unsigned major, unsigned minor) {
  // The masks keep each part to 16 bits, so the result stays far below the range of unsigned.
  return ((major & 0xFFFFu) * 10 + (minor & 0xFFFFu)) * 10;
}

// The shift rounds down, so 1023 bytes show as "0 K".
std::string admInfoKb(uint64_t bytes) { return number(bytes >> 10) + " K"; }

std::string admInfoElapsed(uint32_t days, uint32_t hours, uint32_t minutes, uint32_t seconds) {
  char text[64];
  // The days are widened before the multiplication so that a large count cannot wrap. Two days and
  // 3 hours give 51 hours; minutes and seconds are only padded, never carried over.
  snprintf(text, sizeof text, "%llu:%02lu:%02lu", static_cast<unsigned long long>(days) * 24 + hours,
           static_cast<unsigned long>(minutes), static_cast<unsigned long>(seconds));
  return text;
}

AdmInfoText admInfoDouble(double value, int decimals) {
  // The upper bound also keeps the text inside the buffer: at most 16 digits, a point and 9
  // decimals. The comparisons would let a NaN through, so isfinite has to be asked as well.
  if (!std::isfinite(value) || value < 0 || value > 1e15 || decimals < 0 || decimals > 9) return admInfoId(ADM_IS_EMPTY);
  char text[64];
  snprintf(text, sizeof text, "%-15.*f", decimals, value);
  return admInfoStr(text);
}

std::vector<int> admInfoSpread(int width, int columns) {
  std::vector<int> widths;
  if (columns <= 0) return widths;
  if (width < 0) width = 0;
  int each = width / columns;
  widths.assign(static_cast<size_t>(columns), each);
  // The last column takes what the division leaves over: width 100 in 3 columns gives 33, 33 and
  // 34.
  widths.back() = width - each * (columns - 1);
  return widths;
}

std::vector<int> admInfoFitColumns(int width, const std::vector<int>& wanted) {
  std::vector<int> widths;
  int needed = 0;
  for (int w : wanted) {
    widths.push_back(w > 0 ? w : 0);
    needed += widths.back();
  }
  // Texts that already fill or exceed the grid keep their wanted widths. Otherwise width 100 with
  // wanted 10, 20 and 30 leaves 40, spread as 13, 13 and 14, which gives 23, 33 and 44.
  if (widths.empty() || needed >= width) return widths;
  std::vector<int> extra = admInfoSpread(width - needed, static_cast<int>(widths.size()));
  for (size_t i = 0; i < widths.size(); ++i) widths[i] += extra[i];
  return widths;
}

bool admInfoKeepDigits(std::string& text) {
  std::string kept;
  for (char c : text)
    if (c >= '0' && c <= '9') kept += c;
  bool removed = kept.size() != text.size();
  text.swap(kept);
  return removed;
}

int admInfoReadNumber(const std::string& text, uint64_t limit, uint64_t* value) {
  // Nineteen digits are at most 9999999999999999999, which is below 2 to the power 64, so the loop
  // below cannot overflow. Leading zeros count towards the 19.
  if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) return 1;
  uint64_t v = 0;
  for (char c : text) v = v * 10 + static_cast<uint64_t>(c - '0');
  // Above the limit *value stays as it was, so the caller must test the result before using it.
  if (v > limit) return 2;
  if (value) *value = v;
  return 0;
}

bool admDbReadInfo(const void* info, size_t infoSize, const void* state, size_t stateSize, unsigned versionCode,
                   AdmDbInfoView& view) {
  // Every fixed offset used below lies within these two lengths, so the later reads need no check
  // of their own. The check also keeps the volume subtraction from wrapping.
  if (!info || !state || infoSize < kInfoFixed || stateSize < kStateFixed) return false;
  AdmDbInfoView v;
  v.application = fixedText(info, 0, 9);
  v.database = fixedText(info, 9, 9);
  v.currency = u16(info, 18) == 1;
  v.status = u16(info, 20);
  v.startTime = u32(info, 437);
  // The lambda holds a reference to the local v, so it must not be used once v has been moved
  // from.
  auto put = [&v](int control, const AdmInfoText& value) { v.fields.push_back({control, value}); };

  // Currency page.
  for (int i = 0; i < 3; ++i) put(307 + 2 * i, textOrEmpty(fixedText(info, 32 + 81 * static_cast<size_t>(i), 81)));
  if (v.currency) {
    // This branch puts no value for controls 303, 305 and 315, which belong to the link with a
    // currency database.
    v.disabled = {302, 304, 314};
    put(106, admInfoId(ADM_IS_CURRENCY_DB));
    put(312, admInfoId(ADM_IS_CURRENCY_NA));
    put(313, textOrEmpty(fixedText(info, 275, 81)));
  } else {
    put(106, admInfoId(ADM_IS_NORMAL_DB));
    std::string linked = fixedText(state, 100, 9);
    put(303, textOrEmpty(linked));
    // Without a linked database neither operation applies, so the word at 190 is looked at only
    // when a name is present.
    put(305, linked.empty() ? admInfoId(ADM_IS_EMPTY) : admInfoId(u16(state, 190) == 0 ? ADM_IS_DIVIDE : ADM_IS_MULTIPLY));
    put(313, textOrEmpty(fixedText(info, 356, 81)));
    put(315, textOrEmpty(fixedText(state, 109, 80)));
  }

  // General page.
  put(124, admInfoStr(fixedText(state, 0, 80)));
  char signedText[16];
  // The stored word is signed: 0xFFFFFFFF shows as -1.
  snprintf(signedText, sizeof signedText, "%ld", static_cast<long>(static_cast<int32_t>(u32(info, 26))));
  put(108, admInfoStr(signedText));
  put(110, admInfoId(admInfoStatusId(v.status)));
  put(112, admInfoId(admInfoAccessId(u16(state, 82))));
  put(114, yesNo(u8(state, 80) != 0));
  put(122, yesNo(u8(state, 81) != 0));
  put(116, yesNo(u8(state, 98) != 0));
  put(120, yesNo(u8(state, 99) != 0));
  // This flag is inverted: a zero byte shows as yes, unlike the four above it.
  put(118, yesNo(u8(state, 96) == 0));

  // Run-time page fields of the information record.
  put(505, admInfoStr(number(u16(info, 22))));

  // Storage page.
  static const int sizeControls[8] = {207, 208, 210, 211, 213, 214, 216, 217};
  // Eight sizes of 4 bytes run from 441 to 473, where the operation slots begin. The control ids
  // have gaps, hence the table.
  for (int i = 0; i < 8; ++i) put(sizeControls[i], admInfoStr(admInfoKb(u32(info, 441 + 4 * static_cast<size_t>(i)))));
  put(219, admInfoId(u8(info, 698) ? ADM_IS_FLAG698_SET : ADM_IS_FLAG698_CLEAR));
  put(221, yesNo(u8(info, 699) != 0));
  // The bit at 700 counts only while byte 699 is set; otherwise the field is blank rather than
  // showing the empty-field message.
  put(223, u8(info, 699) ? admInfoId(u8(info, 700) & 1 ? ADM_IS_BIT700_SET : ADM_IS_BIT700_CLEAR) : admInfoStr(""));
  put(241, admInfoId(u8(info, 710) ? ADM_IS_SET : ADM_IS_CLEAR));
  // Code 650 is server version 6.5. For older servers the two state bytes are not consulted.
  if (versionCode < 650) {
    put(249, admInfoId(ADM_IS_OPTION_NA));
    put(251, admInfoId(ADM_IS_OPTION_NA));
  } else {
    put(249, admInfoId(u8(state, 212) & 1 ? ADM_IS_OPTION_ON : ADM_IS_OPTION_OFF));
    put(251, admInfoId(u8(state, 217) & 1 ? ADM_IS_OPTION_ON : ADM_IS_OPTION_OFF));
  }
  put(225, admInfoStr(admInfoKb(u32(info, 702))));
  put(227, admInfoStr(admInfoKb(u32(info, 706))));
  put(229, admInfoId(u16(info, 712) == 1 ? ADM_IS_WORD712_1 : ADM_IS_WORD712_OTHER));
  put(231, yesNo(u8(info, 711) != 0));
  uint32_t at714 = u32(info, 714);
  // The all-ones value is tested first and wins over the state word at 220. A number is shown only
  // when both tests fail.
  put(233, at714 == 0xFFFFFFFFu ? admInfoId(ADM_IS_714_NONE)
           : u32(state, 220) == 0 ? admInfoId(ADM_IS_714_OFF)
                                  : admInfoStr(number(at714)));
  put(235, admInfoStr(number(u32(info, 718))));
  put(237, admInfoStr(number(u32(info, 722))));
  uint32_t volumeCount = u32(info, 726);
  // This is the count the record claims; the grid below may have fewer rows if the block ends
  // early.
  put(239, admInfoStr(number(volumeCount)));

  // Only entries that fit whole are read: a block of 1300 bytes leaves 570 after the fixed part,
  // room for 2 volumes whatever the count says.
  size_t whole = (infoSize - kInfoFixed) / kVolumeSize;
  for (size_t i = 0; i < volumeCount && i < whole; ++i) {
    size_t at = kInfoFixed + i * kVolumeSize;
    uint32_t fileKb = u32(info, at + 266);
    v.volumes.push_back({admInfoStr(fixedText(info, at, 256)), partitionSize(f64(info, at + 256)),
                         admInfoId(volumeTypeId(u16(info, at + 264))),
                         fileKb ? admInfoStr(number(fileKb) + " K") : admInfoId(ADM_IS_UNLIMITED)});
  }

  for (size_t i = 0; i < 3; ++i) {
    size_t at = kOperationsAt + i * kOperationSize;
    // A slot needs both its start and end time words; an empty one is skipped without ending the
    // loop, since a later slot may be in use.
    if (!u32(info, at + 35) || !u32(info, at + 53)) continue;
    AdmInfoOperation op;
    uint32_t kind = u32(info, at);
    // This relies on the three ADM_IS_OP_ ids being consecutive: kind 1 gives 277. A kind above 2
    // leaves the text blank but keeps the row.
    if (kind <= 2) op.kind = admInfoId(ADM_IS_OP_CALC + static_cast<int>(kind));
    op.user = fixedText(info, at + 4, 31);
    op.start = admInfoReadDate(static_cast<const uint8_t*>(info) + at + 39);
    op.end = admInfoReadDate(static_cast<const uint8_t*>(info) + at + 57);
    uint32_t note = u32(info, at + 71);
    // Notes belong to loads only. When both bits are set the error note wins.
    if (kind == 1 && (note & 1)) op.note = admInfoId(ADM_IS_NOTE_ERRORS);
    else if (kind == 1 && (note & 2)) op.note = admInfoId(ADM_IS_NOTE_BUILD);
    v.operations.push_back(op);
  }
  view = std::move(v);
  return true;
}

std::vector<std::vector<AdmInfoText>> admDbReadFiles(const void* list, size_t count, size_t size) {
  std::vector<std::vector<AdmInfoText>> rows;
  if (!list) return rows;
  // The smaller of the claimed count and the whole entries in the block ends the loop, so a short
  // block gives fewer rows, not a failure.
  for (size_t i = 0; i < count && i < size / kFileSize; ++i) {
    size_t at = i * kFileSize;
    rows.push_back({admInfoId(u16(list, at + 282) == 1 ? ADM_IS_FILE_KIND1 : ADM_IS_FILE_OTHER),
                    admInfoStr(number(u32(list, at + 274))),
                    admInfoId(u8(list, at + 284) ? ADM_IS_FILE_OPEN : ADM_IS_FILE_CLOSED),
                    admInfoStr(fixedText(list, at + 18, 256))});
  }
  return rows;
}

bool admDbReadStats(const void* record, size_t size, AdmDbStatsView& view) {
  if (!record || size < kStatsFixed) return false;
  AdmDbStatsView v;
  uint32_t count = u32(record, 2);
  v.entryCount = number(count);
  v.rows.push_back({334, admInfoDouble(f64(record, 78), 0)});
  // Widened to 64 bits before multiplying by 8, since the product may need 35 bits.
  v.rows.push_back({335, admInfoStr(number(static_cast<uint64_t>(u32(record, 10)) * 8))});
  v.rows.push_back({336, admInfoDouble(f64(record, 22), 0)});
  v.rows.push_back({337, admInfoDouble(f64(record, 30), 0)});
  v.rows.push_back({338, admInfoDouble(f64(record, 38), 0)});
  v.rows.push_back({339, admInfoDouble(f64(record, 134), 5)});
  v.rows.push_back({340, admInfoDouble(f64(record, 142), 5)});
  v.rows.push_back({341, admInfoDouble(f64(record, 150), 5)});
  v.rows.push_back({522, admInfoDouble(f64(record, 54), 5)});
  // As with the volumes, entryCount keeps the claimed number even when the block holds fewer whole
  // entries.
  for (size_t i = 0; i < count && i < (size - kStatsFixed) / kStatsEntry; ++i) {
    size_t at = kStatsFixed + i * kStatsEntry;
    v.entries.push_back({fixedText(record, at, 81),
                         admInfoId(u16(record, at + 81) == 1 ? ADM_IS_ENTRY_KIND1 : ADM_IS_ENTRY_NORMAL),
                         number(u32(record, at + 83)), number(u32(record, at + 87))});
  }
  view = std::move(v);
  return true;
}

std::vector<std::pair<std::string, AdmInfoText>> admDbReadStorage(const void* list, size_t count, size_t size) {
  std::vector<std::pair<std::string, AdmInfoText>> rows;
  if (!list) return rows;
  for (size_t i = 0; i < count && i < size / kStorageEntry; ++i) {
    size_t at = i * kStorageEntry;
    // The name field ends at 290, exactly where the value starts, and the value's 8 bytes complete
    // the 298.
    rows.emplace_back(fixedText(list, at + 2, 288), admInfoDouble(f64(list, at + 290), 2));
  }
  return rows;
}

bool admAppReadInfo(const void* record, size_t size, AdmAppInfoView& view) {
  if (!record || size < kAppFixed) return false;
  AdmAppInfoView v;
  v.name = fixedText(record, 0, 9);
  v.count = number(u16(record, 42));
  v.startTime = u32(record, 44);
  v.statusId = admInfoStatusId(u16(record, 40));
  v.modeId = admInfoModeId(u16(record, 50));
  size_t count = u16(record, 48);
  // The names follow the fixed part in steps of 9 bytes: a record of 80 bytes has 28 left and
  // gives at most 3 names.
  for (size_t i = 0; i < count && i < (size - kAppFixed) / 9; ++i) v.databases.push_back(fixedText(record, kAppFixed + 9 * i, 9));
  view = std::move(v);
  return true;
}

bool admAppReadState(const void* record, size_t size, AdmAppStateView& view) {
  if (!record || size < kAppStateFixed) return false;
  AdmAppStateView v;
  v.description = fixedText(record, 0, ADM_APP_DESCRIPTION_BYTES + 1);
  // The flags are not contiguous because the access word sits at 82. admAppWriteState has the same
  // table, and the two must change together.
  static const size_t flagAt[6] = {80, 81, 84, 85, 86, 87};
  for (int i = 0; i < 6; ++i) v.flags[i] = u8(record, flagAt[i]);
  v.access = u16(record, 82);
  v.seconds = u32(record, 88);
  v.number = u32(record, 92);
  view = v;
  return true;
}

bool admAppWriteState(const AdmAppStateView& view, void* record, size_t size) {
  if (!record || size < kAppStateFixed) return false;
  uint8_t* r = static_cast<uint8_t*>(record);
  // The description comes first because it is the last thing that can refuse; the other fields are
  // written only after it has fitted.
  if (admTextCopyField(reinterpret_cast<char*>(r), ADM_APP_DESCRIPTION_BYTES + 1, view.description.c_str()) !=
      ADM_FIELD_FITS)
    return false;
  static const size_t flagAt[6] = {80, 81, 84, 85, 86, 87};
  // Any nonzero flag is stored as 1, so a flag read as 5 does not come back unchanged.
  for (int i = 0; i < 6; ++i) r[flagAt[i]] = view.flags[i] ? 1 : 0;
  memcpy(r + 82, &view.access, 2);
  memcpy(r + 88, &view.seconds, 4);
  memcpy(r + 92, &view.number, 4);
  return true;
}
