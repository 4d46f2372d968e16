# Scene "firstsession": the README's "A first session", step by step from the console's
# menus, on a server that does not exist yet and without QORADMINPASSWORD, as a new user
# starts: first-session-password.png (the first log-in makes the server and says where its
# first password is: information), first-session-login.png (logged in with that password),
# first-session-application.png (File > New > Application "Sales"), first-session-database.png
# (File > New > Database "Plan"), first-session-browser.png (the new database's outline in the
# browser), first-session-outline.png (the outline opened: its root alone),
# first-session-dimension.png (Edit > Add child: a dimension and two members),
# first-session-save.png (File > Save: the restructure), first-session-calc.png (File > New >
# Calc script, a line typed and Check > Syntax check), first-session-log.png (Application >
# View log).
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
shots_browser localhost >/dev/null
shots_settle 1
shots_shoot first-session-login.png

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

# The root selected, Edit > Add child names a dimension in place, then its first member;
# Edit > Add sibling the second.
shots_click "$draw" 40 8
for step in "h Measures" "h Sales" "b Cost"; do
  shots_keys F10 e ${step%% *}
  shots_settle 0.5
  shots_type "${step#* }"
  shots_keys Return
  shots_settle 0.5
done
shots_shoot first-session-dimension.png

# File > Save: the restructure of a database without data asks nothing before it; any
# question that comes is pictured and answered with its default button.
shots_keys F10 f s
shots_settle 1
if shots_peek -w 3000 '#32770' - >/dev/null; then
  shots_settle 0.5
  shots_shoot first-session-save.png
  for _ in 1 2 3; do
    shots_peek -w 2000 '#32770' - >/dev/null || break
    shots_keys Return
    shots_settle 0.8
  done
else
  shots_shoot first-session-save.png
fi

# File > New > Calc script, a line, Check > Syntax check.
shots_keys F10 f n c
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5
shots_type 'CALC ALL;'
shots_settle 0.3
shots_keys alt+c s
shots_settle 0.8
shots_shoot first-session-calc.png

# Back to the browser (Window menu: 1 is the client side, 2 localhost), Application > View log.
shots_keys F10 w 2
shots_settle 0.3
shots_keys F10 a v
shots_wait '#32770' 'ﾛｸﾞの表示' 101 >/dev/null
shots_settle 0.3
shots_keys Return
shots_wait_gone '#32770' 'ﾛｸﾞの表示'
shots_wait qorMDILog 'localhost:Sales' 101 >/dev/null
shots_settle 0.5
shots_shoot first-session-log.png
