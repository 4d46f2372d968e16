// The rules editor's in-memory model: fields, rules, dimensions, sample records, undo.
// Plain data and status codes only; the editor window keeps its handles elsewhere.
#ifndef DAT_MODEL_H
#define DAT_MODEL_H

#include <stddef.h>
#include <stdint.h>

#include "adm_text.h"
#include "qorapin.h"

struct OutlineMember;
struct OutlineDocument;

// Statuses of the rules operations.
enum : int {
  DAT_OK = 0,
  DAT_NO_CONTEXT = 1,
  DAT_SQL_NO_MEMORY = 2,
  DAT_IO_ERROR = 6,
  DAT_CANNOT_OPEN = 7,
  DAT_NO_MEMORY = 8,
};

typedef QORRULE DatRule;
typedef QORTOKEN DatTextNode;

struct DatReplace {
  char* find;
  char* replacement;
  uint32_t optionA;    // match case
  uint32_t wholeWord;  // non-zero replaces whole words only
  uint32_t optionC;    // every occurrence
  DatReplace* next;
};

struct DatCriterion {
  uint16_t op;
  uint32_t valueType;  // kind 1 only
  char* value;
};

// Number buckets of a dimension-build field.
struct DatBuckets {
  uint8_t on;
  double valueA;
  double valueB;
  uint8_t option;
};

struct DatField {
  uint32_t caseOption;  // 0 keep, 1 case mapping A, 2 case mapping B
  char* dataLoadName;
  uint32_t buildType;
  uint32_t buildNumber;
  char* buildDimension;
  char* attributeText;
  char* prefix;
  char* suffix;
  uint32_t dataField;
  uint32_t ignoreDataLoad;
  uint32_t ignoreDimBuild;
  uint32_t trim;
  uint32_t blanksToUnderscores;
  uint32_t scaleSet;
  double scale;
  DatReplace* replaces;
  uint32_t selectSet, selectKind;
  uint16_t selectJoin, selectCount;
  DatCriterion* selectCriteria;
  uint32_t rejectSet, rejectKind;
  uint16_t rejectJoin, rejectCount;
  DatCriterion* rejectCriteria;
  DatBuckets* buildExtra;
};

struct DatDimensionEntry {
  uint32_t number;
  uint32_t pooled;  // in its dimension's entryPool, text included: never freed on its own
  char* text;
  DatDimensionEntry* next;
};

struct DatDimension {
  char* name;
  uint32_t buildMethod;
  char* methodText;
  uint16_t settingA, settingB;
  uint32_t settingC, settingD, settingE, settingF, settingG, settingH;
  char* textI;
  uint32_t settingJ, settingK;
  char* textL;
  uint32_t settingM, settingN, settingO, settingP, settingQ, settingR, settingS;
  char* textT;
  DatDimensionEntry* listU;
  DatDimensionEntry* listV;
  uint32_t inOutline;
  OutlineMember* outlineMember;
  uint32_t definedInRules;
  uint32_t settingW;
  void* entryPool;  // one block holding the entries of lists U and V copied whole, or none
  // A copy not yet edited uses its source's lists U and V (entriesLender); freeing either of
  // the two leaves the lists with the other.
  DatDimension* entriesLender;
  DatDimension* entriesBorrower;
  DatDimension* next;
  DatDimension* tail;  // first record of a list only: the last record
};

struct DatSampleRecord {
  char* text;
  DatTextNode* tokens;
  uint32_t number;  // the record's number in the source; 0 unknown
};

// Log-in of an SQL source; the password lives only here and in the request made from it.
struct DatSqlLogin {
  char* user;
  char* password;
  void* resourceModule;  // the rules library while the log-in dialog runs
  char server[31];
  char application[9];
  char database[9];
  uint16_t askFlags;  // bit 0 user name, bit 1 password
};

