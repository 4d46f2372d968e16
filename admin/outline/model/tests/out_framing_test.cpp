// The client library's file framing as the outline reader and writer rely on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "out_testgen.h"
#include "qorapin.h"

namespace {

// Checks the byte layout that the file calls produce and accept. One test writes a header and
// nested records and compares the raw file, one reads a written file back through the same calls,
// and one feeds handmade bytes, whole and damaged, to the readers. A file starts with 12 bytes
// (magic, file type, 1, header length 84) and the 84 header bytes built here as 1 to 84. Records
// follow, each with 8 bytes of opcode, version and content length. Calls share the handle's file
// position, so their order decides what is written or read.
std::vector<uint8_t> header84() {
  std::vector<uint8_t> h(QOR_FILE_HEADER_SIZE);
  for (size_t i = 0; i < h.size(); i++) h[i] = (uint8_t)(i + 1);
  return h;
}

// Header, an outer record holding 3 bytes and a nested empty record, then a seek back that
// overwrites two content bytes; the file keeps its length when closed.
TEST(Framing, NestedRecordsPositionsAndOverwriteInPlace) {
  std::string path = scratchPath("framing-nested");
  QORHFILE f = 0;
  ASSERT_EQ(0, qORCreateFile(0, &f, path.c_str()));
  std::vector<uint8_t> h = header84();
  ASSERT_EQ(0, qORWriteHeader(0, f, 300, h.data()));
  uint32_t outer = 0, content = 0, end = 0;
  ASSERT_EQ(0, qORBeginOpcode(0, f, 1515, 2, &outer));
  // The first record starts behind 12 + 84 = 96 bytes; this position is what qOREndOpcode later
  // needs to fill in the length.
  EXPECT_EQ(96u, outer);
  // Moving by 0 from the current position (mode 1) only asks where the file stands: 96 + 8 = 104.
  ASSERT_EQ(0, qORLseek(0, f, 0, 1, &content));
  EXPECT_EQ(104u, content);
  ASSERT_EQ(0, qORWrite(0, f, "abc", 3));
  ASSERT_EQ(0, qORWriteOpcode(0, f, 1950, 2));
  ASSERT_EQ(0, qOREndOpcode(0, f, outer));
  ASSERT_EQ(0, qORLseek(0, f, 0, 1, &end));
  // 104 + 3 content bytes + 8 for the nested record = 115, so closing the outer record leaves the
  // position at the end and not at the length it filled in.
  EXPECT_EQ(115u, end);
  ASSERT_EQ(0, qORLseek(0, f, (int32_t)content, 0, 0));
  ASSERT_EQ(0, qORWrite(0, f, "XY", 2));
  ASSERT_EQ(0, qORCloseFile(0, f));

  std::vector<uint8_t> expected = {'Q', 'O', 'R', 'F', 0x2C, 0x01, 1, 0, 84, 0, 0, 0};
  expected.insert(expected.end(), h.begin(), h.end());
  // The outer length is 115 - 104 = 11: it counts the nested record's own 8 bytes but not the
  // outer record's. 0x05EB is 1515 and 0x079E is 1950, low byte first.
  std::vector<uint8_t> records = {0xEB, 0x05, 2, 0, 11, 0, 0, 0, 'X', 'Y', 'c',
                                  0x9E, 0x07, 2, 0, 0,  0, 0, 0};
  expected.insert(expected.end(), records.begin(), records.end());
  EXPECT_EQ(expected, readFileBytes(path));
  remove(path.c_str());
}

TEST(Framing, ReadsBackWhatWasWrittenAndStopsAtTheEnd) {
  std::string path = scratchPath("framing-read");
  QORHFILE f = 0;
  ASSERT_EQ(0, qORCreateFile(0, &f, path.c_str()));
  std::vector<uint8_t> h = header84();
  uint32_t pos;
  ASSERT_EQ(0, qORWriteHeader(0, f, 900, h.data()));
  ASSERT_EQ(0, qORBeginOpcode(0, f, 3005, 3, &pos));
  ASSERT_EQ(0, qORWriteOpcode(0, f, 1950, 2));
  ASSERT_EQ(0, qORWrite(0, f, "12345", 5));
  ASSERT_EQ(0, qOREndOpcode(0, f, pos));
  ASSERT_EQ(0, qORCloseFile(0, f));

  ASSERT_EQ(0, qOROpenFile(0, &f, path.c_str()));
  std::vector<uint8_t> back(QOR_FILE_HEADER_SIZE);
  EXPECT_NE(0, qORReadHeader(0, f, 300, back.data())) << "a rules file is no outline";
  // The refused read may have moved the position, so the header is read again from the start.
  ASSERT_EQ(0, qORLseek(0, f, 0, 0, 0));
  ASSERT_EQ(0, qORReadHeader(0, f, 900, back.data()));
  EXPECT_EQ(h, back);
  uint16_t op, ver;
  uint32_t len;
  ASSERT_EQ(0, qORReadOpcode(0, f, &op, &ver, &len));
  EXPECT_EQ(3005, op);
  EXPECT_EQ(3, ver);
  // 8 bytes of nested record plus the 5 of "12345".
  EXPECT_EQ(13u, len);
  ASSERT_EQ(0, qORReadOpcode(0, f, &op, &ver, &len)) << "a record inside a record";
  EXPECT_EQ(1950, op);
  EXPECT_EQ(0u, len);
  char five[6] = {0};
  ASSERT_EQ(0, qORRead(0, f, five, 5));
  EXPECT_STREQ("12345", five);
  EXPECT_NE(0, qORReadOpcode(0, f, &op, &ver, &len)) << "end of file";
  // Three bytes before the end, a read of four must fail and not report a partial success.
  ASSERT_EQ(0, qORLseek(0, f, -3, 1, 0));
  EXPECT_NE(0, qORRead(0, f, five, 4)) << "short read";
  ASSERT_EQ(0, qORCloseFile(0, f));
  remove(path.c_str());
}

TEST(Framing, RejectsDamagedHeadersAndRecordsLongerThanTheFile) {
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
    bool headerOk;
    bool opcodeOk;
  };
  std::vector<uint8_t> good = {'Q', 'O', 'R', 'F', 0x2C, 0x01, 1, 0, 84, 0, 0, 0};
  good.resize(12 + 84);
  std::vector<uint8_t> withRecord = good;
  for (uint8_t b : {0xDC, 0x05, 1, 0, 4, 0, 0, 0, 1, 2, 3, 4}) withRecord.push_back(b);
  std::vector<uint8_t> longRecord = good;
  // The file has 4 content bytes after this record header, but the length claims 5.
  for (uint8_t b : {0xDC, 0x05, 1, 0, 5, 0, 0, 0, 1, 2, 3, 4}) longRecord.push_back(b);
  std::vector<uint8_t> badMagic = good;
  badMagic[0] = 'X';
  std::vector<uint8_t> badLength = good;
  badLength[8] = 83;
  // Keeps the 12 leading bytes and only 38 of the 84 that they announce.
  std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 50);
  std::vector<uint8_t> shortRecord = good;
  for (uint8_t b : {0xDC, 0x05, 1}) shortRecord.push_back(b);
  const Case cases[] = {
      {"record fits", withRecord, true, true},
      {"record one byte past the end", longRecord, true, false},
      {"header cut short", shortHeader, false, false},
      {"record header cut short", shortRecord, true, false},
      {"wrong magic", badMagic, false, false},
      {"header length other than 84", badLength, false, false},
  };
  for (const Case &c : cases) {
    std::string path = scratchPath("framing-damaged");
    ASSERT_TRUE(writeFileBytes(path, c.bytes));
    QORHFILE f = 0;
    ASSERT_EQ(0, qOROpenFile(0, &f, path.c_str()));
    uint8_t header[QOR_FILE_HEADER_SIZE];
    EXPECT_EQ(c.headerOk, qORReadHeader(0, f, 300, header) == 0) << c.what;
    // A record can only be tried once the header was accepted, as it starts where the header ends.
    if (c.headerOk) {
      uint16_t op, ver;
      uint32_t len;
      EXPECT_EQ(c.opcodeOk, qORReadOpcode(0, f, &op, &ver, &len) == 0) << c.what;
    }
    qORCloseFile(0, f);
    remove(path.c_str());
  }
}

}  // namespace
