# Scene "transfer": Open and Copy from the console's menus on the seeded server.
# open-server.png (the object dialog on the server side, its type preset from the browser's
# calc scripts), open-client.png (the client side), open-nolock.png (the question before an
# object opens without lock), copy.png (the copy dialog for the browser's calc script) and
# copy-second-server.png (the same dialog after its log-in button connected the server
# "branch" of branch.fixture: the copy goes there).
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_browser_type localhost 2
shots_settle 0.3

shots_keys F10 f o
shots_wait '#32770' '開く' 212 >/dev/null
shots_settle 0.5
shots_shoot open-server.png

shots_click "$(shots_wait '#32770' '開く' 202)"
shots_settle 0.5
shots_shoot open-client.png

shots_click "$(shots_wait '#32770' '開く' 201)"
shots_settle 0.5
shots_click "$(shots_wait '#32770' '開く' 209)"
shots_click "$(shots_wait '#32770' '開く' 212)" 20 8
shots_settle 0.3
shots_keys Return
shots_wait '#32770' 'ﾛｯｸせずに開く' >/dev/null
shots_settle 0.3
shots_shoot open-nolock.png
shots_keys n
shots_wait_gone '#32770' 'ﾛｯｸせずに開く'

shots_click "$(shots_wait qorMDIFolder localhost 104)" 20 8
shots_settle 0.3
shots_keys F10 f y
shots_wait '#32770' 'ｻｰﾊﾞ' 211 >/dev/null
shots_settle 0.5
shots_shoot copy.png
shots_keys Escape
shots_wait_gone '#32770' 'ｻｰﾊﾞ'

# Copy onto a second server: the dialog's log-in button connects "branch", whose calc
# scripts of the same application and database are listed as the targets.
shots_keys F10 f y
shots_wait '#32770' 'ｻｰﾊﾞ' 205 >/dev/null
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞ' 205)"
shots_wait_x 'ログイン' >/dev/null
shots_wait '#32770' 'ログイン' 101 >/dev/null
shots_settle 0.3
shots_keys shift+Tab
shots_type branch
shots_keys Tab
shots_type admin
shots_keys Tab
shots_type "$SHOTS_ADMIN_PASSWORD"
shots_keys Return
shots_wait_gone '#32770' 'ログイン'
shots_browser branch >/dev/null
shots_settle 0.8
shots_shoot copy-second-server.png
shots_keys Escape
shots_wait_gone '#32770' 'ｻｰﾊﾞ'
