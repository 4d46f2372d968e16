// Where the objects of a server store live: each kind in a folder of its own inside its
// application or database folder, spread over 256 buckets by a hash of the name, so that no
// folder grows with the store (a name looked up or created in a folder costs what the folder
// holds) and a listing reads only the kind it lists. The client folder keeps its files flat.
#include "qor_server.h"

#include "adm_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qor {

namespace {

const uint32_t kKnownTypes[] = {0x1,  0x2,   0x4,   0x8,    0x10,    0x20,     0x40,      0x80,
                                0x100, 0x200, 0x400, 0x800, 0x8000, 0x10000, 0x100000, 0x10000000};

// A kind's folder carries a dot, which no application or database name may hold.
const char kKindSuffix[] = ".obj";

bool endsWith(const std::string &text, const std::string &tail) {
  return text.size() > tail.size() && sameName(text.substr(text.size() - tail.size()), tail);
}

// The type whose extension a file name ends with, and the object's name before it.
bool objectOfFile(const std::string &file, uint32_t &type, std::string &name) {
  size_t dot = file.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  std::string ext = file.substr(dot + 1);
  name = file.substr(0, dot);
  for (uint32_t t : kKnownTypes)
    if (sameName(ext, objectExtension(t))) {
      type = t;
      return checkObjectName(name).empty();
    }
  if (ext.size() < 2 || (ext[0] != 'T' && ext[0] != 't')) return false;
  char *end = nullptr;
  unsigned long t = strtoul(ext.c_str() + 1, &end, 16);
  if (*end || t == 0 || (t & (t - 1)) != 0 || objectExtension((uint32_t)t) != "T" + ext.substr(1)) return false;
  type = (uint32_t)t;
  return checkObjectName(name).empty();
}

// Files of a place folder that are the place's own, never objects, though their names look
// like text objects.
bool placeOwnFile(const std::string &file) { return sameName(file, "settings.txt") || sameName(file, "lro.txt"); }

void listFiles(const std::string &dir, std::vector<std::string> &files, std::vector<std::string> *folders) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (folders) folders->push_back(name);
    } else {
      files.push_back(name);
    }
  } while (FindNextFileA(f, &fd));
  FindClose(f);
}

}  // namespace

// FNV-1a over the name as names compare: ASCII letters folded, a double-byte character kept
// as it is (its trail byte may look like a letter), so names that match share their bucket.
unsigned objectBucket(const std::string &name) {
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = (unsigned char)name[i];
    if (admIsLeadByte(c) && i + 1 < name.size()) {
      hash = (hash ^ c) * 16777619u;
      c = (unsigned char)name[++i];
    } else if (c >= 'a' && c <= 'z') {
      c = (unsigned char)(c - 32);
    }
    hash = (hash ^ c) * 16777619u;
  }
  return (hash ^ (hash >> 16)) & 0xFF;
}

std::string kindFolder(const std::string &placeDir, uint32_t type) {
  return placeDir + objectExtension(type) + kKindSuffix + "\\";
}

std::string objectFile(const std::string &placeDir, uint32_t type, const std::string &name, bool spread) {
  std::string file = name + "." + objectExtension(type);
  if (!spread) return placeDir + file;
  char bucket[8];
  snprintf(bucket, sizeof bucket, "%02x\\", objectBucket(name));
  return kindFolder(placeDir, type) + bucket + file;
}

size_t firstSeparator(const std::string &path, size_t from) {
  if (from >= path.size()) return std::string::npos;
  const char *found = admTextFindChar(path.c_str() + from, "\\/");
  return found ? (size_t)(found - path.c_str()) : std::string::npos;
}

size_t lastSeparator(const std::string &path) {
  const char *found = admTextFindLastChar(path.c_str(), "\\/");
  return found ? (size_t)(found - path.c_str()) : std::string::npos;
}

bool endsWithSeparator(const std::string &path) {
  return !path.empty() && lastSeparator(path) == path.size() - 1;
}

