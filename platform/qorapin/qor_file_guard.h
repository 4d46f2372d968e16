// The rule the library's file calls apply to files a client names: the server part of the
// library refuses those inside its store. Portable builds have no rule and allow all.
#pragma once

#include <stdio.h>

#include <string>

typedef bool (*QorClientPathRule)(const char *path);
// The same rule on what an open of path reached (a Windows handle): where the open really
// led; folder when the handle is the folder a new file of path is made in.
typedef bool (*QorClientFileRule)(const char *path, void *handle, bool folder);
void qorSetClientPathRule(QorClientPathRule rule, QorClientFileRule fileRule = nullptr);
bool qorClientPathAllowed(const char *path);
// Opens a file a client named, as fopen does with mode ("r", "w" or "a", "+", "b"); null
// when the rule refuses the name or the file the open reached. A file made by the open is
// made new and exclusive (no link of the name is followed) through the handle of its
// folder, checked first; an existing one is cut to nothing ("w") only once it passed.
FILE *qorOpenClientFile(const char *path, const char *mode);
// Reads the whole of a file a client named, through qorOpenClientFile, into out (cleared
// first) with one read of its size; false when it is refused or cannot be read.
bool qorReadClientFile(const char *path, std::string &out);

#ifdef _WIN32
// A whole file put in place of a client's file: staged beside it under its name and suffix,
// made new and exclusive through the handle of its folder (checked first) with the right to
// be deleted, then renamed onto the client's name relative to that folder's handle, or
// deleted through its own handle when it was not. No name is resolved again once the file
// is made, so a link put at the staged name or at the folder's name meanwhile leads nowhere.
class QorStagedClientFile {
 public:
  QorStagedClientFile(const char *path, const std::string &suffix);
  ~QorStagedClientFile();  // deletes the staged file unless it replaced the client's
  QorStagedClientFile(const QorStagedClientFile &) = delete;
  QorStagedClientFile &operator=(const QorStagedClientFile &) = delete;
  bool made() const;
  // Writes size bytes and puts them on disk.
  bool write(const char *data, size_t size);
  // The staged file onto the client's name, replacing what is there.
  bool replace();

 private:
  void *file_;
  void *folder_;
  std::wstring leaf_;  // the client's name in the folder
  bool replaced_;
};
#endif
