# Scene "progress": Run of a calc script from the server browser. The database selection
# dialog is answered with OK; the console then shows the waiting dialog while it makes the
# database active (slowed down to be seen) and the background status dialog while the
# server calculates. waiting.png and background.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console QORAPIN_DELAY=QorSetActive:8000 QORAPIN_PROCESS_MS=20000
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_browser_type localhost 2
shots_browser_pick localhost 104 R
shots_browser_button localhost 102
shots_wait_x 'ﾃﾞｰﾀﾍﾞｰｽの選択' >/dev/null
shots_wait -f '#32770' 'ﾃﾞｰﾀﾍﾞｰｽの選択' 107 >/dev/null
shots_settle 0.2
shots_keys Return
# The console's thread waits in the server call while the waiting dialog is up, so no
# window of it answers: the picture is taken a moment after the dialog has appeared.
waiting=$(shots_wait_x 'ｻｰﾊﾞの処理')
sleep 0.5
shots_shoot waiting.png
shots_wait_x_gone "$waiting" 'ｻｰﾊﾞの処理'
shots_wait_x_new 'ｻｰﾊﾞの処理' "$waiting" >/dev/null
shots_settle 1
shots_shoot background.png
