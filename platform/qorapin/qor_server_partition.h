// Private header of the embedded server's partition definitions.
#pragma once

#include <memory>

#include "qor_file_partition.h"

namespace qor {

// The cipher of a definition file's passwords for the key kind; null when the store's key
// cannot be read or made.
std::unique_ptr<QorPartCipher> partitionCipher(QorPartKey key);

}  // namespace qor
