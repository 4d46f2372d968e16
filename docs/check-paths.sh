#!/usr/bin/env bash
# docs/check-paths.sh — run from the repository root (or anywhere: it finds the root itself).
# Checks that every path the pages of docs/ name exists in the tree:
#  - backticked tokens that look like paths (contain a '/' or end in a source or document
#    extension) are resolved against the repository root; a bare file name may lie anywhere
#    in the tree;
#  - relative Markdown links are resolved against docs/.
# Tokens with placeholders or wildcards (<kind>, *, %VAR%, $VAR, ...) and build products
# (build/...) are skipped. Also fails when docs/architecture.md is longer than 200 lines.
# Prints each missing path and exits 1 if any is missing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

max_map_lines=200
exts='cpp|h|c|rc|rci|y|yi|py|sh|md|txt|def|idl|cmake|rgs|steps|fixture|list|png'

# Every file and folder of the tree (tracked, staged or new), for bare file names.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  tree_files=$(git ls-files --cached --others --exclude-standard | while read -r f; do
    [ -e "$f" ] && printf '%s\n' "$f"; done)
else
  tree_files=$(find . -path ./build -prune -o -path ./.git -prune -o -type f -print | sed 's|^\./||')
fi
tree_names=$(printf '%s\n' "$tree_files" | sed 's|.*/||' | sort -u)

missing=0
report() { printf 'missing: %s (%s)\n' "$2" "$1"; missing=1; }

for page in docs/*.md; do
  # Backticked tokens, one a line.
  while IFS= read -r token; do
    case $token in
      *[[:space:]]* | *'<'* | *'>'* | *'*'* | *'%'* | *'$'* | *'{'* | *'…'* | *'...'* | *'://'*) continue ;;
      build/* | '~'* | /*) continue ;;
    esac
    if [[ $token != */* ]] && ! [[ $token =~ \.($exts)$ ]]; then
      continue
    fi
    path=${token#./}
    path=${path%/}
    if [[ $path == */* ]]; then
      [ -e "$path" ] || report "$page" "$token"
    else
      grep -qxF -- "$path" <<<"$tree_names" || [ -e "$path" ] || report "$page" "$token"
    fi
  done < <(grep -o '`[^`]*`' "$page" | sed 's/^`//; s/`$//')

  # Relative Markdown links: [text](target) with no scheme.
  while IFS= read -r link; do
    target=${link%%#*}
    [ -n "$target" ] || continue
    case $target in *://* | mailto:*) continue ;; esac
    [ -e "docs/$target" ] || report "$page" "link $link"
  done < <(grep -o '\](\([^)]*\))' "$page" | sed 's/^](//; s/)$//')
done

lines=$(wc -l < docs/architecture.md)
if [ "$lines" -gt "$max_map_lines" ]; then
  printf 'docs/architecture.md has %d lines (at most %d)\n' "$lines" "$max_map_lines"
  missing=1
fi

if [ "$missing" -eq 0 ]; then
  echo "docs: every named path exists; docs/architecture.md has $lines lines"
fi
exit "$missing"
