// The rule the library's file calls apply to files a client names: the server part of the
// library refuses those inside its store. Portable builds have no rule and allow all.
#pragma once

#include <stdio.h>

#include <string>

typedef bool (*QorClientPathRule)(const char *path);
// The same rule on what an open of path reached (a Windows handle): where the open really
// led; folder when the handle is the folder a file of path is opened or made in.
typedef bool (*QorClientFileRule)(const char *path, void *handle, bool folder);
void qorSetClientPathRule(QorClientPathRule rule, QorClientFileRule fileRule = nullptr);
bool qorClientPathAllowed(const char *path);
// Opens a file a client named, as fopen does with mode ("r", "w" or "a", "+", "b"); null
// when the rule refuses the name, its folder or the file the open reached, or when that file
// is no file of a disk (a pipe, a device). The file is opened relative to the handle of its
// folder, checked first (under Wine, for a mode that may make the file, reached name by name
// from the drive's root); one the open makes is made new and exclusive (no link of the name
// is followed); an existing one is cut to nothing ("w") only once it passed.
FILE *qorOpenClientFile(const char *path, const char *mode);
// Reads the whole of a file a client named, through qorOpenClientFile, into out (cleared
// first), to its end whatever its size said; false when it is refused or cannot be read.
bool qorReadClientFile(const char *path, std::string &out);

#ifdef _WIN32
// What an opened file's handle tells: its final path (links and short names resolved, without
// the "\\?\" prefix; empty when it cannot be told), its number on its volume, its count of
// names (1 when it cannot be told).
std::wstring qorHandleFinalPath(void *handle);
bool qorHandleNumber(void *handle, long long *number);
unsigned long qorHandleLinks(void *handle);
// Whether the handle's file is the one at final now: its final path is final, and final opened
// again reaches the same file (its number) by the same final path. Under Wine a handle's final
// path is its name resolved again after the open, so a link renamed in between gives it the
// path of another file.
bool qorHandleIsAt(void *handle, const std::wstring &final);

// A whole file put in place of a client's file, through the handle of its folder (checked
// first). A name not there yet is made new and exclusive and written through its own handle,
// never renamed or deleted. Over a file that is there the bytes are staged beside it under a
// name of their own, made new and exclusive, and renamed onto the client's name relative to
// the folder's handle once the staged file is checked to be still at its own name in the
// folder and the folder at its own path; a staged file that was not renamed is deleted
// through its handle after the same check, or left as it is.
class QorClientFileWriter {
 public:
  QorClientFileWriter(const char *path, const std::string &suffix);
  ~QorClientFileWriter();
  QorClientFileWriter(const QorClientFileWriter &) = delete;
  QorClientFileWriter &operator=(const QorClientFileWriter &) = delete;
  bool opened() const;
  // Writes size bytes and puts them on disk.
  bool write(const char *data, size_t size);
  // The bytes written become the client's file: the staged file renamed onto the client's
  // name. A client's file made new holds them already; one not finished is cut to nothing.
  bool finish();

 private:
  bool stagedInPlace() const;
  void *file_;
  void *folder_;
  std::wstring leaf_;    // the client's name in the folder
  std::wstring staged_;  // the staged file's name beside it; empty when the client's file was made new
  std::wstring folderFinal_;
  bool finished_;
};
#endif
