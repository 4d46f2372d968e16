// The checks of one side of a partition definition against its partner's record: the two
// records agree, this side's member mappings and areas read over its outline, its areas do
// not overlap, and each area covers as many cells as on the other side. Findings carry the
// categories of QorPartitionValidateDefinition (qorapin_partition.h) and texts of the message
// table.
// Portable: records and outlines in, findings out; the partner's reachability and log-in are
// the server's part.
#ifndef QOR_PARTITION_CHECK_H
#define QOR_PARTITION_CHECK_H

#include <stdint.h>

#include <string>
#include <vector>

#include "qor_messages.h"
#include "qorapin.h"

class QorOutlineWalk;

struct QorPartFinding {
  uint16_t category = 0;
  uint32_t row = 0, secondRow = 0;
  std::string text;  // code page 932, at most 255 bytes, never cut inside a character
};

struct QorPartCheckInput {
  const PartitionDefRecord *mine = nullptr;    // this side's record, from its own file
  const PartitionDefRecord *theirs = nullptr;  // the partner's record of the partition (null: missing)
  uint16_t role = 0;                           // this side's data role: 1 source, 2 target
  const QorOutlineWalk *myOutline = nullptr;   // this database's outline
  const QorOutlineWalk *theirOutline = nullptr;  // the partner's, null when it cannot be read
};

// Appends the findings of categories 2 to 6 (see qorapin_partition.h).
void qorPartCheck(const QorPartCheckInput &in, std::vector<QorPartFinding> &out);

// A finding whose text is the message in the console's language, fitted to the record's 255
// bytes; names among the arguments should first go through qorPartName.
QorPartFinding qorPartFinding(uint16_t category, uint32_t row, uint32_t secondRow, qor::Msg id,
                              const std::vector<std::string> &args);
// A name for a finding's text: at most 60 bytes, and one cut short ends in "...".
std::string qorPartName(const char *name);

#endif
