# Scene "dataload": the data-load dialog from Database > Data load on a database with text
# data files (dataload.fixture). dataload.png (three data files added through the chooser
# by name, a rules file chosen, the error file's default) and dataload-sql.png (the SQL
# source with its log-in in place of the file list).
shots_passwords
shots_fresh_root
shots_seed_server dataload.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 R
shots_settle 0.3

shots_keys F10 d l
shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 106 >/dev/null
shots_settle 0.3

# Three data files of the database, typed by name into the chooser.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 104)"
shots_wait -f '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 213 >/dev/null
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 211)"
shots_keys End shift+Home
shots_type 'East North West'
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'

# Rules in use, the rules file chosen the same way.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 115)" 6 6
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 116)"
# (The rules chooser names its server side as the copy dialog does.)
shots_click "$(shots_wait -f '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ'
shots_settle 0.5
shots_shoot dataload.png

# The SQL source: its log-in takes the file list's place.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 113)" 6 5
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 120)"
shots_type 'loader'
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 121)"
shots_type 'made-up'
shots_settle 0.5
shots_shoot dataload-sql.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ'
