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
// Opens a file a client named to be read, as fopen does with mode "r" or "rb" (null for any
// other mode: no file a client named is written in place); null when the rule refuses the
// name, its folder or the file the open reached, or when that file is no file of a disk (a
// pipe, a device). The file is opened relative to the handle of its folder, checked first and,
// under Wine, reached name by name from the drive's root.
FILE *qorOpenClientFile(const char *path, const char *mode);
// Reads the whole of a file a client named, through qorOpenClientFile, into out (cleared
// first), to its end whatever its size said; false when it is refused or cannot be read.
bool qorReadClientFile(const char *path, std::string &out);
// Puts size bytes in place of the file a client named, after the bytes it has (read as
// qorReadClientFile reads them) when append is set; a file not there is made. Under the
// server part's rule, through QorClientFileWriter, so no file that is there is written in
// place. False when it is refused, or when the file there cannot be read for an append
// (nothing is written then).
bool qorWriteClientFile(const char *path, const char *data, size_t size, bool append);
// A file a client named written, and read back, through a stream: under the server part's
// rule a QorClientFileWriter's file (made new, or staged beside the file that is there) which
// qorCloseClientStream closes and puts in place of the client's file. Null when refused;
// stream receives what the close needs.
struct QorClientStream;
FILE *qorCreateClientStream(const char *path, QorClientStream **stream);
// Closes file and, when stream came from qorCreateClientStream, puts it in place (put set) or
// drops it; false when either fails (the client's file is then as it was, or empty when it
// was made new). A null stream only closes file.
bool qorCloseClientStream(FILE *file, QorClientStream *stream, bool put = true);

// Client files taken as they were before their folders were walked name by name (read by
// their path; written staged beside and renamed with no check of the staged file): the
// benchmark's baseline in the same run, set only through the test build's
// QorTestClientFilesBeforeWalk.
void qorClientFilesAsBeforeWalk(bool before);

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
// through its handle after the same check, or left as it is. An append (append set) starts
// with the bytes of the file that is there, read through the same folder's handle and checked
// as any read; a file there that cannot be read leaves the writer unopened.
class QorClientFileWriter {
 public:
  QorClientFileWriter(const char *path, const std::string &suffix, bool append = false);
  ~QorClientFileWriter();
  QorClientFileWriter(const QorClientFileWriter &) = delete;
  QorClientFileWriter &operator=(const QorClientFileWriter &) = delete;
  bool opened() const;
  // Writes size bytes and puts them on disk.
  bool write(const char *data, size_t size);
  // A stream over the file written ("w+b", its own handle), for writes and reads through
  // stdio; finish() once it is closed. Null when it cannot be had.
  FILE *stream();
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
  bool failed_;  // a write failed: the bytes are not whole, nothing is finished
};
#endif
