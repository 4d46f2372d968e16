// Rules file: payloads of the global settings (3005), view (3008) and SQL source (3010)
// records.
#include <string.h>

#include "dat_file_io.h"

namespace {

// The count goes out first and is followed by exactly that many texts. A null array still writes
// count items, each from a null pointer, so that a reader taking count texts stays in step.
void writeTexts(DatPayloadWriter& w, char** texts, uint32_t count) {
  w.u16(count);
  for (uint32_t i = 0; i < count; ++i) w.text(texts ? texts[i] : nullptr);
}

// The count comes from walking the list, and the same list is then written in its linked order.
// The pooled mark is a matter of memory only and is not written.
void writeEntries(DatPayloadWriter& w, const DatDimensionEntry* e) {
  w.u16(datCountEntries(e));
  for (; e; e = e->next) {
    w.u16(e->number);
    w.text(e->text);
  }
}

void writeDimension(DatPayloadWriter& w, const DatDimension* d) {
  w.text(d->name);
  w.u16(d->buildMethod);
  w.text(d->methodText);
  w.u16(d->settingA);
  w.u16(d->settingB);
  w.u16(d->settingC);
  w.u16(d->settingD);
  w.u16(d->settingE);
  w.u16(d->settingF);
  w.u16(d->settingG);
  w.u16(d->settingH);
  w.text(d->textI);
  w.u16(d->settingJ);
  w.u16(d->definedInRules);
  w.u16(d->settingW);
  w.u16(d->settingK);
  w.text(d->textL);
  w.u16(d->settingM);
  w.u16(d->settingN);
  w.u16(d->settingP);
  w.u16(d->settingQ);
  w.u16(d->settingS);
  w.text(d->textT);
  w.u16(d->settingR);
  w.u16(d->settingO);
  writeEntries(w, d->listU);
  writeEntries(w, d->listV);
}

// Reads a counted list of texts into a new array; a short payload leaves what was read.
int readTexts(DatPayloadReader& r, char*** texts, uint32_t* count) {
  // The caller must have freed the old list, because a count of zero returns without touching
  // *texts or *count.
  uint32_t n = r.u16();
  if (!r.ok()) return DAT_IO_ERROR;
  if (n == 0) return DAT_OK;
  *texts = static_cast<char**>(datAlloc(n * sizeof(char*)));
  if (!*texts) return DAT_NO_MEMORY;
  // The count rises with each entry, so the list can be freed correctly after a failure. If five
  // texts are announced and the payload ends in the third, count is 3 and an error is returned.
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    (*texts)[i] = r.text();
    *count = i + 1;
  }
  return r.ok() ? DAT_OK : (r.noMemory() ? DAT_NO_MEMORY : DAT_IO_ERROR);
}

// Adds to whatever the list already holds. On an error, the entries read so far stay linked in
// *list and are freed with their dimension.
int readEntries(DatPayloadReader& r, DatDimensionEntry** list) {
  uint32_t n = r.u16();
  // The tail is found once here and then kept up to date, so a long ordered list does not cost a
  // walk for each entry.
  DatDimensionEntry* tail = *list;
  while (tail && tail->next) tail = tail->next;
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    DatDimensionEntry* e = static_cast<DatDimensionEntry*>(datAlloc(sizeof(DatDimensionEntry)));
    if (!e) return DAT_NO_MEMORY;
    e->number = r.u16();
    e->text = r.text();
    // Files list entries in number order: each goes after the last without a walk.
    if (tail && tail->number < e->number) {
      e->next = nullptr;
      tail->next = e;
    } else {
      // An empty list, or a number not above the tail's, takes this path. With 1, 2, 5, 3 the
      // first and the last entry come through here, while 2 and 5 are linked directly.
      datInsertEntry(e, list);
    }
    // An entry with no successor is the new end. One placed in the middle leaves the tail as it
    // was.
    if (!e->next) tail = e;
  }
  return r.ok() ? DAT_OK : DAT_IO_ERROR;
}

