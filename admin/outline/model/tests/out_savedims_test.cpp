// Added and deleted dimensions of the change log, as the save road asks for their data
// members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "out_edit.h"
#include "out_file.h"
#include "out_savedims.h"
#include "out_testgen.h"

namespace {

// An outline with nothing but dimensions plus a hand-written change log. The outline is the
// present state and the records are how it came about; the two need not match, and a test may use
// that.
struct DimsFixture {
  OutlineDocument *doc = outNewOutlineDocument();

  DimsFixture(std::initializer_list<const char *> dims) {
    doc->root = outNewMember(1);
    OutlineMember *last = nullptr;
    for (const char *name : dims) {
      OutlineMember *d = outNewMember(2);
      d->name = outStrDup(name);
      // rfind with position 0 tests for a prefix, so a name that starts with "Attr" makes an
      // attribute dimension.
      if (std::string(name).rfind("Attr", 0) == 0) d->dimensionType = OUT_DIM_ATTRIBUTE;
      // Each dimension goes after the one before it, which keeps the order of the list. Only the
      // first has no predecessor and is hung below the root.
      if (last) outInsertAfter(last, d);
      else outAddFirstChild(doc->root, d);
      last = d;
    }
  }
  ~DimsFixture() { freeGenerated(doc); }
  // In these records word1 is the level reached and, for a move, word2 the level left; 1 stands
  // for a dimension. A move with 1 and 2 raises a member to a dimension, one with 2 and 1 lowers a
  // dimension.
  OutlineChange *record(uint32_t kind, uint16_t word1, uint16_t word2, const char *name) {
    OutlineChange *c = outNewChangeRecord(kind);
    c->word1 = word1;
    c->word2 = word2;
    outAppendChangeRecord(doc, c);
    EXPECT_EQ(0, outSetChangeName(doc, c, 0, name));
    return c;
  }
  static std::string names(const std::vector<OutDimChange> &list) {
    std::string s;
    for (const OutDimChange &e : list) s += std::string(s.empty() ? "" : ",") + e.name;
    return s;
  }
  // Each record as "name=data member" (the data member's slot depends on the kind).
  std::string dataMembers() const {
    std::string s;
    for (OutlineChange *c = doc->changeHead; c; c = c->next) {
      // Additions use slot 3, deletions slot 1 and moves slot 5, whichever way the move went. An
      // unset slot prints as nothing, as in "Gone=".
      uint32_t slot = c->kind == OUT_CHANGE_ADD ? 3 : c->kind == OUT_CHANGE_DELETE ? 1 : 5;
      s += std::string(s.empty() ? "" : " ") + c->names[0] + "=" + (c->names[slot] ? c->names[slot] : "");
    }
    return s;
  }
};

TEST(SaveDimensions, ChangeRecordsAreSortedIntoAddedAndDeletedDimensions) {
  // "Gone", "Dropped" and "Sunk" are left out of the outline on purpose. An added dimension is
  // listed only if it is still there, while a deleted one is known from its record alone.
  DimsFixture f({"Older", "Moved", "Stay", "AttrSize"});
  f.record(OUT_CHANGE_ADD, 1, 0, "Older");        // added
  f.record(OUT_CHANGE_ADD, 2, 0, "Member");       // a member below a dimension
  f.record(OUT_CHANGE_MOVE, 1, 2, "Moved");       // raised to a dimension
  f.record(OUT_CHANGE_MOVE, 1, 1, "Stay");        // a dimension moved among dimensions
  f.record(OUT_CHANGE_ADD, 1, 0, "Gone");         // added, then taken away again
  f.record(OUT_CHANGE_DELETE, 1, 0, "Dropped");   // deleted
  f.record(OUT_CHANGE_MOVE, 2, 1, "Sunk");        // lowered below another dimension
  f.record(OUT_CHANGE_ADD, 1, 0, "AttrSize");     // attribute dimensions keep no data
  f.record(OUT_CHANGE_DELETE, 2, 0, "Leaf");      // a member deleted

  std::vector<OutDimChange> list;
  outListAddedDimensions(f.doc, &list);
  EXPECT_EQ("Moved,Older", DimsFixture::names(list)) << "newest first; the record of a dimension "
                                                          "that is gone does not end the walk";
  EXPECT_EQ(2u, outCountAddedDimensions(f.doc));
  OutlineMember *dim = nullptr;
  // Null starts the walk; after that the record returned last is passed in to get the next older
  // one, until null comes back. The dimension found is handed out through the second pointer.
  OutlineChange *c = outNextAddedDimension(f.doc, nullptr, &dim);
  ASSERT_TRUE(c && dim);
  EXPECT_STREQ("Moved", dim->name);
  c = outNextAddedDimension(f.doc, c, &dim);
  ASSERT_TRUE(c);
  EXPECT_STREQ("Older", dim->name);
  EXPECT_EQ(nullptr, outNextAddedDimension(f.doc, c, &dim));

  // The same vector is used again. The expected text holds only deleted dimensions, so the call
  // must replace the earlier contents.
  outListDeletedDimensions(f.doc, &list);
  EXPECT_EQ("Sunk,Dropped", DimsFixture::names(list));
  EXPECT_EQ(2u, outCountDeletedDimensions(f.doc));
  const char *name = nullptr;
  c = outNextDeletedDimension(f.doc, nullptr, &name);
  EXPECT_STREQ("Sunk", name);
  c = outNextDeletedDimension(f.doc, c, &name);
  EXPECT_STREQ("Dropped", name);
  EXPECT_EQ(nullptr, outNextDeletedDimension(f.doc, c, &name));

  // Gives each added or deleted dimension its own name as data member. Records that are neither,
  // such as "Stay" or "Leaf", keep an empty slot. The text follows the log from its head, oldest
  // first, unlike the lists above.
  ASSERT_EQ(0, outSetOwnDataMembers(f.doc));
  EXPECT_EQ("Older=Older Member= Moved=Moved Stay= Gone= Dropped=Dropped Sunk=Sunk AttrSize= Leaf=",
            f.dataMembers());
}

TEST(SaveDimensions, ChosenDataMembersGoToTheirKindsSlotOnly) {
  DimsFixture f({"Product", "Market"});
  OutlineChange *added = f.record(OUT_CHANGE_ADD, 1, 0, "Product");
  OutlineChange *raised = f.record(OUT_CHANGE_MOVE, 1, 3, "Market");
  OutlineChange *deleted = f.record(OUT_CHANGE_DELETE, 1, 0, "Region");
  OutlineChange *member = f.record(OUT_CHANGE_ADD, 3, 0, "Yuzu");
  EXPECT_EQ(0, outSetAddedDataMember(f.doc, added, "Juice"));
  EXPECT_EQ(0, outSetAddedDataMember(f.doc, raised, "East"));
  EXPECT_EQ(0, outSetDeletedDataMember(f.doc, deleted, "West"));
  // The kind and level of the record decide which setter accepts it. A mismatch returns the
  // argument error, and the final comparison shows that the members chosen before are still in
  // place.
  EXPECT_EQ(OUT_ERR_ARGUMENT, outSetAddedDataMember(f.doc, deleted, "X")) << "a deletion takes no added member";
  EXPECT_EQ(OUT_ERR_ARGUMENT, outSetDeletedDataMember(f.doc, added, "X"));
  EXPECT_EQ(OUT_ERR_ARGUMENT, outSetAddedDataMember(f.doc, member, "X")) << "not a dimension";
  EXPECT_EQ("Product=Juice Market=East Region=West Yuzu=", f.dataMembers());
}

}  // namespace

