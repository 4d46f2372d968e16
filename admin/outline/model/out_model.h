// The in-memory outline: members, the document that owns a tree, and their list records.
// Plain data, no window system: handles of the editor are kept as opaque pointers.
#ifndef OUT_MODEL_H
#define OUT_MODEL_H

#include <stddef.h>
#include <stdint.h>

#define OUT_MAX_ALIAS_TABLES 10
#define OUT_TIME_SERIES_COUNT 8
#define OUT_MAX_NAME_CHARS 80
#define OUT_TS_ALIAS_SIZE 31
#define OUT_FILE_HEADER_SIZE 84
#define OUT_ROOT_NUMBER 0xFFFFFFFFu

// Status codes of the outline functions.
enum {
  OUT_OK = 0,
  OUT_ERR_ARGUMENT = 1,
  OUT_ERR_MEMORY = 2,
  OUT_ERR_NOT_FOUND = 3,
  OUT_ERR_WRITE = 6,
  OUT_ERR_NO_OUTPUT = 7,
  OUT_ERR_CANCELLED = 8,
  OUT_ERR_READ = 9,
  OUT_ERR_OPEN = 10
};

enum { OUT_EXPAND_EXPANDED = 1, OUT_EXPAND_COLLAPSED = 2, OUT_EXPAND_NONE = 3 };
enum { OUT_STORAGE_DENSE = 1, OUT_STORAGE_SPARSE = 2 };
enum {
  OUT_DIM_NONE = 1,
  OUT_DIM_ACCOUNTS = 2,
  OUT_DIM_TIME = 3,
  OUT_DIM_COUNTRY = 4,
  OUT_DIM_CURRENCY_TYPE = 5,
  OUT_DIM_CURRENCY_PARTITION = 6,
  OUT_DIM_ATTRIBUTE = 7,
  OUT_DIM_ATTRIBUTE_CALC = 8
};
enum { OUT_CATEGORY_ATTRIBUTE = 12, OUT_CATEGORY_ATTRIBUTE_CALC = 13 };
enum {
  OUT_CONS_ADD = 1,
  OUT_CONS_SUBTRACT = 2,
  OUT_CONS_MULTIPLY = 3,
  OUT_CONS_DIVIDE = 4,
  OUT_CONS_PERCENT = 5,
  OUT_CONS_IGNORE = 6
};
enum {
  OUT_SHARE_STORE = 0,
  OUT_SHARE_NEVER = 1,
  OUT_SHARE_LABEL_ONLY = 2,
  OUT_SHARE_SHARED = 3,
  OUT_SHARE_DYNAMIC_STORE = 4,
  OUT_SHARE_DYNAMIC = 5
};
enum { OUT_ROLE_NONE = 0, OUT_ROLE_ATTRIBUTE = 1, OUT_ROLE_BASE = 2, OUT_ROLE_ATTRIBUTE_CALC = 4 };
enum { OUT_ATTR_BOOLEAN = 1, OUT_ATTR_NUMERIC = 2, OUT_ATTR_TEXT = 3, OUT_ATTR_DATE = 4 };

#define OUT_AFLAG_IMPLIED_SHARE 0x80000000u
#define OUT_AFLAG_IMPLIED_CHILD 0x40000000u
#define OUT_AFLAG_REMOVE_MARK 0x20000000u

struct CombinationAlias {
  char *alias;
  char *memberCombination;
  CombinationAlias *next;
};

struct OutlineAliasSlot {
  char *alias;                    // null: no alias in this table
  CombinationAlias *combinations;
};

// The slots a member holds: those of tables 0 .. count-1, in a block of room for capacity.
struct OutlineAliasBlock {
  uint16_t count;
  uint16_t capacity;
  OutlineAliasSlot slot[OUT_MAX_ALIAS_TABLES];  // only `capacity` of them allocated
};

extern const OutlineAliasSlot outNoAliasSlot;

// A member's alias slots, read as member->aliases[t] for every table below
// OUT_MAX_ALIAS_TABLES. Most members have no alias, so a member holds slots only up to its
// highest table in use and the rest read as the shared empty slot; they are written through
// outOwnAliasSlot / outSetMemberAlias, which give the member slots of its own.
struct OutlineMemberAliases {
  OutlineAliasBlock *block;  // null: no slots
  const OutlineAliasSlot &operator[](uint32_t table) const {
    return block && table < block->count ? block->slot[table] : outNoAliasSlot;
  }
};

struct NameEntry {
  char *name;
  NameEntry *next;
};

struct GenLevelName {
  uint32_t number;
  char *name;
  GenLevelName *next;
};