namespace {

bool makeFolder(const std::string &path, int levels) {
  size_t slash = lastSeparator(path);
  if (slash == std::string::npos || slash == 0) return true;
  std::string parent = path.substr(0, slash);
  if (CreateDirectoryA(parent.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return true;
  return GetLastError() == ERROR_PATH_NOT_FOUND && levels > 1 && makeFolder(parent, levels - 1) &&
         (CreateDirectoryA(parent.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

}  // namespace

// The bucket and the kind's folder at most: a place that is gone is not made again.
bool makeParentFolders(const std::string &path) { return makeFolder(path, 2); }

std::vector<ObjectFile> listKind(const std::string &placeDir, uint32_t type, bool spread, size_t limit) {
  std::vector<ObjectFile> out;
  const std::string ext = "." + objectExtension(type);
  auto take = [&](const std::string &dir) {
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((dir + "*" + ext).c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE) return;
    do {
      std::string file = fd.cFileName;
      if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !endsWith(file, ext)) continue;
      std::string name = file.substr(0, file.size() - ext.size());
      if (!checkObjectName(name).empty() || (!spread && placeOwnFile(file))) continue;
      out.push_back({name, dir + file, fd.ftLastWriteTime});
    } while (out.size() <= limit && FindNextFileA(f, &fd));
    FindClose(f);
  };
  if (!spread) {
    take(placeDir);
    return out;
  }
  std::vector<std::string> files, buckets;
  std::string kind = kindFolder(placeDir, type);
  listFiles(kind, files, &buckets);
  for (const std::string &b : buckets)
    if (out.size() <= limit) take(kind + b + "\\");
  // In name order, as a single folder lists them, letter case aside.
  std::sort(out.begin(), out.end(),
            [](const ObjectFile &a, const ObjectFile &b) { return _stricmp(a.name.c_str(), b.name.c_str()) < 0; });
  return out;
}

std::vector<std::pair<std::string, std::string>> layoutMoves(const std::string &placeDir, bool toSpread) {
  std::vector<std::pair<std::string, std::string>> moves;
  std::vector<std::string> files, folders;
  listFiles(placeDir, files, &folders);
  uint32_t type = 0;
  std::string name;
  if (toSpread) {
    for (const std::string &file : files)
      if (!placeOwnFile(file) && objectOfFile(file, type, name))
        moves.push_back({file, objectFile(std::string(), type, name, true)});
    return moves;
  }
  for (const std::string &folder : folders) {
    if (!endsWith(folder, kKindSuffix)) continue;
    std::vector<std::string> none, buckets;
    listFiles(placeDir + folder + "\\", none, &buckets);
    for (const std::string &bucket : buckets) {
      std::vector<std::string> inside;
      listFiles(placeDir + folder + "\\" + bucket + "\\", inside, nullptr);
      for (const std::string &file : inside)
        if (objectOfFile(file, type, name)) moves.push_back({folder + "\\" + bucket + "\\" + file, file});
    }
  }
  return moves;
}

bool relayoutPlace(const std::string &placeDir, bool toSpread) {
  for (const auto &m : layoutMoves(placeDir, toSpread)) {
    std::string to = placeDir + m.second;
    if (!makeParentFolders(to) || !MoveFileExA((placeDir + m.first).c_str(), to.c_str(), 0)) return false;
  }
  if (toSpread) return true;
  // The emptied kind folders go too.
  std::vector<std::string> files, folders;
  listFiles(placeDir, files, &folders);
  for (const std::string &folder : folders)
    if (endsWith(folder, kKindSuffix)) removeTree(placeDir + folder);
  return true;
}

bool relayoutTree(const std::string &dir, bool application, bool toSpread) {
  if (!relayoutPlace(dir, toSpread)) return false;
  if (!application) return true;
  for (const std::string &db : listDirs(dir))
    if (!relayoutPlace(dir + db + "\\", toSpread)) return false;
  return true;
}

void convertLayout(const std::string &serverDir, StoreChange &change) {
  const std::string apps = serverDir + "app\\";
  auto add = [&](const std::string &place) {
    const std::string rel = place.substr(serverDir.size());
    for (const auto &m : layoutMoves(place, true)) change.move(rel + m.first, rel + m.second);
  };
  for (const std::string &app : listDirs(apps)) {
    add(apps + app + "\\");
    for (const std::string &db : listDirs(apps + app + "\\")) add(apps + app + "\\" + db + "\\");
  }
}

}  // namespace qor