int readDimension(DatPayloadReader& r, DatEditorState* s, uint32_t version) {
  char* name = r.text();
  DatDimension* d = datNewDimension(name);
  datFree(name);
  if (!d) return DAT_NO_MEMORY;
  // The record joins the list before the rest is read, so a failure further down leaves it owned
  // by the state and not lost.
  datAppendDimension(&s->dimensions, d);
  d->buildMethod = r.u16();
  d->methodText = r.text();
  d->settingA = static_cast<uint16_t>(r.u16());
  d->settingB = static_cast<uint16_t>(r.u16());
  d->settingC = r.u16();
  d->settingD = r.u16();
  d->settingE = r.u16();
  d->settingF = r.u16();
  // Version 2 payloads do not hold these four items. Reading them anyway would shift every item
  // after them, so the new record keeps its initial values.
  if (version >= 3) {
    d->settingG = r.u16();
    d->settingH = r.u16();
    d->textI = r.text();
    d->settingJ = r.u16Setting();
  }
  d->definedInRules = r.u16();
  d->settingW = r.u16();
  d->settingK = r.u16Setting();
  d->textL = r.text();
  d->settingM = r.u16Setting();
  d->settingN = r.u16Setting();
  d->settingP = r.u16Setting();
  d->settingQ = r.u16();
  d->settingS = r.u16Setting();
  d->textT = r.text();
  d->settingR = r.u16Setting();
  d->settingO = r.u16();
  if (int st = readEntries(r, &d->listU)) return st;
  return readEntries(r, &d->listV);
}

// Takes ownership of value, which may be null after a failed read; the old text is freed either
// way.
void replaceText(char** field, char* value) {
  datFree(*field);
  *field = value;
}

// Field count from a file: within the capacity it is taken as it stands, above it the
// arrays grow (or the count stops at the capacity when they cannot).
void setFieldCount(DatEditorState* s, uint32_t n) {
  if (n <= s->fieldCapacity || datGrowFieldArrays(s, n)) s->fieldCount = n;
  else s->fieldCount = s->fieldCapacity;
}

// Version 1 keeps the column widths and the view count in this record, whereas the later versions
// have them in the view record. Its dimensions carry only a method, a name and a method text.
int readGlobalVersion1(DatEditorState* s, DatPayloadReader& r) {
  uint32_t n = r.u16();
  if (!r.ok()) return DAT_IO_ERROR;
  setFieldCount(s, n);
  // All n widths are read even when fewer fields could be set up, since the next item starts after
  // the last of them. With n at 30 and a field count held at 20, ten widths are read and dropped.
  for (uint32_t i = 0; i < n && r.ok(); ++i) {
    double width = r.f64();
    if (i < s->fieldCount) s->columnWidths[i] = width;
  }
  s->viewCount = r.u16();
  replaceText(&s->optionText3, r.text());
  s->skipValue = r.u16();
  if (int st = readTexts(r, &s->fileTexts, &s->fileTextCount)) return st;
  s->optionChoice2 = r.u16();
  // Version 1 has no item for this choice, so it is set to a fixed value.
  s->optionChoice1 = 1;
  replaceText(&s->optionText1, r.text());
  if (int st = readTexts(r, &s->optionTexts, &s->optionTextCount)) return st;
  // A 3 here applies to the whole file: each dimension read below then gets 3 as its settingA.
  if (r.u16() == 3) s->dimensionDefault3 = 1;
  uint32_t dims = r.u16();
  s->dimensionCount = dims;
  for (uint32_t i = 0; i < dims && r.ok(); ++i) {
    // The method precedes the name in this layout, so it is held until the record can be created.
    uint32_t method = r.u16();
    char* name = r.text();
    DatDimension* d = datNewDimension(name);
    datFree(name);
    if (!d) return DAT_NO_MEMORY;
    d->buildMethod = method;
    d->methodText = r.text();
    if (s->dimensionDefault3) d->settingA = 3;
    datAppendDimension(&s->dimensions, d);
  }
  return r.ok() ? DAT_OK : DAT_IO_ERROR;
}

}  // namespace