// One SQL data source as the server lists it: 199 bytes, the name in the first 197.
constexpr size_t kDatSqlSourceSize = 199;
constexpr size_t kDatSqlSourceFlags = 197;
enum : uint16_t {
  DAT_SQL_NEEDS_USER = 1, DAT_SQL_NEEDS_PASSWORD = 2, DAT_SQL_NEEDS_B = 4, DAT_SQL_NEEDS_A = 8,
  DAT_SQL_NEEDS_C = 16, DAT_SQL_NEEDS_D = 32, DAT_SQL_NEEDS_C2 = 64,
};
// Slots of DatEditorState::sqlTexts.
enum : uint32_t {
  DAT_SQL_A = 0, DAT_SQL_B, DAT_SQL_C, DAT_SQL_C2, DAT_SQL_D, DAT_SQL_E, DAT_SQL_F, DAT_SQL_G,
};

struct DatRuleNode {
  DatRule* rule;
  DatRuleNode* previous;
  DatRuleNode* next;
};

// The associated outline as a reader of it keeps it.
struct DatOutline {
  OutlineDocument* document;
  OutlineMember* root;
  uint32_t caseSensitive;
  uint32_t aliasTableCount;
  char* aliasNames;
};

enum DatUndoKind : uint32_t {
  DAT_UNDO_NONE = 1,
  DAT_UNDO_SPLIT = 2,
  DAT_UNDO_JOIN = 3,
  DAT_UNDO_CREATE = 4,
  DAT_UNDO_CREATE_TEXT = 5,
  DAT_UNDO_MOVE = 6,
  DAT_UNDO_MARK_UNDONE = 7,
};

// Payload of an undo step: the rule while the step is undone, and for a join the fields
// that it took out.
struct DatUndoPayload {
  DatRule* rule;
  uint32_t keptCount;
  DatField** keptFields;
};

struct DatUndo {
  uint32_t kind;
  uint32_t redo;
  DatUndoPayload* payload;
};

constexpr uint32_t kDatSettingNone = 0xFFFFFFFFu;
// Width in characters of a field's grid column until the user changes it.
constexpr double kDatDefaultColumnWidth = 12.0;
constexpr size_t kDatFileHeaderSize = QOR_FILE_HEADER_SIZE;

struct DatEditorState {
  void* apiContext;  // the console's local context for rule calls; 0 none
  uint32_t modified;    // mirrors the editor window's modification flag
  DatRuleNode* rules;
  DatRuleNode* rulesTail;  // last node of rules, so that appending does not walk the list
  DatField** fields;
  uint32_t newFieldTrim;
  DatField** headerFields;
  uint32_t optionsPage, dimBuildPage, fileAttrPage, fieldPropPage, dimPropPage;
  int32_t lastBuildNumber;
  char lastBuildDimension[81];
  double* columnWidths;
  uint32_t* fieldCheckFlags;
  uint32_t checkFlags;
  uint32_t checkSeenField;
  uint32_t checkedLoadView;  // the view of the last verification run: 1 data load
  DatSampleRecord* samples;
  DatSampleRecord headerRecord1, dataLoadHeader, dimBuildHeader;
  uint32_t sampleCount;
  uint32_t firstRecord;
  uint32_t viewCount;
  uint32_t fieldCount;
  uint32_t fieldCapacity;
  uint32_t viewChanged;
  uint32_t samplesLoaded;
  uint8_t delimiter;
  uint32_t columnWidth;
  uint32_t dataLoadView;
  uint32_t showToolbar;
  uint32_t showSourceText;
  uint32_t gridOption;
  uint32_t showIgnoredFields;
  DatUndo undo;
  char* optionText1;
  uint32_t optionValue1;
  uint32_t dimensionCount;
  DatDimension* dimensions;
  uint32_t optionChoice1, optionChoice2, optionFlag;
  char* optionText2;
  char* optionDimension;
  uint32_t optionTextCount;
  char** optionTexts;
  uint32_t sourceIsSql;
  uint32_t sqlOldRecord;
  uint32_t sqlOldOption;
  char* sqlSourceName;
  uint16_t sqlSourceFlags;
  char* sqlTexts[8];  // A, B, C, C', D, E, F, G
  char* optionText3;
  char* headerText1;
  uint32_t skipValue;
  uint32_t headerRecordNumber, dataLoadHeaderNumber, dimBuildHeaderNumber;
  uint32_t fileTextCount;
  char** fileTexts;
  uint32_t dimensionDefault3;
  uint32_t operationCount;
  DatOutline outline;
  uint32_t outlineChoice[2];
  char outlineServer[31];
  char outlineApplication[9];
  char outlineDatabase[9];
  char outlineName[121];
  char sourceServer[31];
  char sourceApplication[9];
  char sourceDatabase[9];
  char sourceFile[ADM_CLIENT_PATH_MAX + 1];  // an object name or a client path
  uint32_t sourceFileType;
  uint8_t fileHeader[kDatFileHeaderSize];
  uint32_t sqlMessagePending;  // a version-1 SQL record with its option set was read
  uint32_t growFailed;         // the field arrays could not grow; the editor reports it
  char scaleOverflowText[1024];
  uint32_t sampleSlots;  // records the samples array holds
  DatSqlLogin sqlLogin;
  uint8_t* sqlSourceList;  // the server's SQL sources, kDatSqlSourceSize bytes each
  uint32_t sqlSourceCount;
  // The grid's selected blocks (columns and rows, 1-based) as last read.
  uint32_t selectionCount;
  uint32_t multiColumn;
  struct DatBlock* selectionBlocks;
  void* selectionMemory;
};

