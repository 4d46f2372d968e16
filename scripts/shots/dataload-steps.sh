# Steps shared by the data-load scenes (sourced by dataload.sh and dataloadrun.sh, not a scene
# of its own): the console on the given fixture, Database > Data load on its database, the
# three data files typed by name into the chooser, and rules in use with the rules file chosen
# the same way (the rules chooser names its server side as the copy dialog does).
shots_dataload_with_rules() {
  shots_passwords
  shots_fresh_root
  shots_seed_server "$1"
  shots_start_console
  shots_login admin "$SHOTS_ADMIN_PASSWORD"
  shots_browser localhost >/dev/null
  shots_browser_pick localhost 103 R
  shots_settle 0.3

  shots_keys F10 d l
  shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 106 >/dev/null
  shots_settle 0.3

  shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 104)"
  shots_wait -f '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 213 >/dev/null
  shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 211)"
  shots_keys End shift+Home
  shots_type "${2:-East North West}"
  shots_keys Return
  shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'

  shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 115)" 6 6
  shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 116)"
  shots_click "$(shots_wait -f '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ' 212)" 20 8
  shots_keys Return
  shots_wait_gone '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ'
}
