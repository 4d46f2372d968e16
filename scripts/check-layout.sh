#!/usr/bin/env bash
# Checks the source layout:
#  - a subsystem split into a model folder and window folders keeps nothing else beside them
#    but its resources, its shared test aids and its CMakeLists.txt;
#  - build fragments (.cmake) live in cmake/ only: every other folder's build is its own
#    CMakeLists.txt;
#  - no file of a model folder (or of the console core's portable part) outside its tests
#    includes the Windows headers (a benchmark may measure memory per platform);
#  - every source of a window folder reaches a Windows header (cmake/windows_sources.py):
#    portable code belongs in the model folder beside it.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Each split folder with the entries it may hold.
declare -A split_dirs=(
  [admin/outline]='model editor resources tests'
  [admin/admin/rules]='model editor tests'
  [admin/admin/calc]='model editor tests'
  [admin/admin/server]='model common security dataload database serverinfo sessions variables customdef'
  [admin/admin/partition]='model grid windows'
)
# The window folders of the split folders (every entry but model, resources and tests).
window_dirs=()
for d in "${!split_dirs[@]}"; do
  allowed=" ${split_dirs[$d]} "
  while IFS= read -r f; do
    rest=${f#"$d"/}
    [ "$rest" = CMakeLists.txt ] && continue
    case $allowed in
      *" ${rest%%/*} "*) ;;
      *) echo "layout: $f is outside the folders of $d (${split_dirs[$d]})"; status=1 ;;
    esac
  done < <(git ls-files -- "$d")
  for sub in ${split_dirs[$d]}; do
    case $sub in model | resources | tests) ;; *) window_dirs+=("$d/$sub") ;; esac
  done
done

while IFS= read -r f; do
  echo "layout: $f is a build fragment outside cmake/ (its folder's build belongs in its CMakeLists.txt)"
  status=1
done < <(git ls-files -- '*.cmake' | grep -v '^cmake/')

while IFS= read -r f; do
  if grep -n -E '#[[:space:]]*include[[:space:]]*<(windows|commctrl|commdlg|winuser|wingdi|ole2|objbase)\.h>' "$f"; then
    echo "layout: $f is portable code and includes a Windows header"; status=1
  fi
done < <(git ls-files -- '*/model/*.cpp' '*/model/*.h' 'admin/admin/core/*.cpp' 'admin/admin/core/*.h' |
         grep -v '/tests/')

reaching=$(mktemp)
trap 'rm -f "$reaching"' EXIT
python3 cmake/windows_sources.py . "$reaching"
sed -i "s|^$PWD/||" "$reaching"
while IFS= read -r f; do
  grep -qxF -- "$f" "$reaching" && continue
  echo "layout: $f is portable code in a window folder (it belongs in the model folder)"; status=1
done < <(for w in "${window_dirs[@]}"; do git ls-files -- "$w/*.cpp"; done | grep -v '/tests/')

[ $status = 0 ] && echo "layout: split folders hold only their model, window, resource and test folders; model folders are portable and window folders hold Windows code; build fragments are in cmake/ only"
exit $status
