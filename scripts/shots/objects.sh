# Scene "objects": the application, database and object commands from the console's menus
# on the seeded server (through F10: the browser takes Alt with its own label mnemonics),
# each dialog filled in and pictured, then cancelled.
# app-new.png (new application with its storage types), db-new.png, db-copy.png,
# app-rename.png, object-rename.png and delete.png (the question before an object is deleted).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P

# One dialog from a menu path: keys, the dialog's title and a control to wait for, what to
# type, the picture.
shots_objects_dialog() {
  local keys=$1 title=$2 control=$3 text=$4 picture=$5
  shots_settle 0.3
  shots_keys $keys
  shots_wait '#32770' "$title" "$control" >/dev/null || return 1
  shots_settle 0.2
  [ -z "$text" ] || shots_type "$text"
  shots_settle 0.3
  shots_shoot "$picture"
  shots_keys Escape
  shots_wait_gone '#32770' "$title"
}

shots_objects_dialog "F10 f n a" '新しいｱﾌﾟﾘｹｰｼｮﾝ' 107 Budget app-new.png
shots_objects_dialog "F10 f n d" '新しいﾃﾞｰﾀﾍﾞｰｽ' 101 Forecast db-new.png
shots_objects_dialog "F10 d c" 'ﾃﾞｰﾀﾍﾞｰｽのｺﾋﾟｰ' 104 PlanCopy db-copy.png
shots_objects_dialog "F10 a r" 'ｱﾌﾟﾘｹｰｼｮﾝ名の変更' 104 Budget app-rename.png
shots_browser_type localhost 2
shots_browser_pick localhost 104 R
shots_objects_dialog "F10 f m" 'ｵﾌﾞｼﾞｪｸﾄ名の変更' 105 Rollup2 object-rename.png
shots_settle 0.3
shots_keys F10 f e
shots_wait '#32770' '削除の確認' >/dev/null
shots_settle 0.3
shots_shoot delete.png
shots_keys n
shots_wait_gone '#32770' '削除の確認'
