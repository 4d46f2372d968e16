# Scene "firstsession": the README's "A first session", all nine steps, from the console's
# menus, on a server that does not exist yet and without QORADMINPASSWORD, as a new user
# starts: first-session-password.png (the first log-in makes the server and says where its
# first password is: information), first-session-login.png (logged in with that password),
# first-session-application.png (File > New > Application "Sales"), first-session-database.png
# (File > New > Database "Plan"), first-session-browser.png (the new database's outline in the
# browser), first-session-outline.png (the outline opened: its root alone),
# first-session-dimension.png (Edit > Add child: the new dimension's name typed in place),
# first-session-confirm.png (Enter: the editor asks before it adds), first-session-members.png
# (Measures with Sales and Cost), first-session-calc.png (a new calc script checked),
# first-session-log.png (the application log: the creations, the saved outline and the
# restructure that File > Save started).
shots_fresh_root
shots_start_console QORADMINPASSWORD=
dialog=ログイン

# Log-in with a guess: the server is made, its first password written to a file.
shots_keys alt+s c
shots_wait_x "$dialog" >/dev/null
shots_wait '#32770' "$dialog" 102 >/dev/null
shots_type admin
shots_keys Tab
shots_type guess
shots_keys Return
shots_wait '#32770' 'ｻｰﾊﾞからの情報' >/dev/null
shots_settle 0.5
shots_shoot first-session-password.png
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞからの情報'
# The guess was wrong: the server says so, and the log-in dialog stays.
shots_wait '#32770' 'ｻｰﾊﾞからの警告' >/dev/null
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞからの警告'
file="$SHOTS_ROOT/server/localhost/FIRST_PASSWORD.TXT"
[ -f "$file" ] || shots_fail "no $file"
password=$(sed -n 's/.* has the password \([^[:space:]]*\).*/\1/p' "$file" | tr -d '\r')
[ -n "$password" ] || shots_fail "no password in $file"
shots_click "$(shots_wait '#32770' "$dialog" 103)"
shots_type "$password"
shots_keys Return
shots_wait_gone '#32770' "$dialog"
# The browser of the new connection, its lists empty on a new server.
shots_wait qorMDIFolder localhost 108 >/dev/null
shots_settle 1
shots_shoot first-session-login.png
# The browser takes the keyboard for the menus that follow.
shots_click "$(shots_wait qorMDIFolder localhost 104)" 20 8

# One dialog from a menu path: keys, its title and a control to wait for, the name to type
# and the picture; then OK.
first_session_dialog() {
  shots_settle 0.3
  shots_keys $1
  shots_wait '#32770' "$2" "$3" >/dev/null || return 1
  shots_settle 0.2
  shots_type "$4"
  shots_settle 0.3
  shots_shoot "$5"
  shots_keys Return
  shots_wait_gone '#32770' "$2"
}
first_session_dialog "F10 f n a" '新しいｱﾌﾟﾘｹｰｼｮﾝ' 107 Sales first-session-application.png
first_session_dialog "F10 f n d" '新しいﾃﾞｰﾀﾍﾞｰｽ' 101 Plan first-session-database.png

# The browser shows Sales and Plan; its outline button lists the outline Plan.
shots_browser_type localhost 1
shots_browser_pick localhost 104 P
shots_settle 0.5
shots_shoot first-session-browser.png
shots_browser_button localhost 101 >/dev/null
draw=$(shots_wait qORMDIOutline - 102)
shots_settle 1
shots_shoot first-session-outline.png

# The root selected, Edit > Add child opens the name box of a new dimension. Enter ends the
# name, the editor asks before it adds the member, then opens the box of its next sibling;
# Esc closes that box.
name_member() {
  shots_type "$1"
  shots_settle 0.3
  [ -z "${2:-}" ] || shots_shoot "$2"
  shots_keys Return
  shots_wait '#32770' '追加の確認' >/dev/null
  shots_settle 0.3
  [ -z "${3:-}" ] || shots_shoot "$3"
  shots_keys Return
  shots_wait_gone '#32770' '追加の確認'
  shots_settle 0.5
}
# Rows are 16 pixels apart: the root, then Measures.
shots_click "$draw" 40 8
shots_keys F10 e h
shots_settle 0.5
name_member Measures first-session-dimension.png first-session-confirm.png
shots_keys Escape
shots_click "$draw" 70 24
shots_keys F10 e h
shots_settle 0.5
name_member Sales
name_member Cost
shots_keys Escape
shots_settle 0.5
shots_shoot first-session-members.png

# File > Save: the outline goes to the server, which restructures the database.
shots_keys F10 f s
shots_settle 2

# File > New > Calc script: a calc editor on Sales:Plan; Check > Syntax check puts its
# result in the message pane.
shots_keys F10 f n c
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5
shots_type 'CALC ALL;'
shots_keys F10 c s
shots_settle 1.5
shots_shoot first-session-calc.png

# Back to the server browser through the Window menu's list of windows (1 is the client
# side), then Application > View log: the log of Sales.
shots_keys F10 w 2
shots_settle 0.5
shots_keys F10 a v
shots_wait '#32770' 'ﾛｸﾞの表示' 101 >/dev/null
shots_settle 0.3
shots_keys Return
shots_wait_gone '#32770' 'ﾛｸﾞの表示'
shots_wait qorMDILog 'localhost:Sales' 101 >/dev/null
shots_settle 0.5
shots_shoot first-session-log.png
