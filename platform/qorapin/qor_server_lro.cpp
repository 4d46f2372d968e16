// Linked objects of a database: lro.txt in its folder, one object a line, fields
// "kind|user|updated|cell|text" with every text field encoded (encodeField), listed for the
// context's active database.
#include <stddef.h>

#include "qor_server.h"
#include "qor_server_cells.h"

#include <cstdlib>
#include <sstream>

using namespace qor;

// The entries go out to the caller as one array of these records, so offsets and size are part of
// the interface. The four bytes of updated start at the odd offset 545 and end the record at 549;
// default alignment would move them to 548 and break this.
static_assert(offsetof(QORLROINFO, kind) == 256, "linked object layout");
static_assert(offsetof(QORLROINFO, updated) == 545, "linked object layout");
static_assert(sizeof(QORLROINFO) == 549, "linked object layout");

namespace {

// Empty fields are kept, so the number of fields is the number of bars plus one: "a||b" gives
// three fields and an empty line gives one empty field.
std::vector<std::string> split(const std::string &line) {
  std::vector<std::string> f;
  size_t at = 0;
  for (;;) {
    size_t bar = line.find('|', at);
    f.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return f;
    at = bar + 1;
  }
}

// Both outputs are cleared before anything can fail. Missing pointers are refused only once the
// scope is open, because the message needs its instance.
QORSTS listLinkedObjects(QORHCTX context, uint16_t *count, QORLROINFO **list) {
  if (list) *list = nullptr;
  if (count) *count = 0;
  Scope scope;
  // Managing a database's linked objects is its designer's.
  if (QORSTS st = activeScope(context, scope, 0x0020)) return st;
  if (!count || !list) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoList, {});
  std::string text;
  // The result is not looked at: with no lro.txt the text stays empty and the list has no entries.
  readFile(placeDir(scope, scope.context->application, scope.context->database) + "lro.txt", text);
  std::vector<QORLROINFO> entries;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // getline cuts at the line feed only; without this a carriage return would end up in the last
    // field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f = split(line);
    // A line without exactly five fields is skipped, a blank one included, and the rest are still
    // listed.
    if (f.size() != 5) continue;
    QORLROINFO o;
    // Zeroes the bytes behind each short string too, since the whole record is handed out.
    memset(&o, 0, sizeof o);
    // strtoul gives 0 for text that is no number, and the cast keeps the low 16 bits: 65537
    // becomes 1.
    o.kind = (uint16_t)strtoul(f[0].c_str(), nullptr, 10);
    copyField(o.user, sizeof o.user, decodeField(f[1]));
    o.updated = (uint32_t)strtoul(f[2].c_str(), nullptr, 10);
    copyField(o.cell, sizeof o.cell, decodeField(f[3]));
    copyField(o.text, sizeof o.text, decodeField(f[4]));
    entries.push_back(o);
  }
  return handOut(scope.instance, entries, count, list);
}

}  // namespace

namespace qor {
// A line of lro.txt (the seeding statement "lro").
std::string linkedObjectLine(uint16_t kind, const std::string &user, uint32_t updated, const std::string &cell,
                             const std::string &text) {
  // The order of the fields must match what listLinkedObjects reads by position. No line end is
  // added here; the writer has to supply it.
  return std::to_string(kind) + "|" + encodeField(user) + "|" + std::to_string(updated) + "|" + encodeField(cell) +
         "|" + encodeField(text);
}
}  // namespace qor

QORFUNC(QORSTS) QorListLinkedObjects(QORHCTX context, uint16_t *count, QORLROINFO **list) {
  QOR_RUN("QorListLinkedObjects", listLinkedObjects(context, count, list));
}
