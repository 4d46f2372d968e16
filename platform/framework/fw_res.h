// String ids the framework reads from its resource module; a library or program that uses
// the framework may carry its own texts at these ids (resource scripts include this file).
#ifndef QOR_FW_RES_H
#define QOR_FW_RES_H

// The length check of data exchange: "%d" stands for the limit.
#define FW_IDS_MAX_CHARS 61184

#endif
