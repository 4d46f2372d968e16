// Dimensions added and deleted since the outline was last restructured, as the change log
// tells them, and the names of the members that keep their data on the server.
#ifndef OUT_SAVEDIMS_H
#define OUT_SAVEDIMS_H

#include <vector>

#include "out_model.h"

struct OutDimChange {
  OutlineChange *record;
  OutlineMember *dimension;  // added: the current dimension; deleted: null
  const char *name;          // the dimension's name as the record holds it
};

// Records that made a dimension, newest first, each resolved to the current dimension of
// that name (neither an attribute nor an attribute-calculation dimension). A record whose
// dimension is gone again is skipped, so older ones still get a data member.
void outListAddedDimensions(OutlineDocument *doc, std::vector<OutDimChange> *out);
// Records that removed a dimension, newest first.
void outListDeletedDimensions(OutlineDocument *doc, std::vector<OutDimChange> *out);
uint32_t outCountAddedDimensions(OutlineDocument *doc);
uint32_t outCountDeletedDimensions(OutlineDocument *doc);
// The record after cursor (null: the first), or null at the end.
OutlineChange *outNextAddedDimension(OutlineDocument *doc, OutlineChange *cursor, OutlineMember **dimension);
OutlineChange *outNextDeletedDimension(OutlineDocument *doc, OutlineChange *cursor, const char **name);

// The data member named in an added or deleted dimension's record (a copy); 2 on no memory.
int outSetAddedDataMember(OutlineDocument *doc, OutlineChange *record, const char *member);
int outSetDeletedDataMember(OutlineDocument *doc, OutlineChange *record, const char *member);
// Without asking: every added and deleted dimension keeps its data under its own name.
int outSetOwnDataMembers(OutlineDocument *doc);

// After a successful restructure: the log the server applied goes, and with it the undo
// record, whose undo would change names or positions without a change record.
void outFreeAppliedChangeLog(OutlineDocument *doc);

#endif
