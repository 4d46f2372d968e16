# Scene "firstsession": the README's "A first session", steps 1 to 6, from the console's
# menus, on a server that does not exist yet and without QORADMINPASSWORD, as a new user
# starts: first-session-password.png (the first log-in makes the server and says where its
# first password is: information), first-session-login.png (logged in with that password),
# first-session-application.png (File > New > Application "Sales"), first-session-database.png
# (File > New > Database "Plan"), first-session-browser.png (the new database's outline in the
# browser), first-session-outline.png (the outline opened: its root alone),
# first-session-dimension.png (Edit > Add child: the new dimension's name typed in place).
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

# The root selected, Edit > Add child opens the name box of a new dimension; its name typed.
# (Under Wine, Enter sent by xdotool does not commit the box yet, so the scene stops here:
# saving, the calc script and the log are left to the README's steps.)
shots_click "$draw" 40 8
shots_keys F10 e h
shots_settle 0.5
shots_type Measures
shots_settle 0.5
shots_shoot first-session-dimension.png
