# Scene "partitionmanager": the Partition Manager (Database > Partition > Partition Manager)
# on localhost's Finance:Plan, whose partitions with the server "branch" of branch.fixture
# fill both lists; the first row of the right-hand list clicked, so that the panel shows
# that partition: partitionmanager.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_application F
shots_browser_pick localhost 103 P
shots_settle 0.3

shots_keys F10 d p m
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023 >/dev/null
shots_settle 0.8
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024)" 80 30
shots_settle 0.5
shots_shoot partitionmanager.png
shots_keys alt+p c
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ'
