// Client files written while an attacker on the Unix side swaps symbolic links to store
// files in at every name the calls make, at the client's name, and for the client's folder:
// every road that writes a whole file a client named, or opens one to write, moves, changes
// or removes no store file and puts no file into the store. And client files that are no
// files of a disk (a pipe, a device) are refused as a put's source.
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
    return out + "|" + qortest::readText(store.store + "ALPHA\\users.txt");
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
  std::string figures;
  for (const Road &r : roads) {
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
        ASSERT_TRUE(linked) << "the attacker links the client's name of " << dir;
        ++planted;
      } else if (folder % 4 == 2) {
        qortest::writeText(path, r.mine);
      }
      messages().clear();
      QORSTS st = r.call(path);
      EXPECT_TRUE(st == 0 || st == QOR_STS_FILE || st == r.refused) << r.road << ", call " << i << ": " << st;
      (st == 0 ? written : refused)++;
    }
    figures += std::string(r.road) + ": " + std::to_string(written) + " written, " + std::to_string(refused) +
               " refused\n";
  }
  qortest::writeText(top + "\\stop", "");
  ASSERT_TRUE(qortest::unixShellEnded(store.root + "swapper"));
  int staged = 0, client = 0, linkedFirst = 0, folders = 0, events = 0;
  ASSERT_EQ(5, sscanf(qortest::readText(report).c_str(), "%d %d %d %d %d", &staged, &client, &linkedFirst, &folders,
                      &events));
  printf("%s%d calls; the attacker's links: %d over staged files, %d over client files, %d at the client's name "
         "before the call, %d for a folder (%d events)\n",
         figures.c_str(), folder, staged, client, linkedFirst, folders, events);
  EXPECT_EQ(before, storeState()) << "no store file moved, changed or removed, none added";
  EXPECT_EQ(planted, linkedFirst) << "the link waited at the client's name before each of those calls";
  EXPECT_GT(staged, 0) << "staged files were swapped while their calls ran";
  EXPECT_GT(folders, 0) << "folders were swapped while the calls ran";
}

}  // namespace
