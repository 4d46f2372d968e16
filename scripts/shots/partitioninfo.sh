# Scene "partitioninfo": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. With no row selected, Lock (Partition > Lock) locks the
# current database's partition file; then the replicated partition from
# localhost:Finance:Plan is selected and its information opened (Partition > Information):
# the target's file locked by admin, the source's free: partitioninfo.png.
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
# branch's browser opens over localhost's: the manager on branch:Finance:Plan, whose left-hand
# list holds the replicated partition from localhost:Finance:Plan.
shots_browser_pick branch 103 P
shots_settle 0.3

shots_keys F10 d p m
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024 >/dev/null
shots_settle 0.8
shots_keys alt+p l
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p i
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ情報' 1087 >/dev/null
shots_settle 0.5
shots_shoot partitioninfo.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ情報'
