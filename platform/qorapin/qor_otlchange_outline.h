// Outline changes between the outline model and change sets (qor_otlchange.h): what a
// restructure records for the partitions the database sends outline changes in, and how a
// target's outline takes change records.
#pragma once

#include <string>

#include "out_model.h"
#include "qor_otlchange.h"

namespace qor {

// The changes from the outline as last restructured (before) to the outline put now (after),
// with the put outline's change log telling renames (a renamed member is not deleted and
// added) and moves. Dimensions and members compare by name; a shared member by its name and
// parent. Deleted members come first (in the old outline's order), then per member of the new
// outline in its order one record with every change it had: renamed, moved, updated (with the
// properties that changed) or added (with all its properties).
OtlChangeSet qorOtlDiffOutlines(const OutlineDocument *beforeDoc, const OutlineMember *before,
                                const OutlineDocument *afterDoc, const OutlineMember *after,
                                const OutlineChange *log, uint32_t time);

// Applies the records (skipped ones left out: a dimension's skip flag, a member's, alias-table
// kinds past QOR_OTL_TABLE_SKIPPED) to the outline. A skipped added dimension takes its
// members' records with it. Deleting what is already gone does nothing; a change whose member,
// parent or dimension the outline lacks fails with why, the outline then half changed (the
// caller throws it away).
bool qorOtlApplyRecords(OutlineDocument *doc, OutlineMember *root, const PartitionOtlChangeBlock &records,
                        std::string &why);

}  // namespace qor
