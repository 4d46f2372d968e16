// The storage recommendation: every dense/sparse combination of the dimensions is scored,
// and only the best few are kept while they are enumerated, so that memory stays small at
// 25 dimensions (2^25 combinations) in a 32-bit process.
#include "out_storage.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "clb_separators.h"
#include "out_attr.h"

namespace {

StorageWeights defaultSource() { return outDefaultStorageWeights(); }
// The pointer is never null, because outSetStorageWeightsSource puts defaultSource in place of a
// null argument. That lets outRecommendStorage call it without a test.
OutStorageWeightsSource g_weightsSource = defaultSource;

// Dimensions that take part: the attribute-calculations dimension does not.
bool takesPart(const OutlineMember *d) {
  return d->attributeRole != OUT_ROLE_ATTRIBUTE_CALC && d->dimensionType != OUT_DIM_ATTRIBUTE_CALC;
}

bool isAttributeDimension(const OutlineMember *d) {
  return d->attributeRole == OUT_ROLE_ATTRIBUTE || d->dimensionType == OUT_DIM_ATTRIBUTE;
}

// Next member of a depth-first walk of the subtree under top (top excluded on return).
const OutlineMember *nextInSubtree(const OutlineMember *m, const OutlineMember *top) {
  if (m->firstChild) return m->firstChild;
  // The climb stops at top before looking at top's own sibling, so the walk cannot run on into the
  // next dimension. It relies on m lying in top's subtree with intact parent links. A top without
  // children gives null at once.
  while (m != top) {
    if (m->nextSibling) return m->nextSibling;
    m = m->parent;
  }
  return nullptr;
}

struct DimensionStorageInfo {
  OutlineMember *dimension;
  uint32_t storedCount, formulaWeight, dimensionType, category;
  double denseGain, sparseGain;
  bool inSparseProduct;
};

// Bit i of combination stands for dims[i]: set means sparse, clear means dense. The products are
// doubles because multiplied member counts soon exceed 32 bits.
struct StorageCandidate {
  double score, sparseProduct, blockBytes;
  uint32_t combination;
};

// Higher score first; equal scores in order of combination.
bool better(const StorageCandidate &a, const StorageCandidate &b) {
  // The tie break makes this a strict total order, so which candidates are kept, and in what
  // order, does not depend on how the heap arranges them.
  if (a.score != b.score) return a.score > b.score;
  return a.combination < b.combination;
}

}  // namespace

// The tests overlap and the first match wins, so their order matters. All bounds are exclusive:
// 200 bytes misses the best band and is good, and 40 bytes falls through to the worst. The illegal
// and impractical limits come before the test for more than 1024000, which would otherwise catch
// those sizes too. Exactly 50, and 128000 through 256000, score 0.
double outStorageBlockSizeGain(double b, const StorageWeights &w) {
  if (b > 200 && b < 32000) return w.blocksizeBest;
  if (b > 100 && b < 64000) return w.blocksizeGood;
  if (b > 50 && b < 128000) return w.blocksizeFair;
  if (b > 2147483647.0) return w.blocksizeIllegal;
  if (b > 10000000.0) return w.blocksizeNotPrac;
  if (b < 50 || b > 1024000) return w.blocksizeWorst;
  if (b > 512000) return w.blocksizeWorse;
  if (b > 256000) return w.blocksizePoor;
  return 0;
}

