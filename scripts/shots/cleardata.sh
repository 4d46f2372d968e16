# Scene "cleardata": the data commands of the database menu and the server settings on a
# server with data (cells.fixture). svrsettings.png (Server > Settings), clear-question.png
# (Database > Clear data > Upper blocks), clear-progress.png (the clear running, with
# Cancel; cancelled after the picture), linked-objects.png (Database > Linked objects),
# svrsettings-choose.png (Server > Settings once a second server is connected: which one).
shots_passwords
shots_fresh_root
shots_seed_server cells.fixture
shots_seed_server second.fixture
shots_start_console QORAPIN_PROCESS_MS=30000
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 C
shots_browser_type localhost 1
shots_settle 0.8

# Server settings of the one connection.
shots_keys F10 s s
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
sleep 2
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

# A second connection: the settings first ask which server.
shots_settle 0.3
shots_login_at east admin "$SHOTS_ADMIN_PASSWORD"
shots_browser east >/dev/null
shots_browser_pick east 103 P
shots_settle 0.5
shots_keys F10 s s
shots_wait '#32770' 'ｻｰﾊﾞの選択' >/dev/null
shots_settle 0.5
shots_shoot svrsettings-choose.png
shots_keys Escape
shots_wait_gone '#32770' 'ｻｰﾊﾞの選択'
