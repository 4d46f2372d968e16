// The query composer's calls: the active names of a context, dimension information, whole
// report scripts run by the report evaluator, context validation, and report output handed
// out in whole lines (with the test shapes of faulty servers).
#include "qor_server.h"
#include "qorapin_otl.h"

#if defined(QORAPIN_WITH_OUTLINE)
#include "gc_chars.h"
#include "otl_query.h"
#include "qor_report_eval.h"
#include "qor_server_cells.h"
#endif

#include <cstddef>

using namespace qor;

// Answers queries about a context's active database and runs whole report scripts, leaving the
// text on the context for QorGetString to collect piece by piece. A report clears the old state,
// opens the outline, indexes the cells the user may read, evaluates the script and cuts the output
// into pieces; QorEndReport shares the last two steps. Records go back in blocks taken from the
// context's instance. Each scope is closed before evaluation, which opens its own to load cells.
static_assert(sizeof(QORACTIVEEX) == 84, "active names record");
// Callers see this layout, so a shifted field must stop the build. The offsets leave 31 bytes each
// for user (4 to 35) and server (35 to 66), then 9 for application and 9 for database, ending at
// 84.
static_assert(offsetof(QORACTIVEEX, user) == 4 && offsetof(QORACTIVEEX, server) == 35 &&
                  offsetof(QORACTIVEEX, application) == 66 && offsetof(QORACTIVEEX, database) == 75,
              "active names offsets");
// Records are returned back to back in one block, so the size is also the step: the second begins
// at byte 179.
static_assert(sizeof(QORDIMINFO) == 179 && offsetof(QORDIMINFO, type) == 87, "dimension record");