// Writes the version 3 layout. Column widths are left to datWriteViewRecord, but the field count
// that tells how many there are is stored here.
void datWriteGlobalRecord(const DatEditorState* s, DatPayloadWriter& w) {
  w.u16(s->fieldCount);
  w.text(s->optionText3);
  w.u16(s->skipValue);
  writeTexts(w, s->fileTexts, s->fileTextCount);
  w.u16(s->headerRecordNumber);
  w.u16(s->dataLoadHeaderNumber);
  w.u16(s->dimBuildHeaderNumber);
  w.u16(s->optionChoice2);
  w.u16(s->optionFlag);
  // Both texts keep their place in the layout when the flag is off; they are then written from
  // null pointers, whatever the state still holds.
  w.text(s->optionFlag ? s->optionText2 : nullptr);
  w.text(s->optionFlag ? s->optionDimension : nullptr);
  w.u16(s->optionChoice1);
  w.text(s->optionText1);
  w.u16(s->optionValue1);
  writeTexts(w, s->optionTexts, s->optionTextCount);
  // Counted from the list itself and not taken from dimensionCount, so the number agrees with the
  // records that follow.
  w.u16(datCountDimensions(s->dimensions));
  for (const DatDimension* d = s->dimensions; d; d = d->next) writeDimension(w, d);
}

int datReadGlobalRecord(DatEditorState* s, DatPayloadReader& r, uint32_t version) {
  // An unknown version is skipped with success and leaves the state untouched.
  if (version < 1 || version > 3) return DAT_OK;
  // The old lists must go first: readTexts stores a new array over the pointer, and readDimension
  // appends to the existing list.
  datFreeFileTextList(s);
  datFreeOptionTextList(s);
  datFreeDimensionList(&s->dimensions);
  s->dimensionCount = 0;
  if (version == 1) return readGlobalVersion1(s, r);
  uint32_t n = r.u16();
  if (!r.ok()) return DAT_IO_ERROR;
  setFieldCount(s, n);
  replaceText(&s->optionText3, r.text());
  s->skipValue = r.u16();
  if (int st = readTexts(r, &s->fileTexts, &s->fileTextCount)) return st;
  s->headerRecordNumber = r.u16();
  s->dataLoadHeaderNumber = r.u16();
  s->dimBuildHeaderNumber = r.u16();
  s->optionChoice2 = r.u16();
  s->optionFlag = r.u16();
  replaceText(&s->optionText2, r.text());
  replaceText(&s->optionDimension, r.text());
  s->optionChoice1 = r.u16();
  replaceText(&s->optionText1, r.text());
  s->optionValue1 = r.u16();
  if (int st = readTexts(r, &s->optionTexts, &s->optionTextCount)) return st;
  uint32_t dims = r.u16();
  // This is the count the file announces; after an error the list may hold fewer records.
  s->dimensionCount = dims;
  for (uint32_t i = 0; i < dims && r.ok(); ++i)
    if (int st = readDimension(r, s, version)) return st;
  return r.ok() ? DAT_OK : (r.noMemory() ? DAT_NO_MEMORY : DAT_IO_ERROR);
}

void datWriteViewRecord(const DatEditorState* s, DatPayloadWriter& w) {
  // No count precedes the widths. The reader relies on fieldCount, so the global record has to be
  // read before this one.
  for (uint32_t i = 0; i < s->fieldCount; ++i) w.f64(s->columnWidths[i]);
  w.u16(s->viewCount);
  // A first record of 70000 is stored here as 65535, and the full value goes at the end.
  w.u16(s->firstRecord > 0xFFFF ? 0xFFFF : s->firstRecord);
  w.text(s->sourceServer);
  w.text(s->sourceApplication);
  w.text(s->sourceDatabase);
  w.text(s->sourceFile);
  w.u32(s->sourceFileType);
  w.text(s->outlineServer);
  w.text(s->outlineApplication);
  w.text(s->outlineDatabase);
  w.text(s->outlineName);
  w.u16(s->dataLoadView ? 1 : 2);
  // Four switches share one item, one bit each: ignored fields and toolbar on, the other two off,
  // gives 1 + 4 = 5.
  w.u16((s->showIgnoredFields ? 1 : 0) | (s->gridOption ? 2 : 0) | (s->showToolbar ? 4 : 0) |
        (s->showSourceText ? 8 : 0));
  // A first record beyond the u16 item follows the record's items in full.
  if (s->firstRecord > 0xFFFF) w.u32(s->firstRecord);
}