struct DatBlock {
  int32_t column1, row1, column2, row2;
};

// Heap helpers of the rules model (the client library frees rule blocks with free()).
void* datAlloc(size_t size);
void* datRealloc(void* block, size_t size);
char* datStrDup(const char* text);
void datFree(void* block);
// Test hook: the n-th allocation of datAlloc from now on fails (0: none fails).
void datTestFailAllocation(uint32_t n);
// Test hook: the n-th reallocation of datRealloc from now on fails (0: none fails).
void datTestFailReallocation(uint32_t n);

// Editor state
DatEditorState* datNewEditorState(void* apiContext);  // a new rules file's defaults
void datFreeEditorState(DatEditorState* state);

// Field arrays and records
DatField* datNewField(DatEditorState* state);
void datFreeField(DatField* field);
// Slots from fieldCount on get new field records and the default column width.
int datGrowFieldArrays(DatEditorState* state, uint32_t capacity);
void datAddFields(DatEditorState* state, uint32_t n);
void datFreeFields(DatEditorState* state);
void datFreeSampleRecords(DatEditorState* state);
void datFreeHeaderRecords(DatEditorState* state);
DatField* datFieldAt(DatEditorState* state, uint32_t number);  // creates the record; 0 out of range

DatTextNode* datNewTextNode(const char* text);
void datAppendTextNode(DatSampleRecord* record, DatTextNode* node);
void datRemoveTextNode(DatSampleRecord* record, DatTextNode* node);
void datFreeTextNode(DatTextNode* node);
void datFreeTokenList(DatTextNode* head);

void datAppendReplace(DatField* field, DatReplace* entry);
void datRemoveReplace(DatField* field, DatReplace* entry);
void datFreeReplaceList(DatField* field);
int datReplaceListsDiffer(const DatReplace* a, const DatReplace* b);
void datFreeCriteria(DatCriterion** criteria, uint16_t* count);

