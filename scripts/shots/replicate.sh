# Scene "replicate": the console logged in to localhost and to branch; with branch's
# Finance:Plan chosen, Database > Partition > replicate from the sources opens the
# replicate-data dialog on its replicated partition from localhost:Finance:Plan, chosen, only
# changed cells to be updated: replicate.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# Finance:Plan chosen first: the focus is then in the database list, where F10 reaches the menu.
shots_browser_application F
shots_browser_pick localhost 103 P
shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
shots_browser branch >/dev/null
shots_settle 0.3
shots_browser_pick branch 103 P
shots_settle 0.3

shots_keys F10 d p f
shots_wait '#32770' 'ﾃﾞｰﾀの複製' 1103 >/dev/null
shots_settle 0.8
shots_shoot replicate.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀの複製'
