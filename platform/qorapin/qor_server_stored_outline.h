// A database's stored outline read for one check (formula verification, filter rows), freed
// with the object. Needs the outline model's reader (QORAPIN_WITH_OUTLINE builds).
#pragma once

#include <string>

#include "out_file.h"
#include "out_model.h"
#include "otl_query.h"
#include "qor_member_walk.h"
#include "qor_server.h"

namespace qor {

// A stored outline read for one verification; empty when the database has none it can read
// or only the root of a new database's outline, which names no member to check against yet.
struct StoredOutline {
  OutlineDocument *document = nullptr;
  OutlineMember *root = nullptr;
  uint32_t caseFlag = 0, aliasTables = 0;
  char *aliasNames = nullptr;
  explicit StoredOutline(const std::string &path) {
    if (!fileExists(path) ||
        outReadOutlineFile(&document, path.c_str(), &root, &caseFlag, &aliasTables, &aliasNames, 0) != 0) {
      document = nullptr;
      root = nullptr;
    } else if (root && !root->firstChild) {
      outFreeMemberTree(root, aliasTables);
      outFreeOutlineDocument(document);
      if (aliasNames) outFreeAliasNameBlock(aliasNames);
      document = nullptr;
      root = nullptr;
      aliasNames = nullptr;
    }
  }
  ~StoredOutline() {
    if (root) outFreeMemberTree(root, aliasTables);
    if (document) outFreeOutlineDocument(document);
    if (aliasNames) outFreeAliasNameBlock(aliasNames);
  }
  StoredOutline(const StoredOutline &) = delete;
  StoredOutline &operator=(const StoredOutline &) = delete;
};

// A database's outline read for one call, with the walk the area parser needs.
struct ReadOutline {
  explicit ReadOutline(const std::string &path)
      : stored(path), outline(stored.document, stored.root), walk(outline) {}
  StoredOutline stored;
  OtlOutline outline;
  QorOutlineWalk walk;
};

}  // namespace qor
