// Outline change records as the client library hands them out, built from plain values for the
// change set's tests, fuzzer and benchmark: every record lives as long as the fixture, chains
// and counts agree unless a test changes them.
#ifndef TQOR_OTL_FIXTURE_H
#define TQOR_OTL_FIXTURE_H

#include <cstring>
#include <deque>
#include <string>

#include "qorapin.h"

namespace tqormodel {

// Builds chains of change records under one block, with the fixture owning both records and texts.
// Storage is in deques because adding at their end leaves existing elements in place, so the raw
// pointers between records hold while more are added. Call order shapes the result: Member
// attaches to the latest Dimension, while Props, Alias and Uda extend the record passed to them.
class OtlFixture {
 public:
  OtlFixture() = default;
  OtlFixture(const OtlFixture&) = delete;
  OtlFixture& operator=(const OtlFixture&) = delete;

  // A copy of text the records point to; null stays null.
  char* Text(const char* text) {
    if (!text) return nullptr;
    texts_.emplace_back(text);
    // Points into the stored string itself, so a test may overwrite characters but not lengthen
    // the text. An empty text gives a pointer to its terminator, not null.
    return &texts_.back()[0];
  }

  PartitionDimChange* Dimension(uint16_t flags, const char* name, const char* newName = nullptr) {
    PartitionDimChange* d = &dims_.emplace_back();
    // Fields not set below stay null or zero, which also ends the chain at this record.
    memset(d, 0, sizeof *d);
    d->flags = flags;
    d->name = Text(name);
    d->newName = Text(newName);
    if (lastDim_)
      lastDim_->next = d;
    else
      block_.dimensions = d;
    lastDim_ = d;
    ++block_.dimensionCount;
    // Starts a new member chain. Otherwise the next Member would be linked behind the previous
    // dimension's members but counted in this one.
    lastMember_ = nullptr;
    return d;
  }

  PartitionMoveRecord* Move(PartitionDimChange* d, const char* name, const char* leftSibling) {
    PartitionMoveRecord* m = &moves_.emplace_back();
    memset(m, 0, sizeof *m);
    m->name = Text(name);
    m->leftSibling = Text(leftSibling);
    // A dimension holds one move, so a second call for it replaces the first.
    d->move = m;
    return m;
  }

  // A member change of the last dimension.
  PartitionMemberChange* Member(uint8_t flags, const char* name, const char* parent = nullptr,
                                const char* leftSibling = nullptr, const char* previous = nullptr) {
    PartitionMemberChange* m = &members_.emplace_back();
    memset(m, 0, sizeof *m);
    m->flags = flags;
    m->name = Text(name);
    m->parent = Text(parent);
    m->leftSibling = Text(leftSibling);
    // Without a previous name ref stays null, instead of pointing to an empty record.
    if (previous) {
      PartitionMemberRef* r = &refs_.emplace_back();
      memset(r, 0, sizeof *r);
      r->previousName = Text(previous);
      m->ref = r;
    }
    // Dimension must have been called before, since lastDim_ is used here unchecked.
    if (lastMember_)
      lastMember_->next = m;
    else
      lastDim_->members = m;
    lastMember_ = m;
    ++lastDim_->memberCount;
    return m;
  }

  PartitionMemberProps* Props(PartitionMemberChange* m) {
    PartitionMemberProps* p = &props_.emplace_back();
    memset(p, 0, sizeof *p);
    m->props = p;
    return p;
  }

  void Alias(PartitionMemberProps* p, uint16_t flags, const char* table, const char* alias) {
    // The list is made on the first alias, so properties without any have a null list and not one
    // with count 0.
    if (!p->aliases) {
      p->aliases = &aliasLists_.emplace_back();
      memset(p->aliases, 0, sizeof *p->aliases);
    }
    PartitionAliasChange* e = &aliases_.emplace_back();
    memset(e, 0, sizeof *e);
    e->flags = flags;
    e->table = Text(table);
    e->alias = Text(alias);
    if (!p->aliases->first) {
      p->aliases->first = e;
    } else {
      // Walks to the tail so that the chain keeps the order of the calls. No tail is stored, as
      // calls for different members may alternate.
      PartitionAliasChange* last = p->aliases->first;
      while (last->next) last = last->next;
      last->next = e;
    }
    ++p->aliases->count;
  }

  void Uda(PartitionMemberProps* p, uint16_t flags, const char* name) {
    // Works as in Alias: the first attribute creates the list, later ones go to its end.
    if (!p->udas) {
      p->udas = &udaLists_.emplace_back();
      memset(p->udas, 0, sizeof *p->udas);
    }
    PartitionUdaChange* e = &udas_.emplace_back();
    memset(e, 0, sizeof *e);
    e->flags = flags;
    e->name = Text(name);
    if (!p->udas->first) {
      p->udas->first = e;
    } else {
      PartitionUdaChange* last = p->udas->first;
      while (last->next) last = last->next;
      last->next = e;
    }
    ++p->udas->count;
  }

  PartitionAliasTableChange* AliasTable(uint16_t kind, const char* name) {
    PartitionAliasTableChange* t = &tables_.emplace_back();
    memset(t, 0, sizeof *t);
    t->kind = kind;
    t->name = Text(name);
    // Alias tables chain from the block itself, so these calls can be mixed freely with those for
    // dimensions and members.
    if (lastTable_)
      lastTable_->next = t;
    else
      block_.aliasTables = t;
    lastTable_ = t;
    ++block_.aliasTableCount;
    return t;
  }

  // A reference to the fixture's own block: records added later show up in it, and a test can
  // alter counts through it. It must not outlive the fixture.
  PartitionOtlChangeBlock& Block() { return block_; }

 private:
  PartitionOtlChangeBlock block_ = {};
  PartitionDimChange* lastDim_ = nullptr;
  PartitionMemberChange* lastMember_ = nullptr;
  PartitionAliasTableChange* lastTable_ = nullptr;
  std::deque<std::string> texts_;
  std::deque<PartitionDimChange> dims_;
  std::deque<PartitionMoveRecord> moves_;
  std::deque<PartitionMemberChange> members_;
  std::deque<PartitionMemberRef> refs_;
  std::deque<PartitionMemberProps> props_;
  std::deque<PartitionAliasList> aliasLists_;
  std::deque<PartitionAliasChange> aliases_;
  std::deque<PartitionUdaList> udaLists_;
  std::deque<PartitionUdaChange> udas_;
  std::deque<PartitionAliasTableChange> tables_;
};

}  // namespace tqormodel

#endif
