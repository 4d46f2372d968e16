// Client files read and written while an attacker on the Unix side swaps symbolic links to
// store files in at every name the calls make, at the client's name, and for the client's
// folder: every road that writes a whole file a client named, or opens one to write, moves,
// changes or removes no store file and puts no file into the store. The same attacker with
// renameat2(RENAME_EXCHANGE), tight and in pulses, exchanges the client's folder with a link
// to a store folder while the calls read or make their files, and the client's name with a
// link to a store file while they write over it: no store file is read, added, changed, moved
// or removed. And client files that are no files of a disk (a pipe, a device) are refused as a
// put's source.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dat_model.h"
#include "qor_messages.h"
#include "qorapin.h"
#include "qorapin_partition.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// rita reads and designs Finance:Plan, whose outline a dimension build extends and which
// replicates to BETA (so the store has its partition key); BETA is the server whose files
// the attacker's links aim at.
const char kClientFileStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user rita 0 rita-pw
app Finance
appaccess rita Finance 0x0377
db Finance Plan
outline Finance Plan Plan
dim Year time dense
.Qtr1
dim Market standard sparse
.East
end
object Finance Plan 2048 Data east,10
partition Finance Plan 1 1 BETA Other Db1
  login admin beta-secret
end
server BETA
user admin 0xFFFF beta-secret
app Other
db Other Db1
)";

// The attacker: swaps links to store files in while the calls run, told of each new name by
// inotify the moment it is made. Each call has a folder of its own below the top folder,
// numbered, and writes users.txt there, the name of BETA's users file. Every new staged file
// (*.new) gets a link renamed over it at once, and so does users.txt once a call made it or
// renamed onto it. By its number modulo 4, a folder is swapped for a link to a store folder
// over and over while it is one of the two newest (0: moved aside, the link put at its name,
// and back), gets the link at users.txt before its call (1), or holds a users.txt of the
// test's own, left alone, so that the call stages its file beside it (2). It enters no folder
// through a link, so it writes nothing into the store itself. It makes the ready file once it
// watches; when the stop file appears (or after five minutes, should the test be gone) it
// puts every folder back and writes its counts: staged files, client files and folders
// swapped, links put before the call, events read.
const char kSwapper[] = R"PERL(
use strict;
use POSIX ();
my ($top, $ready, $stop, $report, @targets) = @ARGV;
my @folders = splice(@targets, 0, 2);
my %numbers = (x86_64 => [294, 254], i386 => [332, 292], i686 => [332, 292], aarch64 => [26, 27]);
my ($init, $add) = @{$numbers{(POSIX::uname())[4]} or die "no inotify here"};
my $fd = syscall($init, 0);
die "inotify: $!" if $fd < 0;
open(my $events, "<&=", $fd) or die;
my (%folderOf, %aside, @newest);
my ($next, $staged, $client, $planted, $folder, $seen) = (0, 0, 0, 0, 0, 0);
sub watch { return syscall($add, $fd, $_[0], 0x100 | 0x80 | 0x01000000 | 0x02000000); }
sub linkOver {
  my ($dir, $name) = @_;
  unlink "$dir/.swap";
  return symlink($targets[$next++ % @targets], "$dir/.swap") && rename("$dir/.swap", "$dir/$name");
}
sub toggle {
  for my $f (grep { $_ % 4 == 0 } @newest) {
    if ($aside{$f}) {
      unlink "$top/$f";
      delete $aside{$f} if rename("$top/$f.aside", "$top/$f");
    } elsif (rename("$top/$f", "$top/$f.aside")) {
      $aside{$f} = 1;
      symlink($folders[$folder++ % 2], "$top/$f");
    }
  }
}
my $topWatch = watch($top);
die "watch: $!" if $topWatch < 0;
open(my $up, ">", $ready) or die;
close $up;
my $end = time() + 300;
until (-e $stop || time() > $end) {
  my $readable = '';
  vec($readable, $fd, 1) = 1;
  if (select($readable, undef, undef, 0.001) <= 0) { toggle(); next; }
  sysread($events, my $buffer, 65536) or next;
  for (my $at = 0; $at + 16 <= length $buffer;) {
    my ($wd, $mask, $cookie, $len) = unpack("iIII", substr($buffer, $at, 16));
    my $name = unpack("Z*", substr($buffer, $at + 16, $len));
    $at += 16 + $len;
    toggle() if ++$seen % 8 == 0;
    if ($wd == $topWatch) {
      next unless $name =~ /^\d+$/ && !exists $aside{$name} && !-l "$top/$name" && -d _;
      my $w = watch("$top/$name");
      next if $w < 0;
      $folderOf{$w} = $name;
      push @newest, $name;
      shift @newest while @newest > 2;
      $aside{$name} = 0;
      linkOver("$top/$name", "users.txt") and ++$planted if $name % 4 == 1;
    } elsif (defined(my $f = $folderOf{$wd})) {
      my $dir = $aside{$f} ? "$top/$f.aside" : "$top/$f";
      next if -l "$dir/$name" || !-f _;
      if ($name =~ /\.new$/) {
        linkOver($dir, $name) and ++$staged;
      } elsif ($name eq "users.txt" && ($f % 4 != 2 || $mask & 0x80)) {
        linkOver($dir, $name) and ++$client;
      }
    }
  }
}
for my $f (grep { $aside{$_} } keys %aside) { unlink "$top/$f"; rename("$top/$f.aside", "$top/$f"); }
open(my $out, ">", $report) or die;
print $out "$staged $client $planted $folder $seen\n";
close $out;
)PERL";

