// Outline text files: the structure text for outside programs ("$STRUCT2"), the alias-table
// text ("$ALT_NAME") written and read back. Portable: the import's questions and messages go
// through OutAliasImportUi, which the editor's window code fills with its dialogs.
#ifndef OUT_TEXTFILE_H
#define OUT_TEXTFILE_H

#include <stddef.h>

#include <string>
#include <vector>

#include "out_model.h"

// The editor library's strings of the text files.
enum {
  OUT_STR_TABLE_NAME_EMPTY = 112,
  OUT_STR_TABLE_EXISTS = 115,
  OUT_STR_NO_MORE_TABLES = 116,
  OUT_STR_DEFAULT_NOT_EXPORTED = 123,
  OUT_STR_NOT_ALIAS_FILE = 124,
  OUT_STR_TABLE_EXISTS_CAPTION = 126,
  OUT_STR_COMBINATION_DEFINED = 146,
  OUT_STR_IMPORT_NAME_TOO_LONG = 190,
  OUT_STR_IMPORT_ALIAS_TOO_LONG = 191
};

// Longest alias table name, in characters, as the dialogs take it.
#define OUT_TABLE_NAME_CHARS 30

// The texts, CR LF line ends, "$END" last. 1 without document or for a table out of range.
int outWriteStructureText(const OutlineDocument *doc, std::string &out);
int outWriteAliasTableText(const OutlineDocument *doc, uint32_t table, std::string &out);
// Writes text to path, replacing a file that is there: 0, 10 cannot create, 9 short write.
int outWriteTextFile(const char *path, const std::string &text);
// Whole file into text: 0, 10 cannot open, 9 read error.
int outReadTextFile(const char *path, std::string &text);

// The alias-file reader over a text in memory.
struct OutAliasReader {
  const char *text;
  size_t size;
  size_t pos;
};
struct OutAliasRecord {
  std::string name, alias, combination;  // combination empty: the member's own alias
};
enum {
  OUT_RECORD_READ = 0,
  OUT_RECORD_END = 1,             // "$END", end of text, or a name without an alias
  OUT_RECORD_NAME_TOO_LONG = 2,   // over 80 characters
  OUT_RECORD_ALIAS_TOO_LONG = 3
};
// Reads lines up to one holding "$ALT_NAME": 1 with the table name between the first two single
// quotes after it (empty when there are none or it is longer than a table name can be); 0 when
// the text has no such line.
int outReadAliasHeader(OutAliasReader *reader, std::string *tableName);
// The next record, skipping blank lines; a line is read whole whatever its length.
int outReadAliasRecord(OutAliasReader *reader, OutAliasRecord *record);
// The next field of [p, end): blanks, tabs, CR and LF separate fields, a field in double quotes
// may hold blanks (quotes dropped; an empty quoted field is no field). Returns where reading
// goes on; *found 0 when the line has no further field.
const char *outNextToken(const char *p, const char *end, std::string *field, int *found);

// What the import asks of its window; context is handed back to each.
struct OutAliasImportUi {
  void *context;
  // "OUT_IMPORTALIAS": 0 with a new table's name, 6 to overwrite the table named *name,
  // anything else cancels.
  int (*askTableName)(void *context, std::string *name);
  // String 115 for an existing table: nonzero for Yes.
  int (*askOverwrite)(void *context, const char *tableName);
  // A library string as an exclamation message; "%s" in it takes argument.
  void (*showMessage)(void *context, uint32_t stringId, const char *argument);
};
struct OutAliasImportResult {
  int changed;       // the document changed: the modification flag is set
  uint32_t table;    // the table written into
};
// Imports an alias-table text into doc: 0 (also when the user cancelled or the import ended
// early), 9 not an alias file (string 124 shown), 1 no memory.
int outImportAliasText(OutlineDocument *doc, const char *text, size_t size, const OutAliasImportUi &ui,
                       OutAliasImportResult *result);

// 1 when another entry than skip of the member's combination list in the table has the same
// member combination (ignoring case unless the outline is case-sensitive).
int outIsCombinationDefined(const OutlineDocument *doc, const OutlineMember *member, uint32_t table,
                            const CombinationAlias *skip, const char *combination);

#endif