struct AttributeValue {
  uint16_t type;  // OUT_ATTR_*
  union {
    uint8_t boolean;
    double numeric;
    char *text;
    uint32_t date;  // seconds since 1970-01-01 UTC
  } v;
};

struct AssociationBitmap {
  uint32_t wordCount;
  uint32_t *words;
  // A matrix a save built as its set bits, words null, written row by row as it goes to the
  // file: wordCount / wordsPerRow rows, their offsets (one more than rows) and then the
  // 0-based columns of each row in turn, in one block.
  uint32_t wordsPerRow;
  uint32_t *setBits;
};

// One association entry of a base dimension as the file stores it.
struct AssociationEntry {
  uint32_t dimensionNumber;
  uint16_t level;
};

// The record of a million-member outline is most of the model, so its fields are grouped by
// size without holes: pointers, then 32-bit numbers, then 16-bit ones, then the small codes
// (every one of those holds a value below 256: an enumeration above or a flag).
struct OutlineMember {
  OutlineMember *nextSibling;
  OutlineMember *previousSibling;
  OutlineMember *parent;
  OutlineMember *firstChild;
  char *name;
  char *comment;
  char *secondText;
  char *currencyName;
  char *formula;
  char *formulaText2;
  GenLevelName *generationNames;
  GenLevelName *levelNames;
  void *formulaEditor;  // window of an open formula editor
  NameEntry *udaList;
  OutlineMemberAliases aliases;
  // Leaf of an attribute dimension: AttributeValue*; base dimension: OutlineMember*[].
  void *attributeValue;
  // Base dimension: AssociationEntry[associationCount]; attribute dimension: AssociationBitmap*.
  void *attributeLinks;
  void *attributeExtra;
  uint32_t generation;
  uint32_t recordPosition;
  uint32_t verifyFlags;
  uint32_t listFlags;
  uint32_t dimensionNumber;
  uint32_t memberNumber;
  uint32_t storedNumber;
  int32_t pendingAssociations;
  uint32_t attributeKey;
  uint32_t attributeFlags;
  uint32_t selectMark;  // entries of the member in its document's selection
  uint16_t level;
  uint16_t verifyLevel;
  uint16_t attributeRole;
  uint16_t associationCount;
  uint16_t attributeType;
  uint8_t expandState;
  uint8_t storage;
  uint8_t dimensionType;
  uint8_t category;
  uint8_t consolidation;
  uint8_t twoPass;
  uint8_t expenseReporting;
  uint8_t currencyConversion;
  uint8_t timeBalance;
  uint8_t skip;
  uint8_t shareOption;
  uint8_t hasAttributeMembers;
  uint8_t hybridDimension;
  uint8_t hasHybridMembers;
  uint8_t hybridAnalysis;
};

struct OutlineAliasTables {
  char **names;
  uint32_t capacity;
  uint32_t count;
  uint32_t currentTable;
  uint32_t importTarget;
  int32_t listTable;
};

struct OutlineTimeSeries {
  uint32_t enabled;
  char seriesName[OUT_MAX_NAME_CHARS + 1];
  char memberName[OUT_MAX_NAME_CHARS + 1];
  char aliases[OUT_MAX_ALIAS_TABLES][OUT_TS_ALIAS_SIZE];
  uint32_t generation;
};

struct DimensionInfo {
  uint32_t storedCount;
  uint32_t memberCount;
  uint32_t kind;  // 1 regular, 3 regular with associations, 4 attribute, 0 attribute calculations
  uint32_t recordPosition;
};

struct OutlineInfo {
  uint32_t dimensionCount;
  uint32_t regularDimensionCount;
  uint32_t memberTotal;
  uint32_t storedTotal;
  uint32_t dataTotal;
  uint32_t unused20;
  uint32_t unused24;
  uint32_t largestRecord;
  uint32_t unused32;
  uint32_t aliasTableCount;
  uint32_t *tableArray1;
  uint32_t *tableArray2;
  DimensionInfo *dimensionEntries;
};

struct OutlineFileHeader {
  char originText[31];
  char name1[9];
  char name2[9];
  char name3[9];
  uint8_t copied[22];
  uint32_t timeStamp;
};

// Attribute naming settings; stored in the file as 9 bytes in this order.
struct OutlineAttributeSettings {
  uint16_t namePosition;   // 0 prefix, 1 suffix
  uint16_t nameSource;     // 0 none, 1 parent, 2 grandparent, 3 ancestors, 4 dimension
  uint8_t nameSeparator;   // 0 underscore, 1 vertical bar, 2 caret
  uint16_t dateOrder;      // 0 month-day-year, 1 day-month-year
  uint16_t numericRange;   // 0 a name is the top of its range, 1 the bottom
};

