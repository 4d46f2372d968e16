// The data load: records split and ruled, fields mapped to dimensions, members and the value,
// and cells written by key. A hash of each dimension's member table and one of the cell keys,
// built once, keep the load linear in records.
#include "qor_import.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>

#include "dat_model.h"
#include "qor_cell_access.h"
#include "qor_messages.h"

using qor::CellShape;
using qor::CellStore;

namespace {

// The cells' keys in an open-addressing table of cell indices, hashed over the key's member
// numbers: a lookup compares against the keys in the store, so no key is copied.
class KeyIndex {
 public:
  KeyIndex(const CellStore& cells) : cells_(cells) { grow(cells.size() * 2 + 64); }
  // The cell of key, or -1.
  int64_t find(const uint32_t* key) const {
    for (size_t at = hash(key) & mask_;; at = (at + 1) & mask_) {
      int64_t i = slots_[at];
      if (i < 0) return -1;
      if (memcmp(&cells_.keys[static_cast<size_t>(i) * width()], key, width() * 4) == 0) return i;
    }
  }
  // Records cell i, whose key is in the store and in no other cell.
  void add(size_t i) {
    if ((count_ + 1) * 2 > slots_.size()) grow(slots_.size() * 2);
    place(i);
    count_++;
  }

 private:
  size_t width() const { return cells_.width(); }
  size_t hash(const uint32_t* key) const {
    uint64_t h = 1469598103934665603ull;
    for (size_t d = 0; d < width(); ++d) h = (h ^ key[d]) * 1099511628211ull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
  void place(size_t i) {
    size_t at = hash(&cells_.keys[i * width()]) & mask_;
    while (slots_[at] >= 0) at = (at + 1) & mask_;
    slots_[at] = static_cast<int64_t>(i);
  }
  void grow(size_t wanted) {
    size_t n = 64;
    while (n < wanted) n *= 2;
    slots_.assign(n, -1);
    mask_ = n - 1;
    for (size_t i = 0; i < count_; ++i) place(i);
  }
  const CellStore& cells_;
  std::vector<int64_t> slots_;
  size_t mask_ = 0, count_ = 0;
};

struct Load {
  const CellShape& shape;
  CellStore& cells;
  size_t width;
  std::unordered_map<std::string, size_t> dimensionOf;      // dimension name -> index
  std::unordered_map<std::string, size_t> memberDimension;  // member name -> its dimension
  // Per dimension: each member of the outline with its slot in the cells' member table
  // (-1 while no cell names it). A name absent here is no member of the dimension.
  std::vector<std::unordered_map<std::string, int64_t>> memberSlot;
  KeyIndex index;
  std::vector<uint32_t> key;
  const qor::CellAccess* access = nullptr;  // bound to the shape's dimensions; null: every cell
  uint32_t refused = 0;

  Load(const CellShape& s, CellStore& c) : shape(s), cells(c), width(s.size()), index(c) {}

  bool prepare() {
    if (cells.width() != width) return false;
    for (size_t d = 0; d < width; ++d)
      if (cells.dimensions[d] != shape[d].name) return false;
    if (cells.members.size() != width) cells.members.resize(width);
    memberSlot.resize(width);
    key.resize(width);
    for (size_t d = 0; d < width; ++d) {
      dimensionOf.emplace(shape[d].name, d);
      memberSlot[d].reserve(shape[d].members.size());
      for (const auto& m : shape[d].members) {
        memberDimension.emplace(m.first, d);
        memberSlot[d].emplace(m.first, -1);
      }
      for (size_t i = 0; i < cells.members[d].size(); ++i) {
        auto it = memberSlot[d].find(cells.members[d][i]);
        if (it != memberSlot[d].end() && it->second < 0) it->second = static_cast<int64_t>(i);
      }
    }
    for (size_t i = 0; i < cells.size(); ++i) index.add(i);
    return true;
  }

  bool isMember(size_t d, const std::string& name) const { return memberSlot[d].count(name) != 0; }

  uint32_t number(size_t d, const std::string& name) {
    int64_t& slot = memberSlot[d][name];
    if (slot < 0) {
      slot = static_cast<int64_t>(cells.members[d].size());
      cells.members[d].push_back(name);
    }
    return static_cast<uint32_t>(slot);
  }

