// The server information sheet's reading of records: fields in their places, and counts and
// texts that a damaged reply states beyond its record cut to what the record holds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adm_serverinfo_text.h"
#include "qorapin.h"

namespace {

// An OS resources record of the given drives, whose count field may say otherwise.
std::vector<unsigned char> osRecord(const std::vector<std::string>& drives, uint32_t count) {
  // One zeroed block holds the fixed part and the drive entries right behind it, as in a reply.
  // Fields not set below therefore read as empty or zero.
  std::vector<unsigned char> bytes(sizeof(QOROSRESOURCES) + drives.size() * sizeof(QORDRIVEINFO));
  QOROSRESOURCES* os = reinterpret_cast<QOROSRESOURCES*>(bytes.data());
  strcpy(os->osName, "Windows NT");
  strcpy(os->osVersion, "6.1 (build 7601)");
  const uint16_t now[7] = {5, 4, 3, 16, 11, 126, 3};
  memcpy(os->now, now, sizeof now);
  os->startTime = 1000;
  os->processors = 8;
  strcpy(os->processorType, "x64");
  os->memoryKB = 4096, os->memoryFreeKB = 1024, os->memoryLoad = 75;
  os->flags = 0x05;
  // 19 bytes: HOST with its terminator is 5, host.example with its own is 13, and the literal's
  // closing zero is the empty string that ends the list.
  memcpy(os->names, "HOST\0host.example\0", 19);
  os->pageFileKB = 10, os->pageFileFreeKB = 9, os->virtualFreeKB = 8;
  // Taken from the argument and not from the drives, so a test can state more or fewer entries
  // than are there.
  os->driveCount = count;
  QORDRIVEINFO* d = reinterpret_cast<QORDRIVEINFO*>(os + 1);
  for (size_t i = 0; i < drives.size(); ++i) {
    strcpy(d[i].name, drives[i].c_str());
    strcpy(d[i].fileSystem, "NTFS");
    strcpy(d[i].type, "fixed");
    // The total grows with the index, which lets a test tell the entries apart: the second drive
    // has 101.
    d[i].totalMB = 100 + (uint32_t)i, d[i].freeMB = 50, d[i].serialNumber = 0xFFFFFFFFu;
  }
  return bytes;
}

TEST(ServerInfoText, OsResourcesFields) {
  std::vector<unsigned char> rec = osRecord({"C:\\", "D:\\"}, 2);
  AdmSIOsView v;
  ASSERT_TRUE(admSIReadOSResources(rec.data(), rec.size(), v));
  // Name and version are two fields of the record, joined with one space for display.
  EXPECT_EQ("Windows NT 6.1 (build 7601)", v.system);
  const int date[7] = {5, 4, 3, 16, 11, 126, 3};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(date[i], v.dateFields[i]) << i;
  }
  EXPECT_EQ(1000u, v.startTime);
  EXPECT_EQ("8", v.processors);
  EXPECT_EQ("x64", v.processorType);
  EXPECT_EQ("4096|1024|75", v.memory[0] + "|" + v.memory[1] + "|" + v.memory[2]);
  EXPECT_EQ("10|9|8", v.pageFile[0] + "|" + v.pageFile[1] + "|" + v.pageFile[2]);
  EXPECT_EQ(0x05, v.flags);
  // The terminators between the names become single spaces, with none after the last.
  EXPECT_EQ("HOST host.example", v.names);
  ASSERT_EQ(2u, v.drives.size());
  EXPECT_EQ("D:\\|NTFS|fixed|101|50|4294967295", v.drives[1].name + "|" + v.drives[1].fileSystem + "|" +
                                                      v.drives[1].type + "|" + v.drives[1].totalMB + "|" +
                                                      v.drives[1].freeMB + "|" + v.drives[1].serial);
  // The offset is counted from the start of the record: 509 bytes of fixed part and one entry of
  // 384 give 893 for the second drive.
  EXPECT_EQ(509u + 384u, v.drives[1].offset);
}

