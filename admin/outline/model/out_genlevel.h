// Generation and level names of the dimensions: list queries, the checks a new name passes,
// and copies of a document's lists that a dialog restores on Cancel.
#ifndef OUT_GENLEVEL_H
#define OUT_GENLEVEL_H

#include "out_model.h"

// Resource strings of the editor's library for refused names.
enum {
  OUT_STR_GL_GENERATION_NUMBER = 231,
  OUT_STR_GL_IN_LIST = 232,
  OUT_STR_GL_NO_DIMENSIONS = 233,
  OUT_STR_GL_NAME_USED = 244,
  OUT_STR_GL_MEMBER_NAME = 245,
  OUT_STR_GL_ALIAS = 246,
  OUT_STR_GL_LEVEL_NUMBER = 312
};
#define OUT_GL_MAX_NUMBER 65535u

// 1 when an entry has the name (case-sensitive or not).
int outIsNameInList(const char *name, const GenLevelName *list, int caseSensitive);
// 1 when an entry has the number or, without regard to case, the name.
int outListHasNumberOrName(const char *name, uint32_t number, const GenLevelName *list);
// 1 when one entry has both the number and (without regard to case) the name.
int outListHasEntry(const char *name, uint32_t number, const GenLevelName *list);
// The number of the entry with the name; 0 when none.
uint32_t outNumberOfName(const char *name, const GenLevelName *list, int caseSensitive);
uint32_t outCountNameList(const GenLevelName *list);

// Reads a generation or level number typed by the user: decimal digits, blanks around them;
// 0 for an empty text, a sign, any other character or a value past 32 bits.
int outParseGenLevelNumber(const char *text, uint32_t *number);
// Checks a name for the list of one dimension (list is that dimension's generation or level
// list, the entry being edited already out of it): 0 when it may be added, else the string
// to show. An empty name is not checked here.
uint32_t outCheckGenLevelName(OutlineDocument *doc, const GenLevelName *list, int isGeneration,
                              const char *numberText, const char *name, uint32_t *number);

// A copy of a list in the same order; 0 with *copy null, or 2 on no memory (nothing made).
int outCopyGenLevelNames(const GenLevelName *list, GenLevelName **copy);

// The dimensions of a document's outline, in order, with the saved copies of both lists.
struct OutGenLevelSaved {
  uint32_t count;
  OutlineMember **dimensions;
  GenLevelName **generations;
  GenLevelName **levels;
};
// Copies every dimension's lists; 0, or 2 when any copy could not be made (nothing kept).
int outSaveGenLevelNames(OutlineDocument *doc, OutGenLevelSaved *saved);
// Cancel: every dimension's lists are freed and replaced by the copies (which pass to them).
void outRestoreGenLevelNames(OutGenLevelSaved *saved);
void outFreeSavedGenLevelNames(OutGenLevelSaved *saved);

// Recomputes which dynamic time series the generation and level names enable (out_uda.cpp).
void outRefreshTimeSeriesEnabled(OutlineDocument *doc);

#endif