// Rules
DatRule* datNewRule(uint32_t kind, uint32_t subtype);
int datAppendRule(DatEditorState* state, DatRule* rule);
int datRemoveRule(DatEditorState* state, DatRuleNode* node);
void datFreeAllRules(DatEditorState* state);
DatRuleNode* datLastRule(DatEditorState* state);
void datAdjustFieldCount(DatEditorState* state, const DatRule* rule);
void datUnadjustFieldCount(DatEditorState* state, const DatRule* rule);
int datReapplyRules(DatEditorState* state);
int datTokenizeSamples(DatEditorState* state);
// Splits the samples again and reapplies the rules; fields the rules changed stay in use.
int datResplitSamples(DatEditorState* state);
void datFreeSampleTokens(DatEditorState* state);
uint32_t datRuleSubtype(const DatRule* rule);

// Texts and dimensions
void datFreeOptionTextList(DatEditorState* state);
void datFreeFileTextList(DatEditorState* state);
DatDimension* datNewDimension(const char* name);
void datFreeDimension(DatDimension* dim);
void datAppendDimension(DatDimension** head, DatDimension* record);
void datRemoveDimension(DatDimension** head, const char* name);
DatDimension* datFindDimension(DatDimension* head, const char* name, uint32_t caseSensitive);
uint32_t datCountDimensions(const DatDimension* head);
uint32_t datCountEntries(const DatDimensionEntry* head);
void datInsertEntry(DatDimensionEntry* entry, DatDimensionEntry** head);
void datFreeEntryList(DatDimensionEntry** head);
void datFreeDimensionList(DatDimension** head);

// One dimension of the associated outline as the list rebuild sees it.
struct DatOutlineDimension {
  OutlineMember* member;
  const char* name;
  uint32_t attributeHelper;  // the member's attribute role marks a helper member
};
// Rebuilds the dimension list against the given outline dimensions.
void datSyncDimensionList(DatDimension** head, DatEditorState* state,
                          const DatOutlineDimension* dims, uint32_t count);

// Rebuilds the dimension list against the associated outline's dimensions.
void datSyncDimensions(DatDimension** head, DatEditorState* state);
// Frees the associated outline and clears it.
void datFreeOutline(DatEditorState* state);

// Which dimension records a dialog's dimension list shows. Modes: 1 every record in the
// outline or defined in the rules, 3 only those in the outline, 2 only those defined in the
// rules and not in the outline.
enum DatDimensionKind : uint32_t { DAT_DIMS_ALL, DAT_DIMS_STANDARD, DAT_DIMS_ATTRIBUTE };
bool datDimensionChosen(const DatDimension* dim, DatDimensionKind kind, uint32_t mode);

// Names compared by the product's one case rule (gc_chars.h) unless caseSensitive.
int datNameCompare(const char* a, const char* b, uint32_t caseSensitive);

// Field operations and their undo
int datApplySplit(DatEditorState* state, DatRule* rule);
int datApplyJoin(DatEditorState* state, DatRule* rule);
int datApplyCreate(DatEditorState* state, DatRule* rule);
int datApplyCreateText(DatEditorState* state, DatRule* rule);
int datApplyMove(DatEditorState* state, DatRule* rule);
int datUndoFieldOperation(DatEditorState* state, const DatRule* rule);
void datSetUndo(DatEditorState* state, uint32_t kind, DatUndoPayload* payload);
void datFreeUndo(DatEditorState* state);
void datRecordUndoSplit(DatEditorState* state);
void datRecordUndoCreate(DatEditorState* state);
void datRecordUndoCreateText(DatEditorState* state);
void datRecordUndoMove(DatEditorState* state);
void datRecordUndoJoin(DatEditorState* state, uint32_t count, DatField** kept);
int datUndo(DatEditorState* state);
// String id of the undo command's menu text and whether the command is enabled.
uint32_t datUndoMenuString(const DatEditorState* state, int* enabled);

// Field rules
char* datApplyFieldRules(DatEditorState* state, const char* value, const DatField* field);
int datParseNumber(const char* text, double* value);
void datApplyCaseA(char* text);
void datApplyCaseB(char* text);

