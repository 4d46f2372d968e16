# Scene "dataloadrun": a run started from the data-load dialog (Database > Data load) with
# three data files, the rules file, dimension build and data load (dataloadrun.fixture).
# dataload-build-complete.png: the build's completion lists (North refused a record);
# dataload-load-complete.png: the load's (West refused a record of an unknown quarter).
shots_passwords
shots_fresh_root
shots_seed_server dataloadrun.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 R
shots_settle 0.3

shots_keys F10 d l
shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 106 >/dev/null
shots_settle 0.3

# The three data files, typed by name into the chooser.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 104)"
shots_wait -f '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 213 >/dev/null
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 211)"
shots_keys End shift+Home
shots_type 'East North West'
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'

# Rules in use, the rules file chosen the same way; dimension build on.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 115)" 6 6
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 116)"
shots_click "$(shots_wait -f '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｺﾋﾟｰ先のｻｰﾊﾞ'
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 111)" 6 5
shots_settle 0.3
shots_keys Return

# The build's lists come first, then the load's; each closes with its button.
shots_wait -f '#32770' '次元構築の結果' 101 >/dev/null
shots_settle 0.5
shots_shoot dataload-build-complete.png
shots_keys Escape
shots_wait -f '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果' 101 >/dev/null
shots_settle 0.5
shots_shoot dataload-load-complete.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果'
