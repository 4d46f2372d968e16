#!/usr/bin/env bash
# Checks that names and client paths are split on "\" and ":" only by the code page 932 aware
# helper (admTextFindChar and admTextFindLastChar in admin/admin/core/adm_text.cpp): a
# byte-wise search takes the trail byte 0x5C of a double-byte character (表, ソ, 予) for a
# separator. A search that provably never sees a name carries the marker comment
# "name-split-ok: <why>" on its line.
set -euo pipefail
cd "$(dirname "$0")/.."
# The embedded server's sources are checked once its own mending is in.
known='^platform/qorapin/'
calls='\b(strchr|strrchr|memchr|memrchr|_mbschr|_mbsrchr|strpbrk|strcspn|strspn|StrChrA|StrRChrA|PathFindFileNameA)[[:space:]]*\('
members='\.(find|rfind|find_first_of|find_last_of|find_first_not_of|find_last_not_of)[[:space:]]*\('
separator="('\\\\\\\\'|':'|\"[^\"]*(\\\\\\\\|:)[^\"]*\")"
status=0
while IFS= read -r hit; do
  case $hit in *name-split-ok:*) continue ;; esac
  echo "name split: $hit"
  status=1
done < <(git ls-files -z -- 'admin/*' 'utils/*' 'platform/*' |
         grep -z -E '\.(c|cpp|h)$' | grep -z -v -E '/(tests|bench)/|^admin/admin/core/adm_text\.cpp$' |
         grep -z -v -E "$known" |
         xargs -0 grep -n -H -E "$calls[^;]*,[[:space:]]*$separator|$members[[:space:]]*$separator" || true)
[ $status = 0 ] && echo "name split: every search for \"\\\" or \":\" goes through the helper"
exit $status
