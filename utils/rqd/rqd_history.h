// Histories of searched texts under the composer's key: one numbered subkey per entry
// ("P0", "P1", ...), each holding the text as a REG_SZ value. The find-member dialog keeps
// its member patterns under "Find", the member-filter form its name patterns under
// "Patterns".
#ifndef RQD_HISTORY_H
#define RQD_HISTORY_H

#include <windows.h>

#include <string>
#include <vector>

// The most entries a history keeps.
#define RQD_HISTORY_MAX 25
// The longest text a history entry holds, in bytes.
#define RQD_HISTORY_TEXT_MAX 255

// The entries in the order of the numbers in the subkeys' names (the registry lists "P10"
// before "P2"): values of another type than REG_SZ, and longer than RQD_HISTORY_TEXT_MAX, are
// skipped; entries beyond RQD_HISTORY_MAX are left out. Empty when the key cannot be opened
// or created.
std::vector<std::string> rqdReadHistory(HKEY composerKey, const char* subkey, const char* valueName);
// Replaces every stored entry with the history, newest first as "P0". FALSE when the key
// cannot be opened or an entry cannot be written.
BOOL rqdWriteHistory(HKEY composerKey, const char* subkey, const char* valueName,
                     const std::vector<std::string>& history);

#endif
