# Scene "cleardata": the data commands of the database menu and the server settings on a
# second server with data (cells.fixture, server "cubes"). chooser.png (Server > Settings
# with two connections: the chooser), svrsettings.png (the settings of the chosen server),
# clear-question.png (Database > Clear data > Upper blocks), clear-progress.png (the clear
# running, with Cancel; cancelled after the picture), linked-objects.png (Database > Linked
# objects).
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server cells.fixture
shots_start_console QORAPIN_PROCESS_MS=30000
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# The second connection, to "cubes".
shots_keys alt+s c
shots_wait_x 'ログイン' >/dev/null
shots_wait '#32770' 'ログイン' 101 >/dev/null
shots_settle 0.3
shots_keys shift+Tab
shots_type cubes
shots_keys Tab
shots_type admin
shots_keys Tab
shots_type "$SHOTS_ADMIN_PASSWORD"
shots_keys Return
shots_wait_gone '#32770' 'ログイン'
shots_browser cubes >/dev/null
shots_settle 0.8

# Server settings: the chooser lists both connections; the first is taken.
shots_keys F10 s s
shots_wait '#32770' 'ｻｰﾊﾞの選択' 101 >/dev/null
shots_settle 0.3
shots_shoot chooser.png
shots_keys Down Return
shots_wait '#32770' 'ｻｰﾊﾞの設定' 102 >/dev/null
shots_settle 0.5
shots_shoot svrsettings.png
shots_keys Escape
shots_wait_gone '#32770' 'ｻｰﾊﾞの設定'

# Clear the upper blocks of Sales:Cube: the question, then the clear under way.
shots_settle 0.3
shots_keys F10 d e u
shots_wait '#32770' 'ﾃﾞｰﾀのｸﾘｱ' >/dev/null
shots_settle 0.3
shots_shoot clear-question.png
shots_keys y
shots_wait -f '#32770' 'ｻｰﾊﾞの処理' 2 >/dev/null
sleep 1
shots_shoot clear-progress.png
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞの処理' 2)"
shots_wait_gone '#32770' 'ｻｰﾊﾞの処理'

# The linked objects of the database.
shots_settle 0.3
shots_keys F10 d k
shots_wait '#32770' 'ﾘﾝｸ ｵﾌﾞｼﾞｪｸﾄ' 102 >/dev/null
shots_settle 0.5
shots_shoot linked-objects.png
shots_keys Return
shots_wait_gone '#32770' 'ﾘﾝｸ ｵﾌﾞｼﾞｪｸﾄ'
