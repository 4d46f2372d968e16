# Scene "partitionrepair": the Partition Manager on localhost's Finance:Plan while the console
# has no connection to the server "branch"; Edit on the replicated partition to
# branch:Finance:Plan cannot reach that half and names it: danglingref.png. Advanced opens
# the repair of the usable half, with the correction chosen: partitionrepair.png.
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
manager=$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024)
shots_settle 0.8
shots_click "$manager" 80 30
shots_settle 0.5
shots_keys alt+p e
shots_wait '#32770' 'ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾘﾓｰﾄ参照' 32797 >/dev/null
shots_settle 0.5
shots_shoot danglingref.png
shots_keys alt+a
shots_wait '#32770' 'ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾊﾟｰﾃｨｼｮﾝ参照の修正' 1003 >/dev/null
shots_keys alt+o
shots_settle 0.5
shots_shoot partitionrepair.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾀﾞﾝｸﾞﾘﾝｸﾞ ﾊﾟｰﾃｨｼｮﾝ参照の修正'
shots_keys alt+p c
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ'