namespace {

// Fills in what a dimension adds to a combination's score when it is dense and when it is sparse.
// The formula weight per member is an integer division, so 7 separators over 2 stored members
// count as 3, and fewer separators than stored members count as 0.
void scoreGains(DimensionStorageInfo &d, uint32_t n, const StorageWeights &w) {
  // A dimension with formulas and nothing stored weighs its formulas against one member.
  const uint32_t perMember = d.formulaWeight ? d.formulaWeight / (d.storedCount ? d.storedCount : 1) : 0;
  double dense = 0, sparse = 0;
  // A lone dimension gets a 2000 point lead for dense, which outweighs the other terms unless the
  // weights are of similar size.
  if (n == 1) dense += 1000, sparse -= 1000;
  // Only the first matching branch counts, so a time dimension of category 2 gets the time weight
  // and not the scenario weight. The sparse test further down is separate and can add to the same
  // dimension.
  if (d.dimensionType == OUT_DIM_TIME || d.category == 1)
    dense += w.time;
  else if (d.category == 2 || d.category == 3)
    dense += w.scenario;
  else if (d.dimensionType == OUT_DIM_ACCOUNTS || d.category == 4) {
    if (d.storedCount < w.accountsGoodCount)
      dense += w.accountsGood;
    else if (d.storedCount < w.accountsFairCount)
      dense += w.accountsFair;
  }
  if (d.formulaWeight) dense += perMember * w.eqDense, sparse += perMember * w.eqSparse;
  // The sparse bonus shrinks as dimensions are added: a weight of 2 adds 0.5 to each such
  // dimension when n is 4.
  if (d.dimensionType == OUT_DIM_COUNTRY || d.category >= 8)
    sparse += w.verySparse / n;
  else if (d.category >= 5 && d.category <= 7)
    sparse += w.sparse / n;
  d.denseGain = dense;
  d.sparseGain = sparse;
}

}  // namespace

StorageWeights outDefaultStorageWeights() {
  // The values are positional and must follow the field order of StorageWeights.
  return {8, 2, 4, 2, -8, 8, 4, 2, 1, -2, -4, -25, -500, -1000, 2, 1, 100, 200};
}

// Replaces each infinite or NaN weight by its default. A NaN score would compare false both ways
// in better() and break the ordering the heap needs.
StorageWeights outSaneStorageWeights(const StorageWeights &weights) {
  const StorageWeights defaults = outDefaultStorageWeights();
  StorageWeights out = weights;
  double *field[] = {&out.time,           &out.scenario,        &out.accountsGood,     &out.accountsFair,
                     &out.eqSparse,       &out.eqDense,         &out.blocksizeBest,    &out.blocksizeGood,
                     &out.blocksizeFair,  &out.blocksizePoor,   &out.blocksizeWorse,   &out.blocksizeWorst,
                     &out.blocksizeNotPrac, &out.blocksizeIllegal, &out.verySparse,    &out.sparse};
  // Entry i here must name the same weight as entry i of field, since the loop pairs them by
  // index.
  const double *fallback[] = {&defaults.time,           &defaults.scenario,        &defaults.accountsGood,
                              &defaults.accountsFair,   &defaults.eqSparse,        &defaults.eqDense,
                              &defaults.blocksizeBest,  &defaults.blocksizeGood,   &defaults.blocksizeFair,
                              &defaults.blocksizePoor,  &defaults.blocksizeWorse,  &defaults.blocksizeWorst,
                              &defaults.blocksizeNotPrac, &defaults.blocksizeIllegal, &defaults.verySparse,
                              &defaults.sparse};
  for (size_t i = 0; i < sizeof field / sizeof field[0]; ++i)
    if (!isfinite(*field[i])) *field[i] = *fallback[i];
  return out;
}

void outSetStorageWeightsSource(OutStorageWeightsSource source) {
  g_weightsSource = source ? source : defaultSource;
}

int outIsStoredMember(const OutlineMember *m) {
  switch (m->shareOption) {
    case OUT_SHARE_LABEL_ONLY:
    case OUT_SHARE_SHARED:
    case OUT_SHARE_DYNAMIC:
      return 0;
    case OUT_SHARE_NEVER:
      return 1;
    default:
      break;
  }
  // A formula or the lack of children settles the matter before implied sharing is considered,
  // just as OUT_SHARE_NEVER did above.
  if (m->formula || !m->firstChild) return 1;
  uint32_t children = 0, added = 0, ignored = 0;
  for (const OutlineMember *c = m->firstChild; c; c = c->nextSibling) {
    ++children;
    if (c->consolidation == OUT_CONS_ADD) ++added;
    if (c->consolidation == OUT_CONS_IGNORE) ++ignored;
  }
  // Implied share: the member is its one added child.
  return !(added == 1 && added + ignored == children);
}

uint32_t outCountStoredMembers(const OutlineMember *dimension) {
  if (!dimension) return 0;
  uint32_t count = outIsStoredMember(dimension) ? 1 : 0;
  for (const OutlineMember *m = dimension->firstChild; m; m = nextInSubtree(m, dimension))
    if (outIsStoredMember(m)) ++count;
  return count;
}