// The drive count against the entries the record holds: the smaller wins.
TEST(ServerInfoText, DriveCountBoundedByTheRecord) {
  struct Row {
    const char* what;
    size_t present;
    uint32_t count;
    size_t cut;  // bytes taken off the record's end
    size_t shown;
  } rows[] = {
      {"as stated", 2, 2, 0, 2},
      {"an empty list", 0, 0, 0, 0},
      {"count beyond the record", 2, 5, 0, 2},
      {"a huge count", 1, 0xFFFFFFFFu, 0, 1},
      {"fewer stated than present", 2, 1, 0, 1},
      {"last entry cut short", 2, 2, 1, 1},
      {"count with no entries", 0, 3, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<std::string> names = {"C:\\", "D:\\"};
    // Keeps the first names, so present may be at most 2 here; more would add drives with empty
    // names.
    names.resize(r.present);
    std::vector<unsigned char> rec = osRecord(names, r.count);
    AdmSIOsView v;
    // The shorter length is passed while the buffer stays whole. With one byte off, the second
    // entry has 383 of its 384 bytes and is not shown.
    ASSERT_TRUE(admSIReadOSResources(rec.data(), rec.size() - r.cut, v));
    EXPECT_EQ(r.shown, v.drives.size());
  }
  std::vector<unsigned char> rec = osRecord({}, 0);
  AdmSIOsView v;
  // Set beforehand to show that a refused record leaves the caller's view untouched.
  v.system = "kept";
  EXPECT_FALSE(admSIReadOSResources(rec.data(), rec.size() - 1, v)) << "shorter than the fixed part";
  EXPECT_EQ("kept", v.system);
  AdmSIDrive d;
  // An offset equal to the record's size leaves no room for an entry, even though it is not past
  // the end.
  EXPECT_FALSE(admSIReadDrive(rec.data(), rec.size(), rec.size(), d));
  // Adding an entry's 384 bytes to this offset wraps round to 383, which is below the record's
  // 509. The bound therefore cannot rest on a plain sum.
  EXPECT_FALSE(admSIReadDrive(rec.data(), rec.size(), (size_t)-1, d));
}

// Texts without their terminator stop at the field's end, and the name list at its field's.
TEST(ServerInfoText, UnterminatedTextsStayInTheirFields) {
  std::vector<unsigned char> rec = osRecord({"C:\\"}, 1);
  QOROSRESOURCES* os = reinterpret_cast<QOROSRESOURCES*>(rec.data());
  // The version field comes from its own place, so a name of 61 letters must be followed by the
  // version once and not by whatever lies behind the name.
  memset(os->osName, 'A', sizeof os->osName);
  memset(os->names, 'N', sizeof os->names);
  QORDRIVEINFO* d = reinterpret_cast<QORDRIVEINFO*>(os + 1);
  memset(d->name, 'C', sizeof d->name);
  memset(d->type, 'T', sizeof d->type);
  d->type[59] = '\x82';  // a lead byte whose trail byte would lie past the field
  d->type[60] = '\x81';
  AdmSIOsView v;
  ASSERT_TRUE(admSIReadOSResources(rec.data(), rec.size(), v));
  EXPECT_EQ(std::string(61, 'A') + " 6.1 (build 7601)", v.system);
  EXPECT_EQ(std::string(256, 'N'), v.names);
  EXPECT_EQ(std::string(121, 'C'), v.drives[0].name);
  // Here bytes 59 and 60 form a whole character inside the 61-byte field, so both are kept.
  EXPECT_EQ(std::string(59, 'T') + "\x82\x81", v.drives[0].type);
  d->type[59] = 'T';
  // Now the lead byte is the last one of the field. It is dropped and 60 letters remain.
  d->type[60] = '\x82';
  ASSERT_TRUE(admSIReadOSResources(rec.data(), rec.size(), v));
  // The view is used again, so this also shows that a new reading replaces the drives: an appended
  // entry would leave the old text at index 0.
  EXPECT_EQ(std::string(60, 'T'), v.drives[0].type) << "no half character";
  memset(os->names, 0, sizeof os->names);
  ASSERT_TRUE(admSIReadOSResources(rec.data(), rec.size(), v));
  EXPECT_EQ("", v.names) << "an empty list";
}

TEST(ServerInfoText, SystemConfigurationAndValuesBounded) {
  // Room for exactly two items, which is what the reading must show for the three counts below.
  std::vector<unsigned char> rec(sizeof(QORSYSCFG) + 2 * sizeof(QORSYSCFGITEM));
  QORSYSCFG* cfg = reinterpret_cast<QORSYSCFG*>(rec.data());
  strcpy(cfg->server, "ALPHA");
  strcpy(cfg->version, "6.5.0");
  cfg->startTime = 77;
  QORSYSCFGITEM* items = reinterpret_cast<QORSYSCFGITEM*>(cfg + 1);
  strcpy(items[0].name, "Users"), strcpy(items[0].value, "3");
  // Name and value are both filled to the end, so a reading that ran on would put v's into the
  // name.
  memset(items[1].name, 'n', sizeof items[1].name);
  memset(items[1].value, 'v', sizeof items[1].value);
  for (uint32_t count : {2u, 9u, 0xFFFFFFFFu}) {
    cfg->itemCount = count;
    AdmSISysCfgView v;
    ASSERT_TRUE(admSIReadSysCfg(rec.data(), rec.size(), v));
    EXPECT_EQ("ALPHA", v.server);
    EXPECT_EQ("6.5.0", v.version);
    EXPECT_EQ(77u, v.startTime);
    ASSERT_EQ(2u, v.items.size()) << count;
    EXPECT_EQ((std::pair<std::string, std::string>("Users", "3")), v.items[0]);
    EXPECT_EQ(std::string(61, 'n'), v.items[1].first) << "the name stops where the value starts";
    EXPECT_EQ(std::string(62, 'v'), v.items[1].second);
  }
  AdmSISysCfgView v;
  // The length passed sets the bound, not the size of the buffer behind it, and 199 bytes do not
  // cover the fixed part.
  EXPECT_FALSE(admSIReadSysCfg(rec.data(), 199, v));

  // A 4-byte count and one entry of 287 bytes, while the count claims far more.
  std::vector<unsigned char> values(4 + 287);
  QORCONFIGVALUES* head = reinterpret_cast<QORCONFIGVALUES*>(values.data());
  head->count = 0xFFFFFFFFu;
  QORCONFIGVALUE* value = reinterpret_cast<QORCONFIGVALUE*>(head + 1);
  strcpy(value->name, "site.name"), strcpy(value->value, "Tokyo");
  AdmSIPairs pairs;
  ASSERT_TRUE(admSIReadConfigValues(values.data(), values.size(), pairs));
  ASSERT_EQ(1u, pairs.size());
  EXPECT_EQ("Tokyo", pairs[0].second);
  // The pairs still hold the entry read before. The call succeeds and must empty them, since no
  // whole entry is left.
  ASSERT_TRUE(admSIReadConfigValues(values.data(), values.size() - 1, pairs));
  EXPECT_TRUE(pairs.empty()) << "an entry cut short is not shown";
  // Three bytes do not even hold the count, so this is a failure and not an empty list.
  EXPECT_FALSE(admSIReadConfigValues(values.data(), 3, pairs));
}

TEST(ServerInfoText, StatusRowsAndTexts) {
  QORDBSTATUSENTRY list[2];
  memset(list, 0, sizeof list);
  // Seven bytes take the terminator along, as do the six for Brews.
  memcpy(list[0].application, "Retail", 7);
  memcpy(list[0].database, "Brews", 6);
  list[0].applicationStatus = 2, list[0].databaseStatus = 4;
  memset(list[1].application, 'A', 9);  // no terminator: the database's field follows
  memset(list[1].database, 'D', 9);
  list[1].databaseStatus = QOR_DBSTATUS_NONE;
  std::vector<AdmSIStatusRow> rows = admSIReadDatabaseStatus(list, 2);
  ASSERT_EQ(2u, rows.size());
  EXPECT_EQ("Retail/Brews/2/4", rows[0].application + "/" + rows[0].database + "/" +
                                    std::to_string(rows[0].applicationStatus) + "/" +
                                    std::to_string(rows[0].databaseStatus));
  // Nine letters and no D: the reading stops at the field's width and does not run into the
  // database name.
  EXPECT_EQ("AAAAAAAAA", rows[1].application);
  EXPECT_EQ("DDDDDDDDD", rows[1].database);
  // A null list gives no rows even when the count says 3.
  EXPECT_TRUE(admSIReadDatabaseStatus(nullptr, 3).empty());

  // The status doubles as the index for 0 to 3. Anything above gives -1, which a caller has to
  // check before using it as an index.
  const struct { unsigned status; int index; } statuses[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, -1}, {0xFFFF, -1}};
  for (const auto& s : statuses) {
    EXPECT_EQ(s.index, admSIStatusIndex(s.status)) << s.status;
  }

  // The names belong to the lowest four bits in order: 0x05 is 1 plus 4, so the first and third
  // are shown. Bits above these have no name and add nothing, as 0xF0 shows.
  const std::string names[4] = {"multi", "network", "mouse", "remote"};
  const struct { uint8_t flags; const char* text; } flags[] = {
      {0x00, ""}, {0x05, "multi, mouse"}, {0x08, "remote"}, {0x0F, "multi, network, mouse, remote"}, {0xF0, ""}};
  for (const auto& f : flags) {
    EXPECT_EQ(f.text, admSIFlagText(f.flags, names)) << (int)f.flags;
  }
}

TEST(ServerInfoText, ElapsedTimes) {
  // Days are turned into hours and not shown apart: 1 day and 2 hours give 26, 400 days and 23
  // hours give 9623. The largest day count gives 103079215080 hours, which needs more than 32
  // bits. Minutes and seconds are padded to two digits, hours are not.
  const struct { uint32_t d, h, m, s; const char* text; } rows[] = {
      {0, 0, 0, 0, "0:00:00"},
      {0, 0, 5, 9, "0:05:09"},
      {1, 2, 3, 4, "26:03:04"},
      {400, 23, 59, 59, "9623:59:59"},
      {0xFFFFFFFFu, 0, 0, 0, "103079215080:00:00"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(r.text, admSIElapsedText(r.d, r.h, r.m, r.s));
  }
}

}  // namespace
