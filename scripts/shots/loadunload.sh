# Scene "loadunload": the load and unload questions of the application and database menus on
# the seeded server (everything starts loaded, so both offer an unload), each answered No.
# app-unload.png, db-unload.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P

# A question from a menu path: keys, the caption, the picture; answered No.
shots_loadunload_question() {
  local keys=$1 caption=$2 picture=$3
  shots_settle 0.3
  shots_keys $keys
  shots_wait '#32770' "$caption" >/dev/null || return 1
  shots_settle 0.3
  shots_shoot "$picture"
  shots_keys n
  shots_wait_gone '#32770' "$caption"
}

shots_loadunload_question "F10 a l" 'ｱﾌﾟﾘｹｰｼｮﾝのｱﾝﾛｰﾄﾞ' app-unload.png
shots_loadunload_question "F10 d o" 'ﾃﾞｰﾀﾍﾞｰｽのｱﾝﾛｰﾄﾞ' db-unload.png
