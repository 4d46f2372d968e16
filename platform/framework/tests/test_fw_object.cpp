// Runtime classes: what an object is, and making objects from a class name.
#include <gtest/gtest.h>

#include <memory>

#include "fw_object.h"

namespace {

// Corners differs between this class and TSquare (0 against 4), so a virtual call on a created
// object shows which class was really built.
class TShape : public CObject {
  DECLARE_DYNCREATE(TShape)
 public:
  virtual int Corners() const { return 0; }
};
class TSquare : public TShape {
  DECLARE_DYNCREATE(TSquare)
 public:
  int Corners() const override { return 4; }
};
// Known by its runtime class but not creatable.
class TPlain : public CObject {
  DECLARE_DYNAMIC(TPlain)
};

// The second argument links each class to its base, giving the chain TSquare, TShape, CObject that
// IsKindOf is tested on; TPlain hangs directly under CObject, beside TShape.
IMPLEMENT_DYNCREATE(TShape, CObject)
IMPLEMENT_DYNCREATE(TSquare, TShape)
IMPLEMENT_DYNAMIC(TPlain, CObject)

TEST(RuntimeClass, CreationByClassName) {
  struct Row {
    const char* name;
    const CRuntimeClass* made;  // null: nothing is made
    int corners;
  } rows[] = {
      {"TShape", RUNTIME_CLASS(TShape), 0},
      {"TSquare", RUNTIME_CLASS(TSquare), 4},  // derived: its own factory, its own overrides
      {"TPlain", nullptr, 0},                  // dynamic only: not creatable by name
      {"tsquare", nullptr, 0},                 // names are exact
      {"TSquareX", nullptr, 0},
      {"", nullptr, 0},
      {nullptr, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name ? row.name : "(null)");
    // The test owns what CreateObject returns, so the object is freed on each pass, even when the
    // ASSERT below leaves early.
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(row.name));
    if (!row.made) {
      EXPECT_EQ(object, nullptr);
      continue;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetRuntimeClass(), row.made);
    // The downcast holds only because each row with a non-null made names TShape or a class
    // derived from it; a row for an unrelated creatable class would break it.
    EXPECT_EQ(static_cast<TShape*>(object.get())->Corners(), row.corners);
    EXPECT_EQ(CRuntimeClass::FromName(row.name), row.made);
  }
  // Creation straight from the class, with no name lookup, gives null here too.
  EXPECT_EQ(RUNTIME_CLASS(TPlain)->CreateObject(), nullptr);
}

TEST(RuntimeClass, KindFollowsTheBaseChainOnly) {
  TSquare square;
  TShape shape;
  TPlain plain;
  struct Row {
    const CObject* object;
    const CRuntimeClass* type;
    BOOL kind;
  } rows[] = {
      {&square, RUNTIME_CLASS(TSquare), TRUE},  {&square, RUNTIME_CLASS(TShape), TRUE},
      {&square, RUNTIME_CLASS(CObject), TRUE},  {&shape, RUNTIME_CLASS(TSquare), FALSE},
      {&plain, RUNTIME_CLASS(TShape), FALSE},   {&square, nullptr, FALSE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.object->GetRuntimeClass()->m_lpszClassName) + " of " +
                 (row.type ? row.type->m_lpszClassName : "(null)"));
    // Kinship runs upward only: a TSquare is a TShape, but a TShape is no TSquare, and a null type
    // matches nothing.
    EXPECT_EQ(row.object->IsKindOf(row.type), row.kind);
  }
  EXPECT_STREQ(RUNTIME_CLASS(TSquare)->m_lpszClassName, "TSquare");
  EXPECT_EQ(RUNTIME_CLASS(TSquare)->m_nObjectSize, static_cast<int>(sizeof(TSquare)));
}

}  // namespace
