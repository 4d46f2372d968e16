// The texts of the database operations: the export of a database's cells as text, and the
// archive file that holds a database's files. Portable (qor_server_dbops.cpp writes them).
//
// Export: level 1 every cell, 2 the cells whose members all lack children, 3 input cells;
// a cell the user may not read is left out. Option 1: one cell a line, its members in double
// quotes in outline order and its value. Option 0: a first line naming, in double quotes, the
// members of the last dimension that hold a value; then one line per combination of the
// other dimensions, its members in double quotes and a value per column ("#Mi" for none).
// Lines end in CR LF; values are written with up to 15 significant digits.
//
// Archive: "QARC", u32 format (1 or 2), the application and the database (u32 length and bytes
// each), u32 file count; per file its path relative to the database folder and its bytes
// (u32 length each, the bytes' length as u64); last a u32 FNV-1a sum of every byte before.
// A reader refuses anything cut, altered or with trailing bytes, and any path that could
// leave the database folder. packArchive writes format 2. The format says how the server
// sealed the bytes (qor_server_archives.cpp): 2 under the server's archive key; 1 either not at
// all or under a key drawn from the partition store key, both read only to be taken over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qor_cells.h"

namespace qor {

class CellAccess;

void exportCells(const CellStore &cells, const CellShape &shape, uint16_t level, uint16_t option,
                 const CellAccess *access, std::string &out);

struct ArchiveFile {
  std::string path, data;
};
struct ArchiveContent {
  uint32_t format = 0;  // as read; packArchive writes the current one
  std::string application, database;
  std::vector<ArchiveFile> files;
};
std::string packArchive(const ArchiveContent &content);
// Empty text when the bytes are a whole archive; otherwise why not.
std::string unpackArchive(const std::string &bytes, ArchiveContent &content);
// The format the bytes' header names, unchecked (which reader to take); 0 when they do not
// start as an archive.
uint32_t archiveFormat(const std::string &bytes);

// An archive name as the server keeps it: first letter upper case, the rest lower case
// (double-byte characters left alone).
std::string capitalizeArchiveName(const std::string &name);

}  // namespace qor