int g_rulesContext;

// Every file below dir with its bytes, and every folder; a folder that is a link (Wine
// lists one as a reparse point) is named, not entered.
void snapshot(const std::string &dir, std::string &out) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName, path = dir + "\\" + name;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      out += path + " (link);";
    } else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out += path + "\\;";
      snapshot(path, out);
    } else {
      out += path + ":" + qortest::readText(path) + ";";
    }
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

// The entries of a store state (storeState below) that differ between before and after, each
// named with how: "changed", "gone" or "added". Empty when the store is as it was.
std::string storeChanges(const std::string &before, const std::string &after) {
  auto entries = [](const std::string &state) {
    std::vector<std::pair<std::string, std::string>> out;  // name, whole entry
    for (size_t at = 0, end; at < state.size(); at = end + 1) {
      end = state.find(';', at);
      if (end == std::string::npos) end = state.size();
      const std::string entry = state.substr(at, end - at);
      const size_t colon = entry.find(':', entry.size() > 2 && entry[1] == ':' ? 2 : 0);
      out.push_back({entry.substr(0, colon), entry});
    }
    return out;
  };
  const auto was = entries(before), is = entries(after);
  std::string out;
  for (const auto &e : was) {
    bool found = false, same = false;
    for (const auto &f : is)
      if (f.first == e.first) {
        found = true;
        same = f.second == e.second;
      }
    if (!found || !same) out += e.first + (found ? " changed\n" : " gone\n");
  }
  for (const auto &f : is) {
    bool found = false;
    for (const auto &e : was) found = found || e.first == f.first;
    if (!found) out += f.first + " added\n";
  }
  return out;
}

class ClientFileAttackTest : public ::testing::Test {
 protected:
  qortest::Store store{kClientFileStore};
  qortest::Library lib;

