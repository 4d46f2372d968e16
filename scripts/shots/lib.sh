# Sourced by scripts/screenshot.sh --scenes: what the scene files use to drive the console
# as a user would (keys and clicks through xdotool) on the Xvfb display of the run.
# Needs BUILD_DIR, QOR_ROOT_DIR, QOR_WINE, WINESERVER and DISPLAY; the scene writes its
# pictures into $SHOTS_OUT.

SHOTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The scenes' own installation root: the staged programs, with a server store and a client
# folder of their own, so that a run never touches the stores of scripts/run.sh.
SHOTS_ROOT="$BUILD_DIR/shots-root"
SHOTS_TIMEOUT_MS=${SHOTS_TIMEOUT_MS:-30000}
shots_console_pid=

# A failing step keeps the screen as it was in <scene>-failed.png beside the pictures.
shots_fail() {
  echo "screenshot scene ${SHOTS_SCENE:-?}: $*" >&2
  [ -z "${SHOTS_OUT:-}" ] || import -window root "$SHOTS_OUT/${SHOTS_SCENE:-scene}-failed.png" 2>/dev/null || true
  return 1
}

# Passwords of the scene server: the supervisor's from QORADMINPASSWORD, made up when it is
# not set; the reader's always made up. Neither is written anywhere but the store's hashes.
shots_passwords() {
  SHOTS_ADMIN_PASSWORD=${QORADMINPASSWORD:-$(shots_made_up_password)}
  SHOTS_READER_PASSWORD=$(shots_made_up_password)
  case $SHOTS_ADMIN_PASSWORD in
    *[[:space:]]*) shots_fail "QORADMINPASSWORD with blanks cannot go into the fixture" ;;
  esac
}
shots_made_up_password() { head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n'; }

# An empty root: bin, locale and html are the staged ones (QORAPIN its test build), server
# and client are fresh.
shots_fresh_root() {
  rm -rf "$SHOTS_ROOT"
  mkdir -p "$SHOTS_ROOT/server" "$SHOTS_ROOT/client"
  local d f
  for d in locale html; do ln -s "$QOR_ROOT_DIR/$d" "$SHOTS_ROOT/$d"; done
  # The staged programs with the test build of QORAPIN: scenes of waiting states use its
  # test settings (QORAPIN_DELAY, QORAPIN_PROCESS_MS), which the shipped library lacks.
  mkdir -p "$SHOTS_ROOT/bin"
  for f in "$QOR_ROOT_DIR"/bin/*; do ln -s "$f" "$SHOTS_ROOT/bin/"; done
  ln -sf "$BUILD_DIR/bin/QORAPIN.dll" "$SHOTS_ROOT/bin/QORAPIN.dll"
  SHOTS_WINDOWS_ROOT="$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_ROOT" 2>/dev/null)\\"
  # Each scene's temporary files in a folder of its own.
  mkdir -p "$SHOTS_ROOT/temp"
  SHOTS_WINDOWS_TEMP="${SHOTS_WINDOWS_ROOT}temp"
}

# The server "localhost" of server.fixture (or the servers of the fixture file named), with
# the two users' passwords filled in.
shots_seed_server() {
  local fixture text; fixture=$(mktemp "$SHOTS_ROOT/fixture.XXXXXX")
  text=$(cat "$SHOTS_DIR/${1:-server.fixture}")
  text=${text//@ADMINPASSWORD@/"$SHOTS_ADMIN_PASSWORD"}
  text=${text//@READERPASSWORD@/"$SHOTS_READER_PASSWORD"}
  printf '%s\n' "$text" > "$fixture"
  local status=0
  VAREZIVAD="$SHOTS_WINDOWS_ROOT" "$QOR_WINE" "$BUILD_DIR/bin/qorseed.exe" \
    "$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$fixture" 2>/dev/null)" || status=$?
  rm -f "$fixture"
  [ "$status" = 0 ] || shots_fail "seeding the server failed"
}

# The client folder's objects of client.list.
shots_seed_client() {
  local app db file dir
  while read -r app db file; do
    case $app in ''|'#'*) continue ;; esac
    dir="$SHOTS_ROOT/client/$app"; [ "$db" = - ] || dir="$dir/$db"
    mkdir -p "$dir"
    printf '%s\r\n' "client copy of $app $db $file" > "$dir/$file"
  done < "$SHOTS_DIR/client.list"
}

# Where a window or control is on the screen: "x y width height" (see tests/support/qorpeek.cpp).
shots_peek() {
  "$QOR_WINE" "$BUILD_DIR/bin/qorpeek.exe" "$@" 2>/dev/null | tr -d '\r'
}

# Waits for a window of that class and title (and control id), prints its rectangle.
shots_wait() {
  local where
  where=$(shots_peek -w "$SHOTS_TIMEOUT_MS" "$@") || { shots_fail "no window $*"; return 1; }
  echo "$where"
}

# Waits until no visible window of that class and title is left.
shots_wait_gone() {
  local i
  for i in $(seq $((SHOTS_TIMEOUT_MS / 100))); do
    shots_peek "$@" >/dev/null || return 0
    sleep 0.1
  done
  shots_fail "window $* stays"
}

# Waits for a top-level window whose X title matches, prints its X id.
shots_wait_x() {
  local i id
  for i in $(seq $((SHOTS_TIMEOUT_MS / 100))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) && [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  shots_fail "no window titled $1"
}

# Clicks the middle of a rectangle "x y width height", or a point dx, dy inside it.
shots_click() {
  local x y w h; read -r x y w h <<< "$1"
  xdotool mousemove $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))})) click 1
}

shots_double_click() {
  local x y w h; read -r x y w h <<< "$1"
  xdotool mousemove $((x + ${2:-$((w / 2))})) $((y + ${3:-$((h / 2))})) click --repeat 2 --delay 150 1
}

shots_keys() { xdotool key --delay 60 "$@"; }
shots_type() { xdotool type --delay 40 "$1"; }

# Lets the console take in what it was sent (its frame has answered a message sent after
# it) and paint.
shots_settle() { shots_peek -s -w 2000 qorMDIqORvane - >/dev/null; sleep "${1:-0.4}"; }

# Starts the console on the scene root with the given settings (NAME=VALUE ...) and waits
# for its main frame.
shots_start_console() {
  (cd "$SHOTS_ROOT/bin" && exec env VAREZIVAD="$SHOTS_WINDOWS_ROOT" TEMP="$SHOTS_WINDOWS_TEMP" \
     TMP="$SHOTS_WINDOWS_TEMP" "$@" "$QOR_WINE" ./brolland.exe) &
  shots_console_pid=$!
  SHOTS_FRAME=$(shots_wait qorMDIqORvane -) || return 1
  # The splash (a dialog without a title) closes on its own once the frame is up.
  shots_wait_gone '#32770' -
}

shots_stop_console() {
  [ -n "$shots_console_pid" ] && kill "$shots_console_pid" 2>/dev/null || true
  shots_console_pid=
  "$WINESERVER" -k 2>/dev/null || true
  "$WINESERVER" -w 2>/dev/null || true
}

# Saves the main frame's part of the screen (dialogs over it included) as $SHOTS_OUT/NAME.
shots_shoot() {
  local x y w h
  SHOTS_FRAME=$(shots_peek qorMDIqORvane -) || SHOTS_FRAME="0 0 1280 1024"
  read -r x y w h <<< "$SHOTS_FRAME"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/$1"
  echo "$SHOTS_OUT/$1"
}

# Logs in through the client library's log-in dialog: the server browser of the connection
# opens. With a picture name, the filled-in dialog is saved before OK.
shots_login() {
  local user=$1 password=$2 picture=${3:-}
  shots_keys alt+s c
  shots_wait_x 'ログイン' >/dev/null || return 1
  shots_wait '#32770' 'ログイン' 102 >/dev/null || return 1
  shots_type "$user"
  shots_keys Tab
  shots_type "$password"
  shots_settle
  [ -z "$picture" ] || shots_shoot "$picture"
  shots_keys Return
  shots_wait_gone '#32770' 'ログイン'
}

# Logs in to another server through the same dialog. The dialog fills the server and user
# fields from the last log-in; each field is reached by its Alt+letter, which selects its text.
# The menu is reached with F10: a browser window's own Alt+letters take Alt+S. Under Wine a
# drop-down box keeps F10 (and Alt alone) to itself, so the focus must be elsewhere, such as
# in a browser's database list (shots_browser_pick ... 103), not in its application box.
shots_login_at() {
  local server=$1 user=$2 password=$3
  shots_keys F10 s c
  shots_wait '#32770' 'ログイン' 102 >/dev/null || return 1
  shots_keys alt+s
  shots_type "$server"
  shots_keys alt+u
  shots_type "$user"
  shots_keys alt+p
  shots_type "$password"
  shots_settle
  shots_keys Return
  shots_wait_gone '#32770' 'ログイン'
}

# ----- the server browser -----

# Waits for the browser window whose title holds TITLE, with its lists filled; prints its
# rectangle.
shots_browser() { shots_wait -f qorMDIFolder "$1" 103; }

# Clicks list or box ID of browser TITLE and picks the entry starting with LETTER by key. The
# application box (108) drops its list on the click: Escape folds it up, and the keys then
# choose as in a closed box.
shots_browser_pick() {
  local where; where=$(shots_wait qorMDIFolder "$1" "$2") || return 1
  shots_click "$where" 20 8
  [ "$2" != 108 ] || shots_keys Escape
  shots_keys Home "$3"
  shots_settle 0.2
}

# The console logged in to localhost and to branch, each with its server browser, and the
# Partition Manager (Database > Partition > Manager) open on branch's Finance:Plan, whose
# left-hand list holds the replicated partition from localhost:Finance:Plan.
shots_branch_partition_manager() {
  shots_passwords
  shots_fresh_root
  shots_seed_server
  shots_seed_server branch.fixture
  shots_start_console
  shots_login admin "$SHOTS_ADMIN_PASSWORD"
  shots_browser localhost >/dev/null
  # Finance:Plan chosen first: the focus is then in the database list, where F10 reaches the menu.
  shots_browser_application F
  shots_browser_pick localhost 103 P
  shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
  shots_browser branch >/dev/null
  shots_settle 0.3
  shots_browser_pick branch 103 P
  shots_settle 0.3
  shots_keys F10 d p m
  shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024 >/dev/null
  shots_settle 0.8
}

# Chooses the localhost browser's application by the letter its name starts with.
shots_browser_application() { shots_browser_pick localhost 108 "$1" >/dev/null; }

# Presses object-type button N (1 outline, 2 calc script, 3 report script, 4 rules file).
shots_browser_type() {
  local where; where=$(shots_wait qorMDIFolder "$1" 109) || return 1
  shots_click "$where" $(( ($2 - 1) * 35 + 18 )) 18
  shots_settle 0.2
}

# Clicks button ID of browser TITLE.
shots_browser_button() {
  local where; where=$(shots_wait qorMDIFolder "$1" "$2") || return 1
  shots_click "$where"
}

# Opens, with the localhost browser's Open button, the object of type TYPE (as for
# shots_browser_type) named ITEM of database DB (the letters their names start with) in the
# application the browser shows (shots_browser_application chooses another).
shots_browser_open() {
  {
    shots_browser localhost
    shots_browser_pick localhost 103 "$1"
    shots_browser_type localhost "$2"
    shots_browser_pick localhost 104 "$3"
    shots_browser_button localhost 101
  } >/dev/null
}

# Opens outline ITEM of database DB in the outline editor; prints the draw window's rectangle.
shots_open_outline() {
  local draw
  shots_browser_open "$1" 1 "$2"
  draw=$(shots_wait qORMDIOutline - 102) || return 1
  shots_settle 1
  echo "$draw"
}

# ----- dialogs that block the console's thread -----

# Waits for a top-level window titled TITLE other than X window SKIP; prints its X id.
shots_wait_x_new() {
  local i id
  for i in $(seq $((SHOTS_TIMEOUT_MS / 100))); do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
      [ "$id" = "${2:-}" ] || { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  shots_fail "no new window titled $1"
}

# Waits until X window ID is gone or unmapped.
shots_wait_x_gone() {
  local i
  for i in $(seq $((SHOTS_TIMEOUT_MS / 100))); do
    xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.1
  done
  shots_fail "window $2 stays"
}

# ----- the spreadsheet host and the query composer -----

# Registers tiffek.dll in the scenes' prefix, as a spreadsheet program's set-up does.
shots_register_composer() {
  (cd "$BUILD_DIR/bin" && "$QOR_WINE" regsvr32 /s tiffek.dll) || shots_fail "tiffek.dll did not register"
}

# Removes the composer's own registry key, so that it starts with its defaults.
shots_forget_composer() {
  "$QOR_WINE" reg delete 'HKCU\Software\Stavrola\Qorvane\Fennlow' /f >/dev/null 2>&1 || true
}

# Starts a spreadsheet host (sheethost.exe) on the scene root with the step file STEPS of
# scripts/shots/ and the window title TITLE at X Y; further NAME=VALUE settings go to its
# environment. Its shot markers land in $SHOTS_ROOT/marks, its journal in
# $SHOTS_ROOT/TITLE.journal.
shots_start_host() {
  local steps=$1 title=$2 x=$3 y=$4; shift 4
  mkdir -p "$SHOTS_ROOT/marks"
  local marks journal file
  marks=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_ROOT/marks" 2>/dev/null)
  journal=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_ROOT/$title.journal" 2>/dev/null)
  file=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_DIR/$steps" 2>/dev/null)
  (cd "$BUILD_DIR/bin" && exec env VAREZIVAD="$SHOTS_WINDOWS_ROOT" TEMP="$SHOTS_WINDOWS_TEMP" \
     TMP="$SHOTS_WINDOWS_TEMP" "$@" "$QOR_WINE" ./sheethost.exe /steps "$file" /shots "$marks" \
     /journal "$journal" /title "$title" /at "$x" "$y") &
  shots_console_pid=$!
  shots_wait QorSheetHost "$title" >/dev/null
}

# Waits until a host reaches its "shot NAME" step.
shots_host_mark() {
  local i
  for i in $(seq $((SHOTS_TIMEOUT_MS / 100))); do
    [ -f "$SHOTS_ROOT/marks/$1.shot" ] && return 0
    sleep 0.1
  done
  shots_fail "no host reached shot $1"
}

# Lets the host go on after its "shot NAME" step.
shots_host_release() { rm -f "$SHOTS_ROOT/marks/$1.shot"; }

# At the host's "shot NAME" step, saves the smallest part of the screen holding every
# window named (pairs CLASS TITLE as qorpeek takes them) as $SHOTS_OUT/NAME.png.
shots_host_shoot() {
  local name=$1; shift
  shots_host_mark "$name" || return 1
  sleep 0.6
  local left=100000 top=100000 right=0 bottom=0 x y w h
  while [ $# -ge 2 ]; do
    read -r x y w h <<< "$(shots_peek "$1" "$2")" || true
    [ -n "${w:-}" ] || { shots_fail "no window $1 $2"; return 1; }
    shift 2
    [ "$x" -lt "$left" ] && left=$x
    [ "$y" -lt "$top" ] && top=$y
    [ $((x + w)) -gt "$right" ] && right=$((x + w))
    [ $((y + h)) -gt "$bottom" ] && bottom=$((y + h))
    w=
  done
  import -window root -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage "$SHOTS_OUT/$name.png"
  echo "$SHOTS_OUT/$name.png"
  shots_host_release "$name"
}