int datReadViewRecord(DatEditorState* s, DatPayloadReader& r) {
  for (uint32_t i = 0; i < s->fieldCount && r.ok(); ++i) s->columnWidths[i] = r.f64();
  s->viewCount = r.u16();
  s->firstRecord = r.u16();
  // These names live in fixed arrays inside the state, so each read is given the size of its
  // array.
  r.textInto(s->sourceServer, sizeof s->sourceServer);
  r.textInto(s->sourceApplication, sizeof s->sourceApplication);
  r.textInto(s->sourceDatabase, sizeof s->sourceDatabase);
  r.textInto(s->sourceFile, sizeof s->sourceFile);
  s->sourceFileType = r.u32();
  r.textInto(s->outlineServer, sizeof s->outlineServer);
  r.textInto(s->outlineApplication, sizeof s->outlineApplication);
  r.textInto(s->outlineDatabase, sizeof s->outlineDatabase);
  r.textInto(s->outlineName, sizeof s->outlineName);
  s->dataLoadView = r.u16() == 1;
  uint32_t flags = r.u16();
  s->showIgnoredFields = flags & 1;
  s->gridOption = (flags >> 1) & 1;
  s->showToolbar = (flags >> 2) & 1;
  s->showSourceText = (flags >> 3) & 1;
  // 65535 can be a real record number or the sign of a larger one. Only four more bytes in the
  // payload make it the latter.
  if (r.ok() && r.left() >= 4 && s->firstRecord == 0xFFFF) s->firstRecord = r.u32();
  return r.ok() ? DAT_OK : DAT_IO_ERROR;
}

// SQL texts in the model: A, B, C, C', D, E, F, G.
static const int kSqlOrder3[] = {0, 2, 1, 3, 4, 7, 5, 6};  // A, C, B, C', D, G, E, F

void datWriteSqlRecord(const DatEditorState* s, DatPayloadWriter& w) {
  // A record read in the old layout is written back in it, with its option first. Text C' (slot 3)
  // has no item there, and an empty item precedes G.
  if (s->sqlOldRecord == 1) {
    w.u16(s->sqlOldOption);
    for (int i : {0, 1, 2, 4, 5, 6}) w.text(s->sqlTexts[i]);
    w.text(nullptr);
    w.text(s->sqlTexts[7]);
    return;
  }
  w.text(s->sqlSourceName);
  for (int i : kSqlOrder3) w.text(s->sqlTexts[i]);
  w.u16(0);
}

int datReadSqlRecord(DatEditorState* s, DatPayloadReader& r, uint32_t version) {
  datFree(s->sqlSourceName);
  s->sqlSourceName = nullptr;
  // All slots are cleared first, because the version 1 branch does not fill slot 3 and would
  // otherwise leave the previous text in it.
  for (char*& t : s->sqlTexts) {
    datFree(t);
    t = nullptr;
  }
  if (version == 1) {
    s->sqlOldRecord = 1;
    s->sqlOldOption = r.u16();
    for (int i : {0, 1, 2, 4, 5, 6}) s->sqlTexts[i] = r.text();
    // This item has no slot in the model; it is read to move past it and freed at once.
    datFree(r.text());
    s->sqlTexts[7] = r.text();
    // Set only when the whole record was read and its option is non-zero.
    if (r.ok() && s->sqlOldOption) s->sqlMessagePending = 1;
  } else {
    s->sqlOldRecord = 0;
    s->sqlSourceName = r.text();
    for (int i : kSqlOrder3) s->sqlTexts[i] = r.text();
    datFree(r.text());
  }
  if (r.ok()) return DAT_OK;
  return r.noMemory() ? DAT_SQL_NO_MEMORY : DAT_IO_ERROR;
}