// Counts the separators in the formulas of chain, its following siblings and all their subtrees; a
// null chain weighs 0.
uint32_t outFormulaWeight(const OutlineMember *chain) {
  uint32_t weight = 0;
  for (const OutlineMember *top = chain; top; top = top->nextSibling)
    for (const OutlineMember *m = top; m; m = nextInSubtree(m, top)) weight += clbCountFormulaSeparators(m->formula);
  return weight;
}

// Gathers the figures of each dimension, scores all 2^n dense or sparse combinations and returns
// the best as a list, best first, which the caller releases with outFreeStorageConfigs. Both
// outputs are optional, and they are set before the checks, so an early return leaves a null list
// and a valid count.
int outRecommendStorageWith(OutlineMember *root, const StorageWeights &given, uint32_t *count,
                            StorageConfig **list) {
  if (list) *list = nullptr;
  const uint32_t n = outCountDimensions(root);
  if (count) *count = n;
  if (n == 0) return OUT_OK;
  if (n > OUT_STORAGE_MAX_DIMENSIONS) return OUT_STORAGE_TOO_MANY;
  const StorageWeights w = outSaneStorageWeights(given);

  std::vector<DimensionStorageInfo> dims;
  std::vector<StorageCandidate> best;
  // Two dimensions keep all 4 combinations, three keep 6 of 8, and 25 keep 50.
  const size_t keep = n == 1 ? 1 : 2 * n;
  try {
    // Reserving here means the later push_back calls, which stand outside the try block, never
    // have to allocate.
    dims.reserve(n);
    best.reserve(keep + 1);
  } catch (...) {
    return OUT_ERR_MEMORY;
  }
  for (OutlineMember *d = root->firstChild; d && dims.size() < n; d = d->nextSibling) {
    if (!takesPart(d)) continue;
    DimensionStorageInfo info = {};
    info.dimension = d;
    info.storedCount = outCountStoredMembers(d);
    // The dimension's own formula is added separately. Passing d itself as the chain would also
    // count the dimensions after it.
    info.formulaWeight = outFormulaWeight(d->firstChild) + clbCountFormulaSeparators(d->formula);
    info.dimensionType = d->dimensionType;
    info.category = d->category;
    info.inSparseProduct = !isAttributeDimension(d);
    scoreGains(info, n, w);
    dims.push_back(info);
  }

  // Each combination joins a low and a high half of the dimensions, whose sums and products
  // are worked out once per half.
  const uint32_t lowBits = n / 2, highBits = n - lowBits;
  std::vector<double> halfScore[2], halfBlock[2], halfSparse[2];
  try {
    for (int h = 0; h < 2; ++h) {
      const uint32_t bits = h ? highBits : lowBits, first = h ? lowBits : 0;
      halfScore[h].resize(size_t(1) << bits);
      halfBlock[h].resize(size_t(1) << bits);
      halfSparse[h].resize(size_t(1) << bits);
      for (uint32_t part = 0; part < (1u << bits); ++part) {
        double score = 0, block = 1.0, sparse = 1.0;
        for (uint32_t i = 0; i < bits; ++i) {
          const DimensionStorageInfo &d = dims[first + i];
          if (!(part & (1u << i))) {
            block *= d.storedCount;
            score += d.denseGain;
          } else {
            // A sparse attribute dimension adds its gain but leaves the sparse product alone.
            if (d.inSparseProduct) sparse *= d.storedCount;
            score += d.sparseGain;
          }
        }
        halfScore[h][part] = score;
        halfBlock[h][part] = block;
        halfSparse[h][part] = sparse;
      }
    }
  } catch (...) {
    return OUT_ERR_MEMORY;
  }
  const uint32_t lowMask = (1u << lowBits) - 1;
  // The shift is defined only for n below 32, which the limit check above must guarantee.
  const uint32_t combinations = 1u << n;
  for (uint32_t c = 0; c < combinations; ++c) {
    // For n = 5, combination 22 (binary 10110) splits into lo = 2 and hi = 5, so dims[1], dims[2]
    // and dims[4] are sparse.
    const uint32_t lo = c & lowMask, hi = c >> lowBits;
    StorageCandidate cand;
    cand.combination = c;
    cand.sparseProduct = halfSparse[0][lo] * halfSparse[1][hi];
    // Dense dimensions with 10 and 50 stored members give 10 * 50 * 8 = 4000, inside the best
    // band.
    cand.blockBytes = halfBlock[0][lo] * halfBlock[1][hi] * 8;
    cand.score = halfScore[0][lo] + halfScore[1][hi] + outStorageBlockSizeGain(cand.blockBytes, w);
    // Ordered by better, the heap has its worst candidate at the front, so one comparison decides
    // whether a newcomer enters. Combinations come in ascending order, so an equal score never
    // displaces an earlier one.
    if (best.size() < keep) {
      best.push_back(cand);
      std::push_heap(best.begin(), best.end(), better);
    } else if (better(cand, best.front())) {
      std::pop_heap(best.begin(), best.end(), better);
      best.back() = cand;
      std::push_heap(best.begin(), best.end(), better);
    }
  }
  // Sorting by better puts the highest score first, and the list below keeps that order.
  std::sort_heap(best.begin(), best.end(), better);

  StorageConfig *head = nullptr, **tail = &head;
  for (const StorageCandidate &cand : best) {
    StorageConfig *node = static_cast<StorageConfig *>(outAlloc(sizeof(StorageConfig)));
    StorageConfigEntry *entries =
        node ? static_cast<StorageConfigEntry *>(outAlloc(sizeof(StorageConfigEntry) * n)) : nullptr;
    if (!entries) {  // a node that cannot be had is left out
      outFree(node);
      continue;
    }
    for (uint32_t i = 0; i < n; ++i) {
      OutlineMember *d = dims[i].dimension;
      // Attribute dimensions and those with associations are reported sparse whatever their bit
      // says; the score stays that of the bits.
      const bool alwaysSparse = isAttributeDimension(d) || d->associationCount > 0;
      entries[i].dimension = d;
      entries[i].storage = alwaysSparse || (cand.combination & (1u << i)) ? OUT_STORAGE_SPARSE : OUT_STORAGE_DENSE;
    }
    node->entries = entries;
    node->score = cand.score;
    node->sparseProduct = cand.sparseProduct;
    node->blockBytes = cand.blockBytes;
    node->next = nullptr;
    *tail = node;
    tail = &node->next;
  }
  if (list)
    *list = head;
  else
    outFreeStorageConfigs(head);
  return OUT_OK;
}

