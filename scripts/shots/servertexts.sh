# Scene "servertexts": what the embedded server says, from the console's menus on Sales:Cube
# (dbops.fixture). Database > Calculate runs the default calculation to its end; Database >
# Export with a file name that climbs out of the database's folder is refused by the server:
# server-refusal.png (the refusal box). Then Application > View log: server-log-after-calc.png
# (the application log with the calculation's start and end).
shots_passwords
shots_fresh_root
shots_seed_server dbops.fixture
shots_start_console QORAPIN_PROCESS_MS=1500
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 C
shots_settle 0.8

shots_keys F10 d u
shots_wait '#32770' 'ﾃﾞｰﾀﾍﾞｰｽの計算' >/dev/null
shots_settle 0.5
shots_keys Return
shots_wait_gone '#32770' 'ﾃﾞｰﾀﾍﾞｰｽの計算'
# The background status window comes and goes with the calculation.
sleep 1
shots_wait_gone '#32770' 'ｻｰﾊﾞの処理'
shots_settle 1

shots_keys F10 d x
shots_wait '#32770' 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ' >/dev/null
shots_settle 0.5
shots_type '..\..\..\evil.txt'
shots_keys Return
box=$(shots_wait_x 'ｻｰﾊﾞからの')
shots_settle 0.8
shots_shoot server-refusal.png
shots_keys Return
shots_wait_x_gone "$box" 'ｻｰﾊﾞからの'
shots_settle 0.5
# The export dialog stays open after the refusal, for another name: cancelled.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ' 2)"
shots_wait_gone '#32770' 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ'

shots_keys F10 w 2
shots_settle 0.3
shots_keys F10 a v
shots_wait '#32770' 'ﾛｸﾞの表示' 101 >/dev/null
shots_settle 0.3
shots_keys Return
shots_wait_gone '#32770' 'ﾛｸﾞの表示'
shots_wait qorMDILog 'localhost:Sales' 101 >/dev/null
shots_settle 0.8
shots_shoot server-log-after-calc.png
