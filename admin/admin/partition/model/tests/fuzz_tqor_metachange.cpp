// Outline change records built from the input (dimensions, members with their properties,
// alias and UDA entries, alias tables, and counts that may disagree with their chains), then
// every row's summary and detailed text, a toggle of every row, and the texts again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tqor_metachange.h"
#include "tqor_otl_fixture.h"

namespace {

// Texts with directives and a bare "%", as the string table holds them.
CString fuzzText(unsigned id) {
  switch (id % 4) {
    case 0: return "%s/%s/%s %d";
    case 1: return "(%) %";
    case 2: return "%d%s%";
    default: return "";
  }
}

class Input {
 public:
  Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  bool More() const { return p_ < end_; }
  uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
  // A short text, or null.
  char* Text(tqormodel::OtlFixture& f) {
    const uint8_t length = Byte();
    if (length == 0xFF) return nullptr;
    std::string text;
    for (uint8_t i = 0; i < length % 24 && More(); ++i) text += static_cast<char>(Byte());
    return f.Text(text.c_str());
  }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

void build(Input& in, tqormodel::OtlFixture& f) {
  PartitionDimChange* dim = nullptr;
  PartitionMemberChange* member = nullptr;
  PartitionMemberProps* props = nullptr;
  for (int ops = 0; in.More() && ops < 400; ++ops) {
    switch (in.Byte() % 8) {
      case 0:
        dim = f.Dimension(in.Word(), in.Text(f), in.Text(f));
        dim->storage = in.Byte();
        dim->dimensionType = in.Byte() % 9;
        member = nullptr;
        props = nullptr;
        break;
      case 1:
        if (dim) f.Move(dim, in.Text(f), in.Text(f));
        break;
      case 2:
        if (dim) {
          member = f.Member(in.Byte(), in.Text(f), in.Text(f), in.Text(f), in.Byte() & 1 ? in.Text(f) : nullptr);
          member->propertyMask = in.Word();
          props = nullptr;
        }
        break;
      case 3:
        if (member) {
          props = f.Props(member);
          props->share = in.Byte();
          props->level = static_cast<int16_t>(in.Word());
          props->generation = static_cast<int16_t>(in.Word());
          props->formula = in.Text(f);
          props->consolidation = in.Byte() % 8;
          props->account = in.Word();
          props->noCurrencyConversion = in.Byte() & 1;
          props->currencyMember = in.Text(f);
        }
        break;
      case 4:
        if (props) f.Alias(props, in.Byte(), in.Text(f), in.Text(f));
        break;
      case 5:
        if (props) f.Uda(props, in.Byte(), in.Text(f));
        break;
      case 6: {
        // Mostly the four kinds the rows know, sometimes any value.
        const uint8_t pick = in.Byte();
        const uint16_t kind = pick % 4 == 0 ? in.Word() : static_cast<uint16_t>(pick % 3 + (pick & 4 ? 100 : 0));
        f.AliasTable(kind, in.Text(f));
        break;
      }
      default: {
        // A count that disagrees with its chain.
        const uint8_t which = in.Byte();
        const uint32_t count = in.Byte();
        if (which % 4 == 0) f.Block().dimensionCount = count;
        if (which % 4 == 1) f.Block().aliasTableCount = count;
        if (which % 4 == 2 && dim) dim->memberCount = count;
        if (which % 4 == 3 && props && props->aliases) props->aliases->count = static_cast<uint16_t>(count);
        break;
      }
    }
  }
}

void readAll(TQorMetaChange& set) {
  const int rows = set.GetChangeRowCount();
  for (int r = -1; r <= rows; ++r) {
    CString text;
    int apply = 0;
    set.GetChangeText(r, text, &apply, 0);
    set.GetChangeText(r, text, &apply, 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tqorSetChangeTextSource(fuzzText);
  tqormodel::OtlFixture f;
  Input in(data, size);
  build(in, f);
  TQorMetaChange set(nullptr, nullptr, "fuzz", 0, 0x3F, 0x1F, 0x7FF);
  set.SetRecords(f.Block());
  readAll(set);
  const int rows = set.GetChangeRowCount();
  for (int r = -1; r <= rows; ++r) set.ToggleChange(r);
  readAll(set);
  return 0;
}