namespace {

// After a restructure the applied log goes and the undo record with it: undoing a rename
// afterwards would change a name that no change record tells the next restructure about.
TEST(SaveDimensions, FreeingTheAppliedLogClearsTheUndoRecord) {
  DimsFixture f({"Year"});
  f.record(OUT_CHANGE_ADD, 1, 0, "Year");
  // Builds the payload by hand with the model's own allocators, because outSetUndoRecord hands it
  // over to the document. No rename is carried out; the record only has to be present.
  auto *undo = static_cast<OutlineUndoRename *>(outAlloc(sizeof(OutlineUndoRename)));
  undo->savedName = outStrDup("Old");
  outSetUndoRecord(f.doc, OUT_UNDO_RENAME, undo);
  // Confirms that the record is in place, so that finding it empty further down is the work of
  // outFreeAppliedChangeLog.
  ASSERT_EQ(OUT_UNDO_RENAME, f.doc->undo.kind);
  outFreeAppliedChangeLog(f.doc);
  EXPECT_EQ(nullptr, f.doc->changeHead);
  EXPECT_EQ(0u, outCountChanges(f.doc));
  EXPECT_EQ(OUT_UNDO_NONE, f.doc->undo.kind);
  EXPECT_EQ(nullptr, f.doc->undo.payload);
}

}  // namespace
