# Scene "dbops": the database operation dialogs of the Database menu on Sales:Cube
# (dbops.fixture): dbcalc.png (Calculate), dbcalc-running.png (the default calculation
# under way in the background status window; cancelled after the picture), dbexport.png
# (Export, a file name typed), dbarchive.png (Archive, a name typed), dbalias.png (active
# alias table), dbdefcalc.png (Default calculation), dbnote.png (Note, a text typed); each
# dialog closed with Escape.
shots_passwords
shots_fresh_root
shots_seed_server dbops.fixture
shots_start_console QORAPIN_PROCESS_MS=30000
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 C
shots_settle 0.8

# A dialog of the Database menu by its letter and caption, shown and settled; closed with Escape.
dialog() {
  local key=$1 caption=$2
  shots_settle 0.3
  shots_keys F10 d "$key"
  shots_wait '#32770' "$caption" >/dev/null
  shots_settle 0.8
}
closed() {
  shots_keys Escape
  shots_wait_gone '#32770' "$1"
}

dialog u 'ﾃﾞｰﾀﾍﾞｰｽの計算'
shots_shoot dbcalc.png
# OK on the default calculation: it runs for 30 s under the background status window.
shots_keys Return
shots_wait_gone '#32770' 'ﾃﾞｰﾀﾍﾞｰｽの計算'
# Making the database active may show the waiting dialog (of the same caption) for a moment,
# with the console's thread in the server call; the background status follows it. It opens
# while the calculation dialog is still up, and the frame activated when that dialog closes
# is put above it on the display without a window manager: raised as one would.
sleep 2
shots_wait '#32770' 'ｻｰﾊﾞの処理' >/dev/null
xdotool windowraise "$(shots_wait_x 'ｻｰﾊﾞの処理')"
shots_settle 1
shots_shoot dbcalc-running.png
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞの処理' 2)"
shots_wait_gone '#32770' 'ｻｰﾊﾞの処理'

dialog x 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ'
shots_type 'cube.txt'
shots_settle 0.3
shots_shoot dbexport.png
closed 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ'

dialog h 'ﾃﾞｰﾀﾍﾞｰｽのｱｰｶｲﾌﾞ'
shots_type 'Cube0612'
shots_settle 0.3
shots_shoot dbarchive.png
closed 'ﾃﾞｰﾀﾍﾞｰｽのｱｰｶｲﾌﾞ'

dialog t '有効な別名ﾃｰﾌﾞﾙ'
shots_shoot dbalias.png
closed '有効な別名ﾃｰﾌﾞﾙ'

dialog f '既定の計算'
shots_shoot dbdefcalc.png
closed '既定の計算'

dialog n 'ﾃﾞｰﾀﾍﾞｰｽのﾒﾓ'
shots_type 'Budget figures of the sales cube'
shots_settle 0.3
shots_shoot dbnote.png
closed 'ﾃﾞｰﾀﾍﾞｰｽのﾒﾓ'
