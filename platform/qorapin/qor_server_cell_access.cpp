// The cell check of a server call: the user's database level and the rows of the filters
// assigned to the user or to one of their groups (the filter names of the database access
// records), each row's member-set text read against the database's outline into member names;
// and the gate of the calls that read or write cells, which lets a user of filter access alone
// through to that check.
#include "qor_server_cells.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "otl_query.h"
#include "qor_member_set.h"
#include "qor_member_walk.h"
#include "qor_server_stored_outline.h"
#endif

namespace qor {

namespace {

// The names of the filters assigned on app:db to the user or to their groups, each once.
std::vector<const Filter *> assignedFilters(const ServerData &data, const std::string &user, const std::string &app,
                                            const std::string &db) {
  std::vector<const Filter *> out;
  const std::vector<std::string> principals = principalsOf(data, user);
  for (const DbAccess &a : data.dbAccess) {
    if (a.filter.empty() || !sameName(a.application, app) || !sameName(a.database, db)) continue;
    bool mine = false;
    for (const std::string &p : principals) mine = mine || sameName(a.user, p);
    if (!mine) continue;
    for (const Filter &f : data.filters) {
      if (!sameName(f.application, app) || !sameName(f.database, db) || !sameName(f.name, a.filter)) continue;
      bool seen = false;
      for (const Filter *o : out) seen = seen || o == &f;
      if (!seen) out.push_back(&f);
    }
  }
  return out;
}

}  // namespace

bool filtersHideCells(const ServerData &data, const std::string &user, const std::string &app, const std::string &db) {
  if (dbAccessOf(data, user, app, db) & 0x0020) return false;
  for (const Filter *f : assignedFilters(data, user, app, db))
    for (const FilterRow &r : f->rows)
      if (!(r.access & 0x0001)) return true;
  return false;
}

QORSTS cellAccessOf(Scope &scope, const std::string &app, const std::string &db, CellAccess &access) {
  const ServerData &data = scope.call.data;
  const std::string &user = scope.context->user;
  access = CellAccess(dbAccessOf(data, user, app, db));
  if (access.designer()) return 0;
  std::vector<const Filter *> filters = assignedFilters(data, user, app, db);
  if (filters.empty()) return 0;
#if defined(QORAPIN_WITH_OUTLINE)
  StoredOutline stored(databaseOutlinePath(placeDir(scope, app, db), db));
  OtlOutline outline(stored.document, stored.root);
  QorOutlineWalk walk(outline);
  for (const Filter *f : filters)
    for (const FilterRow &r : f->rows) {
      QorMemberSets sets;
      QorMemberSetError error;
      // A row the outline no longer answers (a member since removed) names no cell.
      if (!qorParseMemberSets(walk, r.text.data(), r.text.size(), sets, error)) continue;
      CellAccess::Row row;
      row.level = r.access;
      for (const QorMemberSets::Dimension &d : sets.dimensions) {
        CellAccess::Set set;
        set.dimension = outline.member(d.dimension)->name;
        for (uint32_t m : d.members) set.members.insert(outline.member(m)->name);
        row.sets.push_back(std::move(set));
      }
      access.addRow(std::move(row));
    }
#endif
  return 0;
}

QORSTS cellScope(QORHCTX context, Scope &scope, uint16_t needed) {
  if (QORSTS st = activeScope(context, scope, 0)) return st;
  const uint16_t level =
      dbAccessOf(scope.call.data, scope.context->user, scope.context->application, scope.context->database);
  const uint16_t holds = needed == 0x0002 ? 0x0026 : needed;
  const bool filterOnly = (level & 0x0010) && !(level & 0x0027);
  if ((level & holds) || filterOnly) return 0;
  return fail(scope.instance, QOR_STS_ACCESS, Msg::LacksAccess, {scope.context->user});
}

void reportRefusedCells(Scope &scope, size_t refused, const std::string &what) {
  if (!refused) return;
  report(scope.instance, QOR_MSG_CELLS_REFUSED, 3, Msg::CellsLeftUnchanged,
         {std::to_string(refused), what, scope.context->user});
}

}  // namespace qor