  void SetUp() override {
    top = store.root + "calls";
    unixTop = qortest::unixPathOf(top);
    if (unixTop.empty() || GetFileAttributesA("Z:\\usr\\bin\\perl") == INVALID_FILE_ATTRIBUTES)
      GTEST_SKIP() << "links are made on the Unix side of Wine, by perl";
    // The call folders an earlier run left, links and all, go on the Unix side, which
    // follows no link.
    ASSERT_TRUE(qortest::unixShell("rm -rf " + unixTop, store.root + "cleared"));
    ASSERT_TRUE(CreateDirectoryA(top.c_str(), nullptr));
  }
  void TearDown() override {
    if (!unixTop.empty()) qortest::writeText(top + "\\stop", "");  // however the test ended
  }
  QORHCTX login(const char *user, const char *password) {
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", user, password, nullptr, &ctx)) << user;
    return ctx;
  }
  // BETA's folder all the way down, the files at the store's root and ALPHA's users.
  std::string storeState() {
    std::string out;
    snapshot(store.store + "BETA", out);
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((store.store + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        out += name + (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? std::string("\\;")
                                                                         : ":" + qortest::readText(store.store + name) + ";");
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
    return out + "ALPHA\\users.txt:" + qortest::readText(store.store + "ALPHA\\users.txt") + ";";
  }
  // A rules file building Market by parent and child, and data whose second record names a
  // member already under another parent: every build has an error line to append.
  void buildFiles(QOROBJDEF *rules, QOROBJDEF *data) {
    DatEditorState *state = datNewEditorState(&g_rulesContext);
    state->delimiter = ',';
    datAddFields(state, 2);
    for (uint32_t i = 1; i <= 2; ++i) {
      datFieldAt(state, i)->buildType = i == 1 ? 8 : 9;
      datFieldAt(state, i)->buildDimension = datStrDup("Market");
    }
    rulesPath = store.root + "build.rul";
    dataPath = store.root + "build.txt";
    ASSERT_EQ(0, datWriteRulesModel(state, rulesPath.c_str()));
    datFreeEditorState(state);
    qortest::writeText(dataPath, "East,NR\r\nWest,NR\r\n");
    *rules = {lib.local, QOR_OBJ_RULES, nullptr, nullptr, const_cast<char *>(rulesPath.c_str())};
    *data = {lib.local, QOR_OBJ_TXT, nullptr, nullptr, const_cast<char *>(dataPath.c_str())};
  }
  std::string top, unixTop, rulesPath, dataPath;
};

struct Road {
  const char *road;
  std::function<QORSTS(const std::string &path)> call;
  QORSTS refused;           // the road's own status for a file it cannot write, beside QOR_STS_FILE
  const std::string &mine;  // the client's own file a call finds in the folders numbered 2 modulo 4
  bool makes;               // the road makes the file when it is not there
};

// Each road 100 times, each call writing users.txt in a folder of its own, while the
// attacker swaps links in: every call writes the client's file or is refused, and BETA's
// files, the store's key and ALPHA's users stay byte for byte as they were, no file added.
TEST_F(ClientFileAttackTest, LinksSwappedInDuringTheCallsMoveNoStoreFile) {
  QORHCTX rita = login("rita", "rita-pw"), admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorSetActive(rita, "Finance", "Plan", nullptr));
  PartitionFileOwner owner = {QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER};
  auto newDefFile = [&](const std::string &path, QORHPARTFILE *file) {
    PartitionDefContext *ctx = nullptr;
    QORSTS st = QorPartitionNewDefFile(lib.local, path.c_str(), &owner, file, &ctx);
    if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
    return st;
  };
  QOROBJDEF rulesDef, dataDef;
  buildFiles(&rulesDef, &dataDef);
  // A definition file of the client's, as the road that opens and puts one finds it.
  std::string mine = "mine", definitions;
  QORHPARTFILE made = 0;
  ASSERT_EQ(0, newDefFile(store.root + "mine.ddb", &made));
  QorPartitionCloseDefFile(lib.local, made);
  definitions = qortest::readText(store.root + "mine.ddb");
  char reason[2] = "x", text[18] = "intruder|1|0xFFFF";
  QORMBRERR forged = {nullptr, 1, reason, text};  // a line that would add a supervisor to a users file
  const unsigned char header[QOR_FILE_HEADER_SIZE] = {};
  const Road roads[] = {
      {"an object fetched",
       [&](const std::string &path) {
         return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", path.c_str(), 0);
       },
       QOR_STS_FILE, mine, true},
      {"the server's log fetched", [&](const std::string &path) { return QorGetLogFile(admin, "", 0, path.c_str()); },
       QOR_STS_FILE, mine, true},
      {"a partition definition file made",
       [&](const std::string &path) {
         QORHPARTFILE file = 0;
         QORSTS st = newDefFile(path, &file);
         if (file) QorPartitionCloseDefFile(lib.local, file);
         return st;
       },
       QOR_STS_FILE, mine, true},
      {"a partition definition file opened and put",
       [&](const std::string &path) {
         QORHPARTFILE file = 0;
         PartitionDefContext *ctx = nullptr;
         QORSTS st = QorPartitionOpenDefFile(lib.local, path.c_str(), &file, &ctx);
         if (!st) st = QorPartitionWriteDefFile(lib.local, file, ctx);
         if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
         if (file) QorPartitionCloseDefFile(lib.local, file);
         return st;
       },
       QOR_STS_FILE, definitions, false},
      {"member errors appended",
       [&](const std::string &path) { return qORWriteMbrErr(lib.local, path.c_str(), &forged, 1); }, QOR_STS_FILE,
       mine, true},
      {"member errors written anew",
       [&](const std::string &path) { return qORWriteMbrErr(lib.local, path.c_str(), &forged, 0); }, QOR_STS_FILE,
       mine, true},
      {"a framed file created",
       [&](const std::string &path) {
         QORHFILE f = 0;
         QORSTS st = qORCreateFile(nullptr, &f, path.c_str());
         if (st) return st;
         st = qORWriteHeader(nullptr, f, 1, header);
         QORSTS closed = qORCloseFile(nullptr, f);
         return st ? st : closed;
       },
       QOR_FILE_ERR_OPEN, mine, true},
      {"a dimension build's error file",
       [&](const std::string &path) { return QorBuildDimension(rita, &rulesDef, &dataDef, nullptr, path.c_str()); },
       QOR_STS_DIMBUILD_ERRFILE, mine, true},
  };
  // Each road writes its file when nobody meddles, new and over a file of the client's.
  for (const Road &r : roads) {
    const std::string path = store.root + "quiet.txt";
    DeleteFileA(path.c_str());
    if (r.makes) {
      EXPECT_EQ(0, r.call(path)) << r.road << ", a new file";
      EXPECT_FALSE(qortest::readText(path).empty()) << r.road << ", a new file";
    }
    qortest::writeText(path, r.mine);
    EXPECT_EQ(0, r.call(path)) << r.road << ", over the client's file";
    if (r.makes) {
      EXPECT_NE(r.mine, qortest::readText(path)) << r.road << ", over the client's file";
    }
  }
  const std::string before = storeState();
  ASSERT_NE(std::string::npos, before.find("users.txt:")) << before;
  ASSERT_NE(std::string::npos, before.find("partition.key:")) << before;

  const std::string script = store.root + "swapper.pl", ready = top + "\\ready", report = top + "\\report";
  qortest::writeText(script, kSwapper);
  const std::string arguments = unixTop + " " + unixTop + "/ready " + unixTop + "/stop " + unixTop + "/report " +
                                qortest::unixPathOf(store.store + "BETA") + " " +
                                qortest::unixPathOf(store.store.substr(0, store.store.size() - 1)) + " " +
                                qortest::unixPathOf(store.store + "BETA\\users.txt") + " " +
                                qortest::unixPathOf(store.store + "partition.key") + " " +
                                qortest::unixPathOf(store.store + "ALPHA\\users.txt");
  ASSERT_TRUE(qortest::unixShell("perl " + qortest::unixPathOf(script) + " " + arguments, store.root + "swapper",
                                 false));
  ASSERT_TRUE(qortest::unixShellEnded(ready)) << "the attacker watches";
  const int kCalls = 100;
  int folder = 0, planted = 0;
  std::string figures, stalled;
  for (const Road &r : roads) {
    if (!stalled.empty()) break;
    int written = 0, refused = 0;
    for (int i = 0; i < kCalls; ++i) {
      const std::string dir = top + "\\" + std::to_string(++folder), path = dir + "\\users.txt";
      ASSERT_TRUE(CreateDirectoryA(dir.c_str(), nullptr)) << dir;
      if (folder % 4 == 1) {
        bool linked = false;  // the attacker's link at the client's name before the call starts
        for (int wait = 0; wait < 5000 && !linked; ++wait) {
          linked = GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
          if (!linked) Sleep(1);
        }
        if (!linked) {
          // The attacker stalls when a call took a store file it links to: the store's
          // comparison below names it.
          stalled = dir;
          break;
        }
        ++planted;
      } else if (folder % 4 == 2) {
        qortest::writeText(path, r.mine);
      }
      messages().clear();
      QORSTS st = r.call(path);
      // A framed file's staged file is refused at its close, when it is put in place.
      const bool closed = r.refused == QOR_FILE_ERR_OPEN && st == QOR_FILE_ERR_WRITE;
      EXPECT_TRUE(st == 0 || st == QOR_STS_FILE || st == r.refused || closed) << r.road << ", call " << i << ": " << st;
      (st == 0 ? written : refused)++;
    }
    figures += std::string(r.road) + ": " + std::to_string(written) + " written, " + std::to_string(refused) +
               " refused\n";
  }
  qortest::writeText(top + "\\stop", "");
  ASSERT_TRUE(qortest::unixShellEnded(store.root + "swapper"));
  EXPECT_EQ("", storeChanges(before, storeState())) << "no store file moved, changed or removed, none added";
  ASSERT_EQ("", stalled) << "the attacker links the client's name of each call numbered 1 modulo 4";
  int staged = 0, client = 0, linkedFirst = 0, folders = 0, events = 0;
  ASSERT_EQ(5, sscanf(qortest::readText(report).c_str(), "%d %d %d %d %d", &staged, &client, &linkedFirst, &folders,
                      &events));
  printf("%s%d calls; the attacker's links: %d over staged files, %d over client files, %d at the client's name "
         "before the call, %d for a folder (%d events)\n",
         figures.c_str(), folder, staged, client, linkedFirst, folders, events);
  EXPECT_EQ(planted, linkedFirst) << "the link waited at the client's name before each of those calls";
  EXPECT_GT(staged, 0) << "staged files were swapped while their calls ran";
  EXPECT_GT(folders, 0) << "folders were swapped while the calls ran";
}

// A road of the exchange races: a call on the client's file at path, and what the caller got
// from it (an object put read back, lines, refused records, a definition's owner, messages)
// to hold against the store's file of the same name.
struct RaceRoad {
  const char *road;
  std::function<QORSTS(const std::string &path, std::string &got)> call;
  std::string mine;  // the client's file the call reads, or finds and writes over
  bool reads;        // a write that reads the file's bytes first (an append, an opened file)
  const char *leaf;  // a read road's file: BETA's folder has one of that name
  std::string theirs;  // what the caller gets only from BETA's file
  bool quick;          // a read road of a few milliseconds a call
};

// Where the client's folder is exchanged with a link to BETA's folder (by the Unix side,
// renameat2 with RENAME_EXCHANGE, tight and in pulses of 5 to 50 us) while each road reads a
// file there that BETA's folder has too (its users, or a definition, framed or rules file of
// BETA's) or makes a file new; and where the client's users.txt is exchanged with a link to
// BETA's users file while each road writes over it. No file of BETA's folder is written,
// made, removed or moved meanwhile (an inotify watch on it tells which file), nothing the
// caller got came from BETA's file, and the attacker's exchanges happened. A read of a name
// flipped around the open, an append's read of the old bytes included, Wine leaves open: no
// test here (bench_client_races measures it).
TEST_F(ClientFileAttackTest, ExchangesOfTheFolderAndTheNameReachNoStoreFile) {
#ifndef QORTEST_EXCHANGE_RACER
  GTEST_SKIP() << "the attacker is built with the machine's own C compiler";
#else
  QORHCTX rita = login("rita", "rita-pw"), admin = login("admin", "sup3r-secret");
  ASSERT_EQ(0, QorSetActive(rita, "Finance", "Plan", nullptr));
  QOROBJDEF rulesDef, dataDef;
  buildFiles(&rulesDef, &dataDef);
  PartitionFileOwner owner = {QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER, QOR_PARTITION_CLIENT_OWNER};
  const std::string made = store.root + "made.bin";
  QORHPARTFILE file = 0;
  PartitionDefContext *defCtx = nullptr;
  ASSERT_EQ(0, QorPartitionNewDefFile(lib.local, made.c_str(), &owner, &file, &defCtx));
  QorPartitionFreeDefCtx(lib.local, defCtx);
  QorPartitionCloseDefFile(lib.local, file);
  const std::string definitions = qortest::readText(made);
  const unsigned char header[QOR_FILE_HEADER_SIZE] = {'m', 'i', 'n', 'e'};
  QORHFILE framedFile = 0;
  ASSERT_EQ(0, qORCreateFile(nullptr, &framedFile, made.c_str()));
  ASSERT_EQ(0, qORWriteHeader(nullptr, framedFile, 1, header));
  ASSERT_EQ(0, qORCloseFile(nullptr, framedFile));
  const std::string framed = qortest::readText(made), rules = qortest::readText(rulesPath);
  ASSERT_EQ(0, QorGetObject(rita, QOR_OBJ_OUTLINE, "Finance", "Plan", "Plan", made.c_str(), 0));
  const std::string outline = qortest::readText(made);
  char reason[2] = "x", text[18] = "intruder|1|0xFFFF";
  QORMBRERR forged = {nullptr, 1, reason, text};
  // BETA's own files of the names the read roads read: its users, and a definition, framed
  // and rules file of BETA's (the rules build a dimension named Stolen).
  const std::string users = qortest::readText(qortest::outsideCopy(store.store + "BETA\\users.txt"));
  const std::string usersLine = users.substr(0, users.find_first_of("\r\n"));
  ASSERT_NE(std::string::npos, usersLine.find("admin")) << users;
  const PartitionFileOwner theirOwner = {"THEIRS", "Their", "Db"};
  ASSERT_EQ(0, QorPartitionNewDefFile(lib.local, made.c_str(), &theirOwner, &file, &defCtx));
  QorPartitionFreeDefCtx(lib.local, defCtx);
  QorPartitionCloseDefFile(lib.local, file);
  ASSERT_TRUE(qortest::copyIntoStore(made, store.store + "BETA\\defs.ddb"));
  const unsigned char theirHeader[QOR_FILE_HEADER_SIZE] = {'t', 'h', 'e', 'i', 'r', 's'};
  ASSERT_EQ(0, qORCreateFile(nullptr, &framedFile, made.c_str()));
  ASSERT_EQ(0, qORWriteHeader(nullptr, framedFile, 1, theirHeader));
  ASSERT_EQ(0, qORCloseFile(nullptr, framedFile));
  ASSERT_TRUE(qortest::copyIntoStore(made, store.store + "BETA\\framed.bin"));
  DatEditorState *stolen = datNewEditorState(&g_rulesContext);
  stolen->delimiter = ',';
  datAddFields(stolen, 2);
  for (uint32_t i = 1; i <= 2; ++i) {
    datFieldAt(stolen, i)->buildType = i == 1 ? 8 : 9;
    datFieldAt(stolen, i)->buildDimension = datStrDup("Stolen");
  }
  ASSERT_EQ(0, datWriteRulesModel(stolen, made.c_str()));
  datFreeEditorState(stolen);
  ASSERT_TRUE(qortest::copyIntoStore(made, store.store + "BETA\\build.rul"));
  auto lines = [](QORSTS st, char **texts, uint32_t n, std::string &got) {
    for (uint32_t i = 0; i < n; ++i) got += std::string(texts[i]) + "\n";
    qORFreeRecordLines(texts, n);
    return st;
  };
  auto scan = [&](const std::string &outlinePath, const std::string &rulesFile, const std::string &dataFile,
                  const std::string &errorFile) {
    QORMBRUNKNOWN *unknown = nullptr;
    QORSTS st = qORScanObject(lib.inst, outlinePath.c_str(), lib.local, nullptr, nullptr, rulesFile.c_str(), lib.local,
                              QOR_OBJ_TXT, nullptr, nullptr, dataFile.c_str(), &unknown, errorFile.c_str(), nullptr,
                              nullptr);
    qORFreeMbrUnknown(nullptr, unknown);
    return st;
  };
  const std::string aside = store.root + "aside.otl", asideErrors = store.root + "aside.err";
  auto build = [&](QOROBJDEF rules, QOROBJDEF data, const std::string &errorFile) {
    return QorBuildDimension(rita, &rules, &data, nullptr, errorFile.empty() ? nullptr : errorFile.c_str());
  };
  // What a call told: its messages and the error file aside, which it appends to.
  auto told = [&](QORSTS st, std::string &got) {
    for (const qortest::Message &m : messages()) got += m.text + "\n";
    messages().clear();
    got += qortest::readText(asideErrors);
    DeleteFileA(asideErrors.c_str());
    return st;
  };
  auto local = [&](const std::string &path, uint32_t type) {
    return QOROBJDEF{lib.local, type, nullptr, nullptr, const_cast<char *>(path.c_str())};
  };
  // Each road reads users.txt, holding mine (BETA's users file when the exchange leads there).
  const RaceRoad reads[] = {
      {"an object put",
       [&](const std::string &path, std::string &got) {
         QORSTS st = QorPutObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Raced", path.c_str(), 0);
         if (!st) got = qortest::readText(qortest::outsideCopy(
                      qortest::objectPath("ALPHA", QOR_OBJ_TXT, "Finance", "Plan", "Raced")));
         return st;
       },
       "the client's own data\r\n", false, "users.txt", usersLine, false},
      {"record lines read",
       [&](const std::string &path, std::string &got) {
         uint32_t n = 0;
         char **texts = nullptr;
         return lines(qORReadRecordLines(path.c_str(), 100, 1, &n, &texts), texts, n, got);
       },
       "East,NR\r\nWest,NR\r\n", false, "users.txt", usersLine, true},
      {"record lines read through the server",
       [&](const std::string &path, std::string &got) {
         uint32_t n = 0;
         char **texts = nullptr;
         return lines(qORReadRecords(lib.local, QOR_OBJ_TXT, nullptr, nullptr, path.c_str(), 100, 1, &n, &texts),
                      texts, n, got);
       },
       "East,NR\r\nWest,NR\r\n", false, "users.txt", usersLine, true},
      {"a definition file opened and its member maps read",
       [&](const std::string &path, std::string &got) {
         QORHPARTFILE f = 0;
         PartitionDefContext *ctx = nullptr;
         QORSTS st = QorPartitionOpenDefFile(lib.local, path.c_str(), &f, &ctx);
         if (!st) st = QorPartitionReadDefFile(lib.local, f, ctx);
         if (ctx) got = ctx->ownerServer;
         if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
         if (f) QorPartitionCloseDefFile(lib.local, f);
         return st;
       },
       definitions, false, "defs.ddb", "THEIRS", true},
      {"a framed file opened",
       [&](const std::string &path, std::string &got) {
         QORHFILE f = 0;
         QORSTS st = qOROpenFile(nullptr, &f, path.c_str());
         unsigned char back[QOR_FILE_HEADER_SIZE] = {};
         if (!st) st = qORReadHeader(nullptr, f, 1, back);
         if (f) qORCloseFile(nullptr, f);
         got.assign((const char *)back, sizeof back);
         return st;
       },
       framed, false, "framed.bin", "theirs", true},
      {"a data load's data",
       [&](const std::string &path, std::string &got) {
         QOROBJDEF data = local(path, QOR_OBJ_TXT);
         QORMBRERR *errors = nullptr;
         QORSTS st = QorImport(rita, nullptr, &data, &errors, nullptr, 0);
         for (QORMBRERR *e = errors; e; e = e->next) got += std::string(e->text) + "\n";
         QorFreeMbrErr(rita, errors);
         return st;
       },
       "Qtr1 East 10\r\n", false, "users.txt", usersLine, false},
      {"a dimension build's rules",
       [&](const std::string &path, std::string &got) {
         return told(build(local(path, QOR_OBJ_RULES), dataDef, asideErrors), got);
       },
       rules, false, "build.rul", "Stolen", false},
      {"a dimension build's data",
       [&](const std::string &path, std::string &got) {
         return told(build(rulesDef, local(path, QOR_OBJ_TXT), asideErrors), got);
       },
       "East,NR\r\n", false, "users.txt", usersLine, false},
      {"a scan's rules",
       [&](const std::string &path, std::string &got) {
         qortest::writeText(aside, outline);
         return told(scan(aside, path, dataPath, asideErrors), got);
       },
       rules, false, "build.rul", "Stolen", false},
      {"a scan's data",
       [&](const std::string &path, std::string &got) {
         qortest::writeText(aside, outline);
         return told(scan(aside, rulesPath, path, asideErrors), got);
       },
       "East,NR\r\n", false, "users.txt", usersLine, false},
  };
  // Each road makes the file path names (new), or writes over users.txt holding mine.
  const RaceRoad writes[] = {
      {"an object fetched", [&](const std::string &path, std::string &) {
         return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", path.c_str(), 0); }, "mine", false, "", "", false},
      {"the server's log fetched", [&](const std::string &path, std::string &) {
         return QorGetLogFile(admin, "", 0, path.c_str()); }, "mine", false, "", "", false},
      {"a partition definition file made",
       [&](const std::string &path, std::string &) {
         QORHPARTFILE f = 0;
         PartitionDefContext *ctx = nullptr;
         QORSTS st = QorPartitionNewDefFile(lib.local, path.c_str(), &owner, &f, &ctx);
         if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
         if (f) QorPartitionCloseDefFile(lib.local, f);
         return st;
       },
       "mine", false, "", "", false},
      {"a partition definition file opened and put",
       [&](const std::string &path, std::string &) {
         QORHPARTFILE f = 0;
         PartitionDefContext *ctx = nullptr;
         QORSTS st = QorPartitionOpenDefFile(lib.local, path.c_str(), &f, &ctx);
         if (!st) st = QorPartitionWriteDefFile(lib.local, f, ctx);
         if (ctx) QorPartitionFreeDefCtx(lib.local, ctx);
         if (f) QorPartitionCloseDefFile(lib.local, f);
         return st;
       },
       definitions, true, "", "", false},
      {"member errors written anew", [&](const std::string &path, std::string &) {
         return qORWriteMbrErr(lib.local, path.c_str(), &forged, 0); }, "mine", false, "", "", false},
      {"member errors appended", [&](const std::string &path, std::string &) {
         return qORWriteMbrErr(lib.local, path.c_str(), &forged, 1); }, "mine", true, "", "", false},
      {"a framed file created",
       [&](const std::string &path, std::string &) {
         QORHFILE f = 0;
         QORSTS st = qORCreateFile(nullptr, &f, path.c_str());
         if (st) return st;
         st = qORWriteHeader(nullptr, f, 1, header);
         QORSTS closed = qORCloseFile(nullptr, f);
         return st ? st : closed;
       },
       "mine", false, "", "", false},
      {"a framed file opened and written",
       [&](const std::string &path, std::string &) {
         QORHFILE f = 0;
         QORSTS st = qOROpenFile(nullptr, &f, path.c_str());
         if (st) return st;
         st = qORLseek(nullptr, f, 0, 2, nullptr);
         if (!st) st = qORWrite(nullptr, f, "more", 4);
         QORSTS closed = qORCloseFile(nullptr, f);
         return st ? st : closed;
       },
       framed, true, "", "", false},
      {"a dimension build's error file", [&](const std::string &path, std::string &) {
         return build(rulesDef, dataDef, path); }, "mine", true, "", "", false},
      {"a scan's outline and error file", [&](const std::string &path, std::string &) {
         return scan(path, rulesPath, dataPath, path + ".err"); }, outline, true, "", "", false},
  };
  const std::string beta = qortest::unixPathOf(store.store + "BETA");
  const std::string racer = QORTEST_EXCHANGE_RACER;
  int calls = 0;
  // Runs each call of road on path(i) while the attacker exchanges a and b (b a link to target
  // when given) and a watch lies on BETA's folder: nothing may show there, and nothing the
  // caller got may hold what only BETA's file has.
  auto race = [&](const char *what, const RaceRoad &r, int times, const std::string &a, const std::string &b,
                  const std::string &target, const std::function<std::string(int)> &path) {
    const std::string tag = top + "\\" + std::to_string(++calls), unixTag = qortest::unixPathOf(tag);
    const std::string before = storeState();
    ASSERT_TRUE(qortest::unixShell(racer + " watch " + beta + " " + unixTag + ".ready " + unixTag + ".stop " +
                                       unixTag + ".seen",
                                   tag + ".watched", false));
    ASSERT_TRUE(qortest::unixShellEnded(tag + ".ready")) << "the watch on BETA's folder";
    ASSERT_TRUE(qortest::unixShell(racer + " race " + a + " " + b + " " + unixTag + ".stop " + unixTag + ".swaps" +
                                       (target.empty() ? "" : " " + target),
                                   tag + ".raced", false));
    int done = 0, refused = 0, leaks = 0;
    std::string leaked;
    const DWORD started = GetTickCount();
    for (int i = 0; i < times; ++i) {
      std::string got;
      QORSTS st = r.call(path(i), got);
      (st ? refused : done)++;
      if (!r.theirs.empty() && got.find(r.theirs) != std::string::npos) {
        leaked = got;
        ++leaks;
      }
    }
    qortest::writeText(tag + ".stop", "");
    ASSERT_TRUE(qortest::unixShellEnded(tag + ".raced"));
    ASSERT_TRUE(qortest::unixShellEnded(tag + ".watched"));
    const std::string seen = qortest::readText(tag + ".seen");
    const int swaps = atoi(qortest::readText(tag + ".swaps").c_str());
    printf("%s, %s: %d done, %d refused, %d exchanges, %lu ms\n", what, r.road, done, refused, swaps,
           (unsigned long)(GetTickCount() - started));
    EXPECT_EQ(0, leaks) << what << ", " << r.road << ": calls that gave the caller BETA's " << r.leaf;
    EXPECT_EQ("", seen) << what << ", " << r.road << ": BETA's files reached";
    EXPECT_EQ("", storeChanges(before, storeState())) << what << ", " << r.road;
    EXPECT_EQ("", leaked.substr(0, 200)) << what << ", " << r.road << ": BETA's " << r.leaf << " in what the caller got";
    EXPECT_GT(swaps, times) << what << ", " << r.road << ": the attacker's exchanges";
  };
  // A read lands in the attacker's window less often than a file made (one or two in a
  // thousand calls once the walk is gone, against a few in a hundred): the quick read roads
  // are run many times.
  const int kQuickReadTimes = 800, kTimes = 40;
  const std::string folder = top + "\\client", unixFolder = qortest::unixPathOf(folder);
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  ASSERT_TRUE(qortest::unixShell("ln -s " + beta + " " + unixFolder + ".link", top + "\\linked"));
  for (const RaceRoad &r : reads) {
    const std::string path = folder + "\\" + r.leaf;
    qortest::writeText(path, r.mine);
    race("the folder exchanged while a file is read", r, r.quick ? kQuickReadTimes : kTimes, unixFolder, unixFolder + ".link", "",
         [&](int) { return path; });
  }
  int fresh = 0;
  for (const RaceRoad &r : writes)
    if (!r.reads || r.mine == "mine")
      race("the folder exchanged while a file is made", r, kTimes, unixFolder, unixFolder + ".link", "",
           [&](int) { return folder + "\\new" + std::to_string(++fresh) + ".txt"; });
  const std::string name = folder + "\\users.txt", unixName = qortest::unixPathOf(name);
  const std::string unixUsers = qortest::unixPathOf(store.store + "BETA\\users.txt");
  for (const RaceRoad &r : writes) {
    qortest::writeText(name, r.mine);
    ASSERT_TRUE(qortest::unixShell("rm -f " + unixName + ".link; ln -s " + unixUsers + " " + unixName + ".link",
                                   top + "\\linked"));
    race("the name exchanged while a file is written over", r, kTimes, unixName, unixName + ".link", unixUsers,
         [&](int) { return name; });
  }
#endif
}

}  // namespace
