// Every road by which the server removes a folder of its store, meeting links put in that
// folder that lead out of the store (a junction where Windows makes one, else a symbolic
// link made on the Unix side of Wine): what a link leads to stays whole, and the link is
// taken off itself (Wine can take off a link to a file, never one to a folder, which stays).
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "qorapin.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

// SWEPT gets a name of its own in each run of a test, as a process sweeps a server folder once.
const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
db Retail Gone
app Doomed
db Doomed Main
object Retail Brews 2 CalcAll CALC ALL;
server BETA
user admin 0xFFFF beta-secret
app Other
)";

std::string sweptServer() {
  static int runs = 0;
  return "SWEPT" + std::to_string(++runs);
}

const char kMaking[] = ".~mk0123456789abcdef0123456789abcdef";

bool underWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

bool isLink(const std::string &path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A junction at link to the folder target, as Windows makes one without rights of its own.
bool junction(const std::string &link, const std::string &target) {
  if (!CreateDirectoryA(link.c_str(), nullptr)) return false;
  HANDLE h = CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  std::wstring to = L"\\??\\" + std::wstring(target.begin(), target.end());  // the scratch paths are ASCII
  struct {
    DWORD tag;
    WORD size, reserved, nameOffset, nameSize, shownOffset, shownSize;
    WCHAR paths[MAX_PATH * 2];
  } point = {};
  point.tag = IO_REPARSE_TAG_MOUNT_POINT;
  point.nameSize = (WORD)(to.size() * sizeof(WCHAR));
  point.shownOffset = (WORD)(point.nameSize + sizeof(WCHAR));
  memcpy(point.paths, to.data(), point.nameSize);
  point.size = (WORD)(8 + point.shownOffset + sizeof(WCHAR));
  DWORD got = 0;
  bool ok = h != INVALID_HANDLE_VALUE &&
            DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &point, point.size + 8, nullptr, 0, &got, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  if (!ok || !isLink(link)) {
    RemoveDirectoryA(link.c_str());
    return false;
  }
  return true;
}

struct Link {
  std::string path;
  bool folder;   // to the folder outside, else to the file outside
  bool removed;  // in what the road removes; else the road leaves it
};

class RemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outside = store.root + "outside";
    outsideFile = store.root + "single.txt";
    makeTargets();
    unixRoot = qortest::unixPathOf(store.root);
    ASSERT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &admin));
  }
  void TearDown() override {
    if (admin) QorLogout(admin);
    // The links go on the Unix side, so that no later removal of the scratch folder meets them.
    if (!unixRoot.empty()) qortest::unixShell("find " + unixRoot + " -type l -delete", store.root + "unlinked");
  }
  std::string unixOf(const std::string &path) {
    const size_t cut = path.rfind('\\');  // name-split-ok: the test's ASCII scratch paths
    return qortest::unixPathOf(path.substr(0, cut)) + "/" + path.substr(cut + 1);
  }
  // A link at path to the folder or the file outside: a junction where Windows makes one, a
  // symbolic link to a file where Windows lets the test make one, else a symbolic link made on
  // the Unix side of Wine (Wine 8 makes neither: it answers CreateSymbolicLink as if it had).
  bool plantOne(const Link &l, std::string &command) {
    typedef BOOLEAN(WINAPI * SymbolicLinkFn)(LPCSTR, LPCSTR, DWORD);
    static const SymbolicLinkFn symbolicLink =
        (SymbolicLinkFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA");
    if (l.folder ? junction(l.path, outside)
                 : symbolicLink && symbolicLink(l.path.c_str(), outsideFile.c_str(), 2 /* no rights needed */) &&
                       isLink(l.path))
      return true;
    if (unixRoot.empty() || GetFileAttributesA("Z:\\bin\\sh") == INVALID_FILE_ATTRIBUTES) return false;
    command += (command.empty() ? "ln -s " : "; ln -s ") + unixOf(l.folder ? outside : outsideFile) + " " +
               unixOf(l.path);
    return true;
  }
  bool plant(const std::vector<Link> &links) {
    std::string command;
    for (const Link &l : links)
      if (!plantOne(l, command)) return false;
    if (!command.empty() && !qortest::unixShell(command, store.root + "linked")) return false;
    for (const Link &l : links)
      if (GetFileAttributesA(l.path.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return true;
  }
  // Whether links of both kinds can be made here at all.
  bool linksMade() {
    return plant({{store.root + "probe-dir", true, false}, {store.root + "probe-file", false, false}});
  }
  // What the links lead to, made again as it was (after a road that failed to keep it).
  void makeTargets() {
    for (const char *folder : {"", "\\sub"}) CreateDirectoryA((outside + folder).c_str(), nullptr);
    qortest::writeText(outside + "\\kept.txt", "kept");
    qortest::writeText(outside + "\\sub\\deep.txt", "deep");
    qortest::writeText(outside + "\\left.new", "named as a staged file a sweep removes");
    qortest::writeText(outsideFile, "single");
  }
  // What the links lead to, byte for byte.
  std::string targets() { return qortest::storeTree(outside) + "|" + qortest::readText(outsideFile); }

  const std::string swept = sweptServer();
  qortest::Store store{(kStore + ("server " + swept + "\nuser admin 0xFFFF swept-pw\napp Left\n")).c_str()};
  qortest::Library lib;
  QORHCTX admin = 0;
  std::string outside, outsideFile, unixRoot;
};

TEST_F(RemovalTest, ALinkInAFolderTheServerRemovesLeavesWhatItLeadsToWhole) {
  const std::string alpha = store.store + "ALPHA\\app\\", left = store.store + swept + "\\app\\Left\\";
  const std::string halfMade = store.store + "NEW" + kMaking, client = store.root + "client\\";
  const std::string calcAll = qortest::objectPath("ALPHA", 2, "Retail", "Brews", "CalcAll");
  ASSERT_EQ(0, QorCreateApplication(lib.local, "Loc"));
  ASSERT_EQ(0, QorCreateDatabase(lib.local, "Loc", "Db", 0));
  struct Road {
    const char *what;
    std::vector<std::string> folders;  // made before the links are put
    std::vector<Link> links;
    std::function<QORSTS()> run;
    QORSTS expected;  // -1: either way (the platform decides)
  };
  const std::vector<Road> roads = {
      {"a half-made server's folder swept at the next making of a server, a link named as one skipped",
       {halfMade},
       {{halfMade + "\\dir", true, true},
        {halfMade + "\\file.txt", false, true},
        {store.store + "LNK" + kMaking, true, false}},
       [&] {
         SetEnvironmentVariableA("QORSERVER", "FRESH");
         SetEnvironmentVariableA("QORADMINPASSWORD", "chosen-pw-1");
         QORHCTX made = 0;
         QORSTS st = QorLogin(lib.inst, "FRESH", "admin", "chosen-pw-1", nullptr, &made);
         SetEnvironmentVariableA("QORSERVER", nullptr);
         SetEnvironmentVariableA("QORADMINPASSWORD", nullptr);
         if (made) QorLogout(made);
         return st;
       },
       0},
      {"left-overs swept at the first lock of a server's folder, a plain link not entered",
       {left + "Old.~rm"},
       {{left + "Old.~rm\\dir", true, true},
        {left + "Old.~rm\\file.txt", false, true},
        {left + "Gone.~rm", true, true},
        {left + "staged.new", false, true},
        {left + "Plain", true, false}},
       [&] {
         QORHCTX ctx = 0;
         QORSTS st = QorLogin(lib.inst, swept.c_str(), "admin", "swept-pw", nullptr, &ctx);
         if (ctx) QorLogout(ctx);
         return st;
       },
       0},
      {"a database deleted",
       {},
       {{alpha + "Retail\\Gone\\dir", true, true}, {alpha + "Retail\\Gone\\file.txt", false, true}},
       [&] { return QorDeleteDatabase(admin, "Retail", "Gone"); },
       0},
      {"an application deleted",
       {},
       {{alpha + "Doomed\\dir", true, true}, {alpha + "Doomed\\Main\\file.txt", false, true}},
       [&] { return QorDeleteApplication(admin, "Doomed"); },
       0},
      {"a database of the client folder deleted",
       {},
       {{client + "Loc\\Db\\dir", true, true}, {client + "Loc\\Db\\file.txt", false, true}},
       [&] { return QorDeleteDatabase(lib.local, "Loc", "Db"); },
       0},
      {"a database whose own folder is a link: refused, as moving it aside would move what it leads to",
       {},
       {{alpha + "Retail\\Linked", true, false}},
       [&] { return QorDeleteDatabase(admin, "Retail", "Linked"); },
       QOR_STS_STORE},
      {"an object whose file is a link deleted",
       {},
       {{calcAll, false, true}},
       [&] { return QorDeleteObject(admin, 2, "Retail", "Brews", "CalcAll"); },
       0},
      {"a staged file's name taken by a link: taken off before a failed log-in writes its count there",
       {},
       {{store.store + "ALPHA\\logins.txt.new", false, true}},
       [&] {
         QORHCTX ctx = 0;
         return QorLogin(lib.inst, "ALPHA", "admin", "wrong-pw", nullptr, &ctx);
       },
       QOR_STS_LOGIN},
      {"a server seeded afresh over its folder",
       {},
       {{store.store + "BETA\\dir", true, true}, {store.store + "BETA\\app\\Other\\file.txt", false, true}},
       [&] { return QorTestSeedStore(store.store.c_str(), "server BETA\nuser admin 0xFFFF beta-secret\n"); },
       -1},  // under Wine the link to a folder stays, and so does the folder to seed
  };
  if (!linksMade()) GTEST_SKIP() << "no link can be made here: neither by Windows nor on the Unix side of Wine";
  ASSERT_TRUE(DeleteFileA(calcAll.c_str()));
  const std::string before = targets();
  for (const Road &r : roads) {
    SCOPED_TRACE(r.what);
    makeTargets();
    for (const std::string &folder : r.folders) ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    ASSERT_TRUE(plant(r.links));
    messages().clear();
    const QORSTS st = r.run();
    if (r.expected >= 0) {
      EXPECT_EQ(r.expected, st) << (messages().empty() ? "" : messages().back().text);
    }
    EXPECT_EQ(before, targets()) << "what the links lead to is whole";
    for (const Link &l : r.links) {
      SCOPED_TRACE(l.path);
      const bool there = GetFileAttributesA(l.path.c_str()) != INVALID_FILE_ATTRIBUTES;
      if (!l.removed) {
        EXPECT_TRUE(isLink(l.path) || (there && !l.folder)) << "left where it is";
      } else if (l.folder && underWine()) {
        EXPECT_TRUE(!there || isLink(l.path)) << "Wine takes off no link to a folder: it stays";
      } else {
        EXPECT_FALSE(there) << "the link itself is taken off";
      }
    }
  }
}

// A copy's staged folder, removed when the copy fails, with links put in it while the copy
// waits between making it and filling it.
TEST_F(RemovalTest, ALinkInAFailedCopysStagedFolderLeavesWhatItLeadsToWhole) {
  if (!linksMade()) GTEST_SKIP() << "no link can be made here: neither by Windows nor on the Unix side of Wine";
  const std::string apps = store.store + "ALPHA\\app\\", before = targets();
  QorTestFailCall("store:copy-wait", 3000);
  QorTestFailCall("store:copy", 1);
  QORSTS st = 0;
  std::thread copy([&] { st = QorCopyDatabase(admin, admin, "Retail", "Retail", "Brews", "Twin"); });
  std::string staged;
  for (int i = 0; i < 400 && staged.empty(); ++i) {
    WIN32_FIND_DATAA found;
    HANDLE f = FindFirstFileA((apps + "*.~cp").c_str(), &found);
    if (f != INVALID_HANDLE_VALUE) {
      staged = apps + found.cFileName;
      FindClose(f);
    } else {
      Sleep(10);
    }
  }
  const std::vector<Link> links = {{staged + "\\dir", true, true}, {staged + "\\file.txt", false, true}};
  const bool planted = !staged.empty() && plant(links);
  copy.join();
  QorTestFailCall("store:copy-wait", 0);
  QorTestFailCall("store:copy", 0);
  ASSERT_FALSE(staged.empty()) << "the copy staged its folder";
  ASSERT_TRUE(planted);
  EXPECT_EQ(QOR_STS_STORE, st);
  EXPECT_EQ(before, targets()) << "what the links lead to is whole";
  EXPECT_FALSE(GetFileAttributesA(links[1].path.c_str()) != INVALID_FILE_ATTRIBUTES) << "the link to a file taken off";
  if (!underWine()) {
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(staged.c_str())) << "the staged folder gone";
  }
}

}  // namespace