  // Writes the cell unless the user may not write it (then counted in refused).
  bool put(const std::vector<const std::string*>& names, double value) {
    if (access && access->restricted() && !qor::CellAccess::writes(access->levelOf(names.data()))) {
      refused++;
      return false;
    }
    for (size_t d = 0; d < width; ++d) key[d] = number(d, *names[d]);
    int64_t found = index.find(key.data());
    if (found >= 0) {
      cells.values[static_cast<size_t>(found)] = value;
      cells.marks[static_cast<size_t>(found)] = qor::kCellInput;
      return true;
    }
    cells.keys.insert(cells.keys.end(), key.begin(), key.end());
    cells.values.push_back(value);
    cells.marks.push_back(qor::kCellInput);
    index.add(cells.size() - 1);
    return true;
  }
};

bool isMissing(const std::string& text) {
  if (text.empty()) return true;
  std::string upper;
  for (char c : text) upper += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper == "#MI" || upper == "#MISSING";
}

// A number as the rules editor reads it, with at least one digit.
bool readNumber(const std::string& text, double* value) {
  if (text.size() > 28 || text.find_first_of("0123456789") == std::string::npos) return false;
  return datParseNumber(text.c_str(), value) != 0;
}

// Tokens of a record without rules: blanks, tabs and commas separate; double quotes hold a
// token that may contain them. False for a quote left open.
bool splitPlain(const char* text, std::vector<std::string>& out) {
  out.clear();
  const char* p = text;
  for (;;) {
    while (*p == ' ' || *p == '\t' || *p == ',') ++p;
    if (!*p) return true;
    std::string token;
    if (*p == '"') {
      const char* end = strchr(p + 1, '"');
      if (!end) return false;
      token.assign(p + 1, end);
      p = end + 1;
    } else {
      const char* start = p;
      while (*p && *p != ' ' && *p != '\t' && *p != ',') ++p;
      token.assign(start, p);
    }
    out.push_back(std::move(token));
  }
}

std::string unquote(const std::string& text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

bool isHeader(const DatEditorState* s, uint32_t number) {
  return number == s->headerRecordNumber || number == s->dataLoadHeaderNumber || number == s->dimBuildHeaderNumber;
}

class Importer {
 public:
  Importer(Load& load, DatEditorState* rules) : load_(load), rules_(rules), fixed_(load.width, nullptr) {}

  // Members the rules' header text names for every record; false with the reason.
  bool takeHeader(std::string& why) {
    if (!rules_ || !rules_->headerText1 || !rules_->headerText1[0]) return true;
    std::vector<std::string> names;
    if (!splitPlain(rules_->headerText1, names)) {
      why = qor::messageFor(qor::Msg::ImportHeaderQuote, {});
      return false;
    }
    header_ = names;
    for (const std::string& name : header_) {
      auto it = load_.memberDimension.find(name);
      if (it == load_.memberDimension.end()) {
        why = qor::messageFor(qor::Msg::ImportHeaderNoMember, {name});
        return false;
      }
      fixed_[it->second] = &name;
    }
    return true;
  }

  // One record into cells; false with the reason when it is refused (nothing is written then).
  bool record(const char* text, std::string& why) {
    return rules_ ? ruled(text, why) : plain(text, why);
  }

 private:
  struct Column {
    size_t dimension;
    std::string member, value;
  };

  bool plain(const char* text, std::string& why) {
    if (!splitPlain(text, tokens_)) {
      why = qor::messageFor(qor::Msg::ImportQuoteOpen, {});
      return false;
    }
    const size_t w = load_.width;
    if (tokens_.size() != w + 1) {
      why = qor::messageFor(qor::Msg::ImportFieldCount, {std::to_string(tokens_.size()), std::to_string(w)});
      return false;
    }
    names_.assign(w, nullptr);
    for (size_t d = 0; d < w; ++d) {
      if (!load_.isMember(d, tokens_[d])) {
        why = qor::messageFor(qor::Msg::ImportNotInDimension, {tokens_[d], load_.shape[d].name});
        return false;
      }
      names_[d] = &tokens_[d];
    }
    return store(names_, tokens_[w], why);
  }

  bool ruled(const char* text, std::string& why) {
    QORTOKEN* tokens = nullptr;
    uint32_t fields = 0;
    if (qORApplyDelim(rules_->apiContext, text, &tokens, rules_->columnWidth, rules_->delimiter, &fields, 0)) {
      why = qor::messageFor(qor::Msg::ImportNotSplit, {});
      return false;
    }
    for (DatRuleNode* n = rules_->rules; n; n = n->next) qORApplyRule(rules_->apiContext, &tokens, n->rule);
    members_.assign(fixed_.begin(), fixed_.end());
    owned_.clear();
    owned_.reserve(rules_->fieldCount);
    columns_.clear();
    bool haveData = false, ok = true;
    std::string data;
    uint32_t i = 0;
    for (QORTOKEN* t = tokens; t && ok; t = t->next, ++i) {
      if (i >= rules_->fieldCount || i >= rules_->fieldCapacity) break;
      const DatField* f = rules_->fields[i];
      if (!f || f->ignoreDataLoad) continue;
      char* ruledText = datApplyFieldRules(rules_, t->text ? t->text : "", f);
      std::string value = ruledText ? ruledText : "";
      datFree(ruledText);
      if (f->dataField) {
        data = value;
        haveData = true;
        continue;
      }
      if (!f->dataLoadName || !f->dataLoadName[0]) continue;
      const std::string name = unquote(f->dataLoadName);
      auto dim = load_.dimensionOf.find(name);
      if (dim != load_.dimensionOf.end()) {
        value = unquote(value);
        if (!load_.isMember(dim->second, value)) {
          why = qor::messageFor(qor::Msg::ImportNotInDimension, {value, name});
          ok = false;
          break;
        }
        owned_.push_back(value);
        members_[dim->second] = &owned_.back();
        continue;
      }
      auto member = load_.memberDimension.find(name);
      if (member == load_.memberDimension.end()) {
        why = qor::messageFor(qor::Msg::ImportFieldNamed, {std::to_string(i + 1), name});
        ok = false;
        break;
      }
      columns_.push_back(Column{member->second, name, value});
    }
    qORFreeTokens(rules_->apiContext, tokens);
    if (!ok) return false;
    if (columns_.empty() && !haveData) {
      why = qor::messageFor(qor::Msg::ImportNoValue, {});
      return false;
    }
    // Each value column and the data field are checked before any is written.
    std::vector<std::vector<const std::string*>> keys;
    std::vector<const std::string*> values;
    for (const Column& c : columns_) {
      keys.push_back(members_);
      keys.back()[c.dimension] = &c.member;
      values.push_back(&c.value);
    }
    if (haveData) {
      keys.push_back(members_);
      values.push_back(&data);
    }
    std::vector<double> numbers(values.size());
    std::vector<bool> write(values.size());
    for (size_t k = 0; k < keys.size(); ++k) {
      for (size_t d = 0; d < load_.width; ++d)
        if (!keys[k][d]) {
          why = qor::messageFor(qor::Msg::ImportNoMemberOf, {load_.shape[d].name});
          return false;
        }
      write[k] = !isMissing(*values[k]);
      if (write[k] && !readNumber(*values[k], &numbers[k])) {
        why = qor::messageFor(qor::Msg::ImportNotNumber, {*values[k]});
        return false;
      }
    }
    for (size_t k = 0; k < keys.size(); ++k)
      if (write[k] && load_.put(keys[k], numbers[k])) written_++;
    return true;
  }

  bool store(const std::vector<const std::string*>& names, const std::string& valueText, std::string& why) {
    if (isMissing(valueText)) return true;
    double value = 0;
    if (!readNumber(valueText, &value)) {
      why = qor::messageFor(qor::Msg::ImportNotNumber, {valueText});
      return false;
    }
    if (load_.put(names, value)) written_++;
    return true;
  }

 public:
  uint32_t written_ = 0;

 private:
  Load& load_;
  DatEditorState* rules_;
  std::vector<std::string> header_;
  std::vector<const std::string*> fixed_;
  std::vector<std::string> tokens_;
  std::vector<const std::string*> names_, members_;
  std::vector<std::string> owned_;  // reserved to the field count: pointers into it stay valid
  std::vector<Column> columns_;
};

}  // namespace

QORSTS qorImportRecords(const CellShape& shape, DatEditorState* rules, char** records, uint32_t count,
                        bool abortOnError, CellStore& cells, std::vector<QorImportReject>* rejects,
                        QorImportStats* stats, qor::CellAccess* access,
                        const std::function<bool()>& stopped) {
  if (stats) *stats = QorImportStats{};
  if (count && !records) return QOR_STS_ARGUMENT;
  if (shape.empty()) return QOR_STS_DIMBUILD_OUTLINE;
  CellStore work = cells;
  Load load(shape, work);
  if (!load.prepare()) return QOR_STS_DIMBUILD_OUTLINE;
  if (access && access->restricted()) {
    access->bind(work.dimensions);
    load.access = access;
  }
  Importer importer(load, rules);
  QorImportStats counted{};
  std::string why;
  if (!importer.takeHeader(why)) {
    if (rejects) rejects->push_back(QorImportReject{0, why, rules->headerText1});
    if (stats) stats->rejected = 1;
    return QOR_STS_IMPORT_ABORTED;
  }
  QORSTS status = 0;
  for (uint32_t r = 0; r < count; ++r) {
    if (stopped && stopped()) return QOR_STS_PROCESS;
    if ((rules && isHeader(rules, r + 1)) || !records[r]) continue;
    counted.records++;
    why.clear();
    if (importer.record(records[r], why)) continue;
    counted.rejected++;
    if (rejects) rejects->push_back(QorImportReject{r + 1, why, records[r]});
    if (rules && abortOnError) {
      status = QOR_STS_IMPORT_ABORTED;
      break;
    }
  }
  counted.cells = importer.written_;
  counted.refused = load.refused;
  if (!work.sort()) return QOR_STS_STORE;  // the key index keeps keys unique: never taken
  cells = std::move(work);
  if (stats) *stats = counted;
  return status;
}

std::string qorImportErrorText(const std::vector<QorImportReject>& rejects) {
  std::string text;
  for (const QorImportReject& r : rejects) {
    text += "\\\\ ";
    text += r.reason;
    text += "\r\n";
    text += r.text;
    text += "\r\n";
  }
  return text;
}
