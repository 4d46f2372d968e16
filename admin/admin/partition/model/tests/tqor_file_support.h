// What the model's tests of client definition files share with its fuzzer: the file reader's
// blocks taken from the model's allocator, as in the program, and a cipher that keeps
// passwords in the clear, so that a file's bytes can be read and patched.
#ifndef TQOR_FILE_SUPPORT_H
#define TQOR_FILE_SUPPORT_H

#include <string>

#include "qor_file_partition.h"
#include "tqor_hooks.h"

namespace tqormodel {

class ModelBlocks : public QorPartBlocks {
 public:
  void* alloc(uint32_t size) override { return tqorAlloc(size); }
  void release(void* block) override { tqorRelease(block); }
};

class ClearCipher : public QorPartCipher {
 public:
  bool seal(const std::string& clear, const std::string&, std::string* blob) override {
    *blob = clear;
    return true;
  }
  bool open(const std::string& blob, const std::string&, std::string* clear) override {
    *clear = blob;
    return true;
  }
};

}  // namespace tqormodel

#endif