enum {
  OUT_CHANGE_ADD = 1,
  OUT_CHANGE_DELETE = 2,
  OUT_CHANGE_MOVE = 3,
  OUT_CHANGE_RENAME = 4,
  OUT_CHANGE_DELETE_ATTRIBUTE = 5
};
#define OUT_CHANGE_MAX_NAMES 6

struct OutlineChange {
  uint32_t kind;
  uint16_t word1;
  uint16_t word2;
  OutlineChange *next;
  OutlineChange *previous;
  char *names[OUT_CHANGE_MAX_NAMES];  // only the first outChangeNameCount(kind) are used
  uint32_t sequence;                  // order in the log, for the name index
};

struct OutlineUndoRecord {
  uint8_t kind;
  uint32_t state;
  void *payload;
};

struct MemberRef;           // member list entry (out_edit.h)
struct OutlineEditorState;  // window state of the editor (the editor's own header)
struct OutlineChangeIndex;  // name index of the change log (out_change.cpp)
struct OutlineMemberIndex;  // (dimension, member number) index of the reader

struct OutlineNameIndex;

struct OutlineDocument {
  void *resourceLibrary;
  void *menu;
  uint32_t editMode;
  OutlineMember *root;
  uint32_t outlineType;
  OutlineEditorState *editor;
  uint32_t sectionFlag0;
  uint32_t sectionFlag1;
  uint32_t confirmOptions[4];
  uint32_t viewOptions[10];  // [5] showAliases
  uint32_t caseSensitive;
  uint32_t serverFormulaCheck;
  uint32_t hasHybridMembers;
  OutlineUndoRecord undo;
  char findText[128];
  char replaceText[128];
  OutlineFileHeader header;
  OutlineAliasTables aliasTables;
  uint32_t changeTracking;
  uint32_t changeCount;
  OutlineChange *changeHead;
  OutlineChange *changeTail;
  void *unknownMembersWindow;
  void *unknownMembersProc;
  void *unknownMembers;
  void *storageRecommendations;
  uint32_t enabledTimeSeries;
  OutlineTimeSeries *timeSeries[OUT_TIME_SERIES_COUNT];
  uint32_t attributeValueCount;
  OutlineInfo *info;
  void *attributeManager;
  OutlineAttributeSettings attributeSettings;
  char *trueName;
  char *falseName;
  char *calcDimensionName;
  char *sumName;
  char *avgName;
  char *countName;
  char *minName;
  char *maxName;
  uint16_t memberSectionVersion;
  uint32_t impliedShareCount;
  void *udaUsage;
  OutlineMember *calcDimension;
  char aliasLabel[64];
  // Called when a rename is folded into an earlier change record, so that the undo record
  // can note it; null when nobody listens.
  void (*renameFolded)(OutlineDocument *doc);
  OutlineChangeIndex *changeIndex;
  // The editor's selection (out_edit.h): entries in the order selected, the tail for
  // appending, the anchor (member selected last) and the number of entries.
  MemberRef *selection;
  MemberRef *selectionTail;
  OutlineMember *selectionAnchor;
  uint32_t selectionCount;
  // Frees the selection entries and the undo record with the document; set by the editing
  // code once it holds either, so that the model alone does not depend on it.
  void (*releaseEditing)(OutlineDocument *doc);
  // The verification results window and the dialog procedure it is made with (null: the
  // default one); window-system handles kept opaque.
  void *verifyWindow;
  void *verifyDialogProc;
  // The name index a batch of name changes keeps current (out_verify.h), while one is open;
  // nameBatchDepth counts nested batches.
  OutlineNameIndex *nameIndex;
  uint32_t nameBatchDepth;
};

// Memory of the model (out_pool.cpp): zero-filled records, texts, owned copies of texts.
// Everything the model owns is allocated and freed through these, never the C heap.
void *outAlloc(size_t size);
char *outAllocText(size_t bytes);  // not zeroed
void outFree(void *block);
char *outStrDup(const char *text);
// Switches the pool on or off (off: each block from the heap, as in sanitizer builds, where
// it starts off); blocks of either kind can be freed afterwards. Returns the former state.
int outPoolSetEnabled(int enabled);
// Bytes of the model's live blocks, with their heads and rounding (for the benchmarks).
size_t outPoolBytesInUse();
// Tests of the no-memory paths: after the given number of allocations the next one fails
// (once); -1 turns this off.
void outPoolFailAfter(long allocations);
// Replaces *slot by a copy of text (null stays null); 2 on no memory, slot unchanged.
int outSetText(char **slot, const char *text);

