// Small helpers shared by the rules tests: a state with named fields and sample records.
#ifndef RULES_FIXTURE_H
#define RULES_FIXTURE_H

#include <string.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "dat_model.h"
#include "qor_rule_layout.h"

inline void* testContext() { return reinterpret_cast<void*>(static_cast<uintptr_t>(0x51)); }

// A state whose fields 1..n carry data-load names F1..Fn and whose samples are tab-split.
inline DatEditorState* makeState(uint32_t fields, std::initializer_list<const char*> samples) {
  DatEditorState* s = datNewEditorState(testContext());
  s->fieldCount = fields;
  for (uint32_t i = 0; i < fields; ++i)
    s->fields[i]->dataLoadName = datStrDup(("F" + std::to_string(i + 1)).c_str());
  s->sampleCount = static_cast<uint32_t>(samples.size());
  s->samples = static_cast<DatSampleRecord*>(datAlloc(sizeof(DatSampleRecord) * (s->sampleCount + 1)));
  uint32_t i = 0;
  for (const char* t : samples) s->samples[i++].text = datStrDup(t);
  if (s->sampleCount) {
    datTokenizeSamples(s);
    s->fieldCount = fields;
  }
  return s;
}

// Field names of the slots in use, "_" for a field without a name.
inline std::string fieldNames(const DatEditorState* s) {
  std::string out;
  for (uint32_t i = 0; i < s->fieldCount; ++i) {
    if (i) out += ",";
    const DatField* f = s->fields[i];
    out += (f && f->dataLoadName) ? f->dataLoadName : "_";
  }
  return out;
}

inline std::string tokens(const DatEditorState* s, uint32_t sample) {
  std::string out;
  for (const DatTextNode* t = s->samples[sample].tokens; t; t = t->next) {
    if (t != s->samples[sample].tokens) out += "|";
    out += t->text;
  }
  return out;
}

// A field-operation rule with the given u16 items in its data block.
inline DatRule* makeRule(uint32_t subtype, std::vector<uint16_t> items) {
  DatRule* r = datNewRule(1, subtype);
  uint32_t size = static_cast<uint32_t>(items.size() * 2);
  if (size > qorrule::createdDataSize(subtype)) {
    datFree(r->body[0]->data);
    r->body[0]->data = datAlloc(size);
  }
  for (size_t i = 0; i < items.size(); ++i) qorrule::putU16(r->body[0]->data, static_cast<uint32_t>(2 * i), items[i]);
  return r;
}

#endif
