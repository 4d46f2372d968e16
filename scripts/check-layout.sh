#!/usr/bin/env bash
# Checks the source layout: a subsystem split into model/ and editor/ keeps nothing else
# beside them but its resources, its shared test aids and its CMakeLists.txt, and no file of
# a model/ folder outside its tests includes the Windows headers (a benchmark may measure
# memory per platform).
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
split_dirs=(admin/outline admin/admin/rules admin/admin/calc)
for d in "${split_dirs[@]}"; do
  while IFS= read -r f; do
    case ${f#"$d"/} in
      model/* | editor/* | resources/* | tests/* | CMakeLists.txt) ;;
      *) echo "layout: $f is outside $d/model, editor, resources and tests"; status=1 ;;
    esac
  done < <(git ls-files -- "$d")
done
while IFS= read -r f; do
  if grep -n -E '#[[:space:]]*include[[:space:]]*<(windows|commctrl|commdlg|winuser|wingdi|ole2|objbase)\.h>' "$f"; then
    echo "layout: $f is portable code and includes a Windows header"; status=1
  fi
done < <(git ls-files -- '*/model/*.cpp' '*/model/*.h' 'admin/admin/core/*.cpp' 'admin/admin/core/*.h' |
         grep -v '/tests/')
[ $status = 0 ] && echo "layout: model folders are portable and split folders hold nothing else"
exit $status
