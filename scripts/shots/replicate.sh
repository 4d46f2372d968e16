# Scene "replicate": the console logged in to localhost and to branch; with localhost's
# Finance:Plan chosen, Database > Partition > replicate to the targets opens the replicate-data
# dialog on its replicated partition to branch:Finance:Plan, chosen, only changed cells to be
# updated: replicate.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
shots_browser branch >/dev/null
shots_settle 0.3
# localhost's browser brought back over branch's, Finance:Plan chosen there.
shots_browser_application F
shots_browser_pick localhost 103 P
shots_settle 0.3

shots_keys F10 d p t
shots_wait '#32770' 'ﾃﾞｰﾀの複製' 1103 >/dev/null
shots_settle 0.8
shots_shoot replicate.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀの複製'