OutlineMember *outNewMember(uint32_t generation);
void outAddFirstChild(OutlineMember *parent, OutlineMember *member);
void outInsertAfter(OutlineMember *sibling, OutlineMember *member);
OutlineMember *outGetDimension(OutlineMember *member);
uint32_t outCountDirectChildren(const OutlineMember *member);
// Unlinks a member (with its subtree) from its parent and siblings.
void outUnlinkMember(OutlineMember *member);

CombinationAlias *outNewCombinationAlias();
int outAddCombinationAlias(OutlineMember *member, uint32_t table, const char *alias,
                           const char *combination);
void outFreeCombinationAlias(CombinationAlias *entry);
void outFreeCombinationAliases(CombinationAlias *list);
// The member's own, writable slot of a table (made, empty, when it had none); null when the
// table is out of range or on no memory. Valid until the member's slots change again.
OutlineAliasSlot *outOwnAliasSlot(OutlineMember *member, uint32_t table);
// Replaces the member's alias of a table by a copy of alias (null clears it); 2 on no memory.
int outSetMemberAlias(OutlineMember *member, uint32_t table, const char *alias);
void outFreeMemberAliasSlot(OutlineMember *member, uint32_t table);
// Frees the slots of tables below count, and the member's block once it holds no other.
void outFreeMemberAliases(OutlineMember *member, uint32_t count);

int outInitAliasTables(OutlineDocument *doc);
void outFreeAliasTables(OutlineDocument *doc);
int outSelectAliasTable(OutlineDocument *doc, const char *tableName);

int outFreeMemberTree(OutlineMember *first, uint32_t aliasTableCount);
void outFreeSiblingChain(OutlineMember *member, uint32_t aliasTableCount);
void outFreeMember(OutlineMember *member, uint32_t aliasTableCount);
void outFreeMemberAttributes(OutlineMember *member);
void outFreeAttributeValue(AttributeValue *value);

// A new document with alias table "Default", 8 time-series records named from the built-in
// table, tracking off; null on no memory. Freed with outFreeOutlineDocument.
OutlineDocument *outNewOutlineDocument();
int outFreeOutlineDocument(OutlineDocument *doc);
int outFreeAliasNameBlock(char *block);
void outFreeOutlineInfo(OutlineDocument *doc);
int outNewOutlineInfo(OutlineDocument *doc);
void outFreeAttributeNames(OutlineDocument *doc);

int outAppendNameEntry(NameEntry **head, const char *name, NameEntry **entry);
int outFreeNameEntries(NameEntry *list);
int outFreeNameEntry(NameEntry *entry);
int outAddGenLevelName(GenLevelName **head, uint32_t number, const char *name);
void outInsertGenLevelName(GenLevelName *entry, GenLevelName **head);
void outRemoveGenLevelName(GenLevelName **head, const char *name);
void outFreeGenLevelNames(GenLevelName **head);

void outPostLoadHook(OutlineDocument *doc);
// Rewrites a numeric text in its canonical form (12.50 -> 12.5, -007 -> 7-); 1 when the
// text is a number, 0 otherwise (text unchanged).
int outNormalizeNumericName(char *text);

// Names of the series and their members as a document read outside the editor gets them.
extern const char *const DtsNameTable[OUT_TIME_SERIES_COUNT][2];

// Name comparisons of code page 932 texts (out_compare.cpp) under the locale library's case
// rule: ASCII and full-width Latin letters fold to lower case; a double-byte character is
// compared whole, never split.
int outCompareIgnoreCase(const char *a, const char *b);
int outCompareNames(const char *a, const char *b, int caseSensitive);
// Bytes of the character at text (1 or 2; 0 at the terminating NUL).
size_t outCharLength(const char *text);
// Number of characters, a double-byte character counting one.
size_t outCountChars(const char *text);
int outIsLeadByte(unsigned char c);

// Full name of a leaf of an attribute dimension under the naming settings (out_attrname.cpp):
// a new string in *name, 1 on success, 0 when it would pass 80 characters (or no memory).
int outAttrMemberFullName(OutlineMember *member, OutlineDocument *doc, char **name);
// The same with memberName in place of the stored name (null: the stored one); the members
// of a text attribute dimension keep their plain name.
int outFormatAttrMemberName(const char *memberName, OutlineMember *member, OutlineDocument *doc, char **name);
// The name a member is compared by: the full name of a leaf of a numeric, Boolean or date
// attribute dimension, the member's own name otherwise. A new string (outFree); null when
// the full name would pass 80 characters.
char *outMemberSortName(OutlineDocument *doc, OutlineMember *member);

#endif
