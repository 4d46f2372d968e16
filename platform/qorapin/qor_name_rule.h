// The one rule of a name's bytes, shared by the server's name checks and the admin language:
// the length is judged first, so a refusal costs the same whatever the name's length, then
// the bytes are well-formed code page 932 (a lead byte only with a valid trail byte, none at
// the end). Each caller words the fault in its own message.
#pragma once

#include <cstddef>
#include <string>

#include "adm_text.h"

namespace qor {

enum class NameFault { None, Empty, TooLong, BadCharacter };

// limit in bytes. An empty name is Empty; a caller that allows one takes it as None.
inline NameFault nameFault(const std::string &name, size_t limit) {
  if (name.empty()) return NameFault::Empty;
  if (name.size() > limit) return NameFault::TooLong;
  if (!admTextIsValid(name.data(), name.size())) return NameFault::BadCharacter;
  return NameFault::None;
}

}  // namespace qor
