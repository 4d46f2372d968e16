// The outline clipboard's data: the private block of whole members with every property and
// the tab-indented text, their writers and readers, and pasting either into a document with
// undo and the change log. Portable: the window side moves the bytes to and from the
// clipboard (out_clip_win.cpp).
#ifndef OUT_CLIP_H
#define OUT_CLIP_H

#include <stddef.h>
#include <stdint.h>

#include "out_model.h"

#define OUT_CLIP_FORMAT_NAME "QorOutlineClipboardData"
// Neither block may grow beyond this many bytes; a block grows by at least this step.
#define OUT_CLIP_MAX_BLOCK 0xFFFBFu
#define OUT_CLIP_GROW_STEP 8192u
// Text lines at this depth or deeper end a text paste.
#define OUT_CLIP_MAX_TEXT_DEPTH 100
// Room for a name read from text: 80 characters, each up to two bytes, and the terminator.
#define OUT_CLIP_NAME_SIZE (2 * OUT_MAX_NAME_CHARS + 1)
enum { OUT_CLIP_NO_MEMORY_TEXT = 66 };

// A growing block of the clipboard data.
struct OutClipBlock {
  uint8_t *data;
  uint32_t size;
  uint32_t capacity;
};

// Both blocks of a copy. full is set once a block would pass OUT_CLIP_MAX_BLOCK or could not
// grow; nothing is written after that.
struct OutClipWriter {
  OutClipBlock binary;
  OutClipBlock text;
  int full;
};

// Starts both blocks (OUT_CLIP_GROW_STEP bytes each); 2 when either cannot be had, with
// nothing left allocated.
int outClipWriterInit(OutClipWriter *w);
void outClipWriterFree(OutClipWriter *w);
// Appends one member record and, when the member has a name, its text line indented by depth
// tabs; 0 done, 2 when a block is full.
int outWriteClipMember(OutClipWriter *w, const OutlineDocument *doc, const OutlineMember *member,
                       uint32_t depth);
// Writes a sibling chain with every subtree (without recursion) at depth for the first level;
// returns the records written (fewer once the writer is full).
uint32_t outWriteClipMemberChain(OutClipWriter *w, const OutlineDocument *doc,
                                 const OutlineMember *first, uint32_t depth);
// Writes the groups of the document's selection: every selected member that is not the root
// and has no selected ancestor, in display order, with its subtree; the text block ends with
// its NUL. 0 done (*groups may be 0: nothing to copy), 2 when a block is full.
int outWriteClipSelection(OutlineDocument *doc, OutClipWriter *w, uint32_t *groups);

// Reads the private block from its position on. Every read stays inside size.
struct OutClipReader {
  const uint8_t *data;
  size_t size;
  size_t pos;
};
// Builds one member with its whole subtree, the top member at generation (its descendants
// below it), without recursion. Aliases of tables from aliasTableCount on are read and
// dropped; out-of-range codes take a new member's defaults. Null with *status 9 for a block
// that ends early or holds a count it cannot, or 2 on no
// memory; nothing is left allocated then.
OutlineMember *outReadClipMember(OutClipReader *r, uint32_t generation, uint32_t aliasTableCount,
                                 int *status);

// Reads the next line of text at *pos (up to size or the first NUL): the name, at most 80
// characters cut on a character boundary, and the depth (tabs before it since the line
// began). 1 when a name was read, 0 at the end.
int outReadTextLine(const char *text, size_t size, size_t *pos, char name[OUT_CLIP_NAME_SIZE],
                    uint32_t *depth);

// What a paste did: the top members placed (the undo list's entries) and why it stopped.
struct OutPasteResult {
  uint32_t placed;
  uint32_t members;  // every member placed, subtrees included
  int status;        // 0 all placed, 9 a bad block or text line, 8 refused by the currency
                     // limit (after its message), 2 no memory; what was placed stays
  uint32_t messageId;  // with status 9: the name rule's message when a name was refused
                       // (7 empty, 44 not a valid member name), for the caller to show
};
// Pastes the private block under target (mode 1, the first group as first child) or after it
// (mode 2). Places through the attribute manager when the document has one, checks the
// currency limit first, logs each subtree and installs undo kind 5 when anything was placed.
OutPasteResult outPasteClipBlock(OutlineDocument *doc, OutlineMember *target, int mode,
                                 const void *block, size_t size);
// Pastes tab-indented text the same way; each line is a new member with default properties.
OutPasteResult outPasteClipText(OutlineDocument *doc, OutlineMember *target, int mode,
                                const char *text, size_t size);

#endif