namespace {

// Shared by all contexts and read whenever setReportOutput runs; 0 leaves the output as evaluated.
uint32_t g_reportShape = 0;
const size_t kPiece = 4000;

// Each line keeps its newline, so joining the lines gives the text back: "a\nb" becomes "a\n" and
// "b". Empty text gives no lines.
std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The shapes combine in a fixed order, and line positions are counted after the lengthening.
std::string shaped(const std::string &text, uint32_t shape) {
  std::vector<std::string> lines = splitLines(text);
  if ((shape & QOR_TEST_REPORT_LONG) && !lines.empty()) {
    // The count is taken before growing, so only whole copies of the original are added: 3 lines
    // end at 1,000,002.
    size_t n = lines.size();
    while (lines.size() < 1000000)
      for (size_t i = 0; i < n; ++i) lines.push_back(lines[i]);
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // Every second line loses the text before its first tab but keeps the tab, so the column count
    // stays the same.
    if ((shape & QOR_TEST_REPORT_EMPTY_NAMES) && i % 2 == 1) {
      size_t tab = line.find('\t');
      if (tab != std::string::npos) line.erase(0, tab);
    }
    // Only the second line is changed; it loses every tab, which runs its columns together.
    if ((shape & QOR_TEST_REPORT_NO_TAB) && i == 1) {
      std::string kept;
      for (char ch : line)
        if (ch != '\t') kept += ch;
      line = kept;
    }
    // The carriage return goes before the newline; a last line without a newline stays as it is.
    if ((shape & QOR_TEST_REPORT_CRLF) && !line.empty() && line.back() == '\n') line.insert(line.size() - 1, "\r");
    out += line;
  }
  return out;
}

QORSTS activeEx(QORHCTX context, QORACTIVEEX **active) {
  if (!active) return QOR_STS_ARGUMENT;
  *active = nullptr;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  QORACTIVEEX rec = {};
  // A local context has no server to ask, so its access stays 0, as it does when no database is
  // active.
  if (!c->local) {
    ServerCall call;
    if (QORSTS st = openServerCall(context, call)) return st;
    if (!c->database.empty()) rec.access = dbAccessOf(call.data, c->user, c->application, c->database);
  }
  copyField(rec.user, sizeof rec.user, c->user);
  copyField(rec.server, sizeof rec.server, c->server);
  copyField(rec.application, sizeof rec.application, c->application);
  copyField(rec.database, sizeof rec.database, c->database);
  QORACTIVEEX *block = (QORACTIVEEX *)allocBlock(c->instance, sizeof rec);
  if (!block) return fail(c->instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  *block = rec;
  *active = block;
  return 0;
}

QORSTS validate(QORHCTX context) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  // A local context is valid as soon as it is found; for others the outcome of opening the server
  // call is the answer.
  if (c->local) return 0;
  ServerCall call;
  return openServerCall(context, call);
}

#if defined(QORAPIN_WITH_OUTLINE)
// The context's active outline, closed when it goes out of scope.
struct OpenOutline {
  QORXOUTLINE *outline = nullptr;
  ~OpenOutline() {
    if (outline) QorXCloseOutline(outline);
  }
};

QORSTS dimensionInfo(QORHCTX context, const char *dimension, uint32_t *count, QORDIMINFO **records) {
  if (!count || !records) return QOR_STS_ARGUMENT;
  *count = 0;
  *records = nullptr;
  if (QORSTS st = refuseNames(context, {{NameArg::Text, dimension, sizeof(QORDIMINFO::name) - 1, "dimension"}})) return st;
  OpenOutline open;
  if (QORSTS st = QorXOpenOutline(context, &open.outline)) return st;
  Context *c = findContext(context);
  OtlOutline outline(open.outline->document, open.outline->root);
  std::vector<QORDIMINFO> found;
  uint16_t number = 0;
  for (const OutlineMember *d = open.outline->root ? open.outline->root->firstChild : nullptr; d; d = d->nextSibling) {
    // Counted before the name filter, so a single requested dimension still reports its place
    // among all of them, from 1.
    ++number;
    if (dimension && gcCompareText(dimension, d->name ? d->name : "", !outline.caseSensitive()) != 0) continue;
    QORDIMINFO rec = {};
    copyField(rec.name, sizeof rec.name, d->name ? d->name : "");
    rec.number = number;
    rec.type = otlDimensionTypeCode(d->dimensionType);
    rec.storage = d->storage == 0 ? 0 : 1;
    if (d->dimensionType == OUT_DIM_ATTRIBUTE) rec.attributeType = otlAttributeTypeCode(d->attributeType);
    // Descendants follow their dimension directly in outline order, so the walk ends at the first
    // member whose generation is not deeper. The dimension itself is not counted.
    uint32_t at = (uint32_t)outline.positionOf(d), deepest = d->generation;
    for (uint32_t p = at + 1; p < outline.size() && outline.member(p)->generation > d->generation; ++p) {
      ++rec.memberCount;
      if (outline.member(p)->generation > deepest) deepest = outline.member(p)->generation;
    }
    // Generation 1 is the root's and is left out: a dimension at generation 2 with members down to
    // 4 has 3 generations.
    rec.generations = (uint16_t)(deepest - 1);
    QORATTRQUERY q = {};
    q.name = d->name;
    q.input = QOR_ATTRQ_DIMENSION;
    q.output = QOR_ATTRQ_DIMENSIONS;
    q.operation = QOR_ATTRQ_ASSOCIATIONS;
    std::vector<uint32_t> links;
    // A failed attribute query does not fail the call; the record goes out with no links and an
    // empty base.
    if (outline.attributes(q, links) == 0) {
      rec.links = (uint16_t)links.size();
      if (d->dimensionType == OUT_DIM_ATTRIBUTE && !links.empty())
        copyField(rec.base, sizeof rec.base, outline.member(links[0])->name);
    }
    found.push_back(rec);
  }
  // A named dimension that is not found is an error, while an outline without dimensions succeeds
  // with a count of 0 and no block.
  if (dimension && found.empty()) {
    report(c->instance, QOR_STS_NO_OBJECT, 4, Msg::DimensionMissing, {dimension});
    return QOR_STS_NO_OBJECT;
  }
  if (found.empty()) return 0;
  QORDIMINFO *block = (QORDIMINFO *)allocBlock(c->instance, found.size() * sizeof(QORDIMINFO));
  if (!block) return fail(c->instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memcpy(block, found.data(), found.size() * sizeof(QORDIMINFO));
  *count = (uint32_t)found.size();
  *records = block;
  return 0;
}

// The active database's stored cells as a report reads them: those the user's security
// filters let him read, found by their members in the store's order of dimensions.
class ReportCells : public QorReportCells {
 public:
  // Copies the cells and indexes the readable ones, so value needs no scope afterwards. A cell the
  // filters hide gets no entry and looks the same as one that was never stored.
  QORSTS load(QORHCTX context) {
    Scope scope;
    if (QORSTS st = cellScope(context, scope, 0x0001)) return st;
    const std::string app = scope.context->application, db = scope.context->database;
    if (QORSTS st = loadCells(scope, app, db, cells_)) return st;
    CellAccess access;
    if (QORSTS st = cellAccessOf(scope, app, db, access)) return st;
    access.bind(cells_.dimensions);
    for (size_t i = 0; i < cells_.size(); ++i) {
      if (!access.mayRead(cells_, i)) continue;
      std::string key;
      // The separator after each name keeps different combinations apart: "AB","C" and "A","BC"
      // would otherwise give the same key.
      for (size_t d = 0; d < cells_.width(); ++d) key += cells_.member(i, d) + '\x01';
      index_[key] = i;
    }
    return 0;
  }
  // The pairs may come in any order, since the key is rebuilt in the store's order of dimensions.
  // False means a dimension has no member given or no readable cell exists, and v is then left
  // untouched.
  bool value(const std::vector<std::pair<std::string, std::string>> &at, double *v) const override {
    std::string key;
    for (const std::string &dimension : cells_.dimensions) {
      const std::string *member = nullptr;
      for (const auto &a : at)
        if (a.first == dimension) member = &a.second;
      if (!member) return false;
      key += *member + '\x01';
    }
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    *v = cells_.values[it->second];
    return true;
  }

 private:
  CellStore cells_;
  // Maps a key of member names to a position in cells_, so it holds only while cells_ is
  // unchanged.
  std::map<std::string, size_t> index_;
};

QORSTS runReport(QORHCTX context, const char *text) {
  if (!text) return QOR_STS_ARGUMENT;
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  // A new report replaces whatever the last one left, ended or not.
  c->reportOpen = false;
  c->reportRan = false;
  c->reportInput.clear();
  c->reportOutput.clear();
  c->reportNext = 0;
  // Declared outside the block so that the outline outlives the scope, which must end before
  // evaluateReport opens another.
  OpenOutline open;
  {
    // The outline of a database whose cells the user may read, through his filters alone too.
    Scope scope;
    if (QORSTS st = cellScope(context, scope, 0x0001)) return st;
    if (QORSTS st = readActiveOutline(scope, &open.outline)) return st;
  }
  OtlOutline outline(open.outline->document, open.outline->root);
  std::string out;
  if (QORSTS st = evaluateReport(context, outline, text, nullptr, out)) return st;
  c = findContext(context);
  // Set only on success; it lets one QorEndReport after this call succeed although no report is
  // open.
  c->reportRan = true;
  setReportOutput(*c, out);
  return 0;
}
#else
QORSTS dimensionInfo(QORHCTX, const char *, uint32_t *, QORDIMINFO **) { return QOR_STS_NOT_DONE; }
QORSTS runReport(QORHCTX, const char *) { return QOR_STS_NOT_DONE; }
#endif

}  // namespace

namespace qor {

// Types other than the two query ones are checked for device names alone; query types also get the
// full name check and statuses of their own.
QORSTS checkQueryObjectName(QORHINST instance, uint32_t type, const std::string &name) {
  // Device names would open a device in place of the store's file.
  bool device = reservedDeviceName(name);
  bool query = type == 0x10000000u || type == 0x10000u;
  if (device) return fail(instance, query ? QOR_STS_OBJNAME_RESERVED : QOR_STS_NAME, Msg::ObjectNameReserved, {name});
  if (!query) return 0;
  Reason why = checkObjectName(name);
  if (why.empty()) return 0;
  // The status follows the size: an empty name or one of nine characters is a length error, any
  // other refusal a character error.
  return fail(instance, name.empty() || name.size() > 8 ? QOR_STS_OBJNAME_LENGTH : QOR_STS_OBJNAME_CHAR, why);
}

QORSTS missingFile(QORHINST instance, const std::string &name) {
  report(instance, QOR_STS_NO_OBJECT2, 2, Msg::ObjectFileMissing, {name});
  return QOR_STS_NO_OBJECT2;
}

#if defined(QORAPIN_WITH_OUTLINE)
// A null writer runs the script without the console writer's additions. For a local context no
// cells are loaded, so every lookup finds nothing.
QORSTS evaluateReport(QORHCTX context, const OtlOutline &outline, const std::string &text, QorReportWriter *writer,
                      std::string &out) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  ReportCells cells;
  if (!c->local)
    if (QORSTS st = cells.load(context)) return st;
  QorReportError error;
  c = findContext(context);
  if (!qorRunReport(outline, text.data(), text.size(), out, error, &cells, writer))
    return fail(c->instance, QOR_STS_REPORT_SCRIPT, error.message());
  return 0;
}
#endif

// Replaces earlier pieces and rewinds reportNext, so the next QorGetString starts at the first
// one. Empty text leaves no pieces, and that call then gives null.
void setReportOutput(Context &context, const std::string &text) {
  context.reportOutput.clear();
  context.reportNext = 0;
  std::string out = g_reportShape ? shaped(text, g_reportShape) : text;
  if (g_reportShape & QOR_TEST_REPORT_SPLIT) {
    // Cuts regardless of line ends: ten bytes become pieces of 7 and 3.
    for (size_t at = 0; at < out.size(); at += 7) context.reportOutput.push_back(out.substr(at, 7));
    return;
  }
  // Whole lines per piece; a line longer than a piece goes alone.
  std::string piece;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    end = end == std::string::npos ? out.size() : end + 1;
    // The piece is closed before a line that would overfill it: 3900 bytes held and a line of 200
    // make 4100, over 4000, so the line starts the next piece. Exactly 4000 still fits.
    if (!piece.empty() && piece.size() + (end - at) > kPiece) {
      context.reportOutput.push_back(piece);
      piece.clear();
    }
    piece.append(out, at, end - at);
    at = end;
  }
  if (!piece.empty()) context.reportOutput.push_back(piece);
}

}  // namespace qor

QORFUNC(QORSTS) QorGetActiveEx(QORHCTX context, QORACTIVEEX **active) {
  QOR_RUN("QorGetActiveEx", activeEx(context, active));
}
QORFUNC(QORSTS) QorGetDimensionInfo(QORHCTX context, const char *dimension, uint32_t *count, QORDIMINFO **records) {
  QOR_RUN("QorGetDimensionInfo", dimensionInfo(context, dimension, count, records));
}
QORFUNC(QORSTS) QorReport(QORHCTX context, uint16_t output, uint16_t lock, const char *text) {
  (void)output;
  (void)lock;
  QOR_RUN("QorReport", runReport(context, text));
}
QORFUNC(QORSTS) QorValidateHCtx(QORHCTX context) { QOR_RUN("QorValidateHCtx", validate(context)); }
#ifdef QORAPIN_TEST_EXPORTS
// The shape stays in force for later reports until it is set again; pieces already cut do not
// change.
QORFUNC(QORSTS) QorTestSetReportShape(uint32_t shape) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  g_reportShape = shape;
  return 0;
}
#endif
