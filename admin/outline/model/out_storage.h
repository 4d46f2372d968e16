// Dense and sparse storage of an outline's dimensions: the stored members and formula weight
// of each dimension and the scored recommendation over every dense/sparse combination.
#ifndef OUT_STORAGE_H
#define OUT_STORAGE_H

#include <stdint.h>

#include <string>

#include "out_model.h"
#include "out_prefs.h"  // StorageWeights, the scores' weights in their preference order

enum { OUT_STORAGE_MAX_DIMENSIONS = 25, OUT_STORAGE_TOO_MANY = 11 };

StorageWeights outDefaultStorageWeights();
// Every weight that is not a finite number takes its default.
StorageWeights outSaneStorageWeights(const StorageWeights &weights);

struct StorageConfigEntry {
  OutlineMember *dimension;
  uint32_t storage;  // OUT_STORAGE_*
};

struct StorageConfig {
  StorageConfigEntry *entries;  // one per dimension, in outline order
  double score, sparseProduct, blockBytes;
  StorageConfig *next;
};

// The block-size weight a block of that many bytes earns.
double outStorageBlockSizeGain(double blockBytes, const StorageWeights &weights);

int outIsStoredMember(const OutlineMember *member);
// The dimension itself when stored, and every stored member of its subtree.
uint32_t outCountStoredMembers(const OutlineMember *dimension);
// Separator runs of the formulas of a sibling chain and of all their subtrees.
uint32_t outFormulaWeight(const OutlineMember *chain);

// The best 2n configurations (n for one dimension), best first, equal scores in the order of
// their combination number (bit i set: dimension i + 1 sparse). 0 with *count the number of
// dimensions (no list when 0), 2 out of memory, 11 more than 25 dimensions.
int outRecommendStorageWith(OutlineMember *root, const StorageWeights &weights, uint32_t *count,
                            StorageConfig **list);
// The same with the weights of the preferences.
int outRecommendStorage(OutlineMember *root, uint32_t *count, StorageConfig **list);
void outFreeStorageConfigs(StorageConfig *list);

// Where outRecommendStorage takes its weights (the defaults until set).
typedef StorageWeights (*OutStorageWeightsSource)();
void outSetStorageWeightsSource(OutStorageWeightsSource source);

// 1 when every dimension of the configuration has the storage it has now.
int outStorageConfigMatches(const StorageConfig *config, uint32_t count);
// Every dimension of the configuration takes its storage.
void outApplyStorageConfig(const StorageConfig *config, uint32_t count);
// The line of the recommendation list: "<dense>: a, b, <sparse>: c, ", whatever its length.
std::string outStorageConfigLine(const StorageConfig *config, uint32_t count, const char *denseLabel,
                                 const char *sparseLabel);

#endif