int outRecommendStorage(OutlineMember *root, uint32_t *count, StorageConfig **list) {
  return outRecommendStorageWith(root, g_weightsSource(), count, list);
}

// Frees the nodes and their entry arrays, but not the dimensions, which the entries only point to.
void outFreeStorageConfigs(StorageConfig *list) {
  while (list) {
    StorageConfig *next = list->next;
    outFree(list->entries);
    outFree(list);
    list = next;
  }
}

// count must not exceed the number of entries, which is the count outRecommendStorage reported. A
// count of 0 matches.
int outStorageConfigMatches(const StorageConfig *config, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (config->entries[i].dimension->storage != config->entries[i].storage) return 0;
  return 1;
}

// Writes only the storage field of each dimension; marking the document modified is left to the
// caller.
void outApplyStorageConfig(const StorageConfig *config, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    config->entries[i].dimension->storage = static_cast<uint8_t>(config->entries[i].storage);
}

// One dense and one sparse dimension, A and B, give "Dense: A, Sparse: B, " with those labels,
// including the trailing comma and space. Neither label may be null.
std::string outStorageConfigLine(const StorageConfig *config, uint32_t count, const char *denseLabel,
                                 const char *sparseLabel) {
  std::string line;
  for (uint32_t pass = OUT_STORAGE_DENSE; pass <= OUT_STORAGE_SPARSE; ++pass) {
    line += pass == OUT_STORAGE_DENSE ? denseLabel : sparseLabel;
    line += ": ";
    for (uint32_t i = 0; i < count; ++i)
      if (config->entries[i].storage == pass) {
        const char *name = config->entries[i].dimension->name;
        line += name ? name : "";
        line += ", ";
      }
  }
  return line;
}