// Rules file. The model's writer; the console's save callback datWriteRulesFile (editor
// window, object record) writes an editor's model through it.
int datWriteRulesModel(DatEditorState* state, const char* fileName);
int datReadRulesFile(DatEditorState* state, const char* fileName);

// Sample records (data files and SQL sources) and the header records.
// Records to read from firstRecord so that the view still gets viewCount data records.
uint32_t datSampleReadCount(const DatEditorState* state);
// Takes a batch of record texts (record firstRecord + i at index i) into the samples; the
// texts become the model's and the array stays the caller's. Header-number records are
// left out and freed. Tokenises the samples and applies the global rules.
int datStoreSampleRecords(DatEditorState* state, uint32_t count, char** records);
// Tokenises the data-load and dimension-build header records and derives the header fields;
// DAT_HEADER_BAD (header fields cleared) when a dimension-build token does not parse.
enum : int { DAT_HEADER_BAD = 103 };
int datParseHeaderRecords(DatEditorState* state);
void datFreeHeaderTokens(DatEditorState* state);
// Gives SQL column names to fields without a data-load name, up to the field capacity.
void datTakeSqlColumnNames(DatEditorState* state, uint32_t count, char** names);
// Header records out of an SQL batch (copies: the batch keeps its texts).
int datTakeSqlHeaderRecords(DatEditorState* state, uint32_t count, char** records);
// The SQL request's twelve slots for a source with the given need flags.
void datBuildSqlRequest(const char* request[12], const char* source, uint16_t needs,
                        const char* user, const char* password, const char* a,
                        const char* c, const char* b, const char* d, const char* e,
                        const char* g, const char* f);
void datFreeSqlLogin(DatSqlLogin* login);  // wipes the password before freeing it
void datFreeSqlTexts(DatEditorState* state);
// Non-zero when the field holds anything a new field would not.
int datFieldDiffersFromNew(const DatEditorState* state, const DatField* field);

// Sample grid: headings, cells, hidden and grey columns, selection.
const char* datBuildKeyword(const DatField* field);
char* datFieldHeading(const DatField* field);  // "GEN2,Product"; caller frees
// Column c's (1-based) heading: 0 when the column is headed by the strings of the rules
// library (*stringId 142 data field, 177 plain column), else a new text (caller frees).
char* datColumnHeading(const DatEditorState* state, uint32_t column, uint32_t* stringId);
int datColumnIgnored(const DatEditorState* state, uint32_t column);
int datColumnHidden(const DatEditorState* state, uint32_t column);
// The source's number of sample row (1-based): header records left out are skipped.
uint32_t datSampleNumber(const DatEditorState* state, uint32_t row);
// Text of cell (column, row), both 1-based; 0 for an empty cell; caller frees.
char* datCellText(DatEditorState* state, uint32_t column, uint32_t row);
// The same for the token of that column, for callers walking a row's tokens in order.
char* datTokenCellText(DatEditorState* state, uint32_t column, const DatTextNode* token);
// What ends a cell text that was cut to fit the grid.
constexpr char kDatCutMark[] = "...";
// Cuts a cell text (in place) longer than limit bytes to the most whole characters that fit
// before the mark, then the mark: 1 when it was cut. The model's own text stays whole.
int datFitCellText(char* text, size_t limit);
// Takes a block list (owned by the state from now on; freed with datFree).
void datSetSelection(DatEditorState* state, DatBlock* blocks, uint32_t count);
void datFreeSelection(DatEditorState* state);
int datColumnInSelection(const DatEditorState* state, int32_t column, int32_t activeColumn);
// Up to 256 bytes naming the selected columns; caller frees.
char* datSelectionText(const DatEditorState* state, int32_t activeColumn);
// Field commands and whether each is enabled for the selection.
struct DatCommandState {
  uint32_t command;
  int enabled;
};
uint32_t datFieldCommandStates(const DatEditorState* state, DatCommandState out[7]);

#endif
