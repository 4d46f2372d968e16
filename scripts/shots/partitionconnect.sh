# Scene "partitionconnect": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. New (Partition > New) opens the wizard on its connection
# page, the current database on both sides: partitionconnect.png. Settings opens the
# replication properties (partitionreplprops.png); Linked, then Settings, the link
# properties (partitionlinkprops.png); Next shows the connection information page
# (partitionconninfo.png). The new partition is discarded.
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

shots_keys F10 d p m
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024 >/dev/null
shots_settle 0.8
shots_keys alt+p n
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151 >/dev/null
shots_settle 0.5
shots_shoot partitionconnect.png

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151)"
shots_wait '#32770' '複製ﾌﾟﾛﾊﾟﾃｨ' 1041 >/dev/null
shots_settle 0.5
shots_shoot partitionreplprops.png
shots_keys Escape
shots_wait_gone '#32770' '複製ﾌﾟﾛﾊﾟﾃｨ'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1016)"
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151)"
shots_wait '#32770' 'ﾘﾝｸ ﾌﾟﾛﾊﾟﾃｨ' 1043 >/dev/null
shots_settle 0.3
shots_type planner
shots_settle 0.3
shots_shoot partitionlinkprops.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾘﾝｸ ﾌﾟﾛﾊﾟﾃｨ'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1019 >/dev/null
shots_settle 0.5
shots_shoot partitionconninfo.png

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる' 1064 >/dev/null
shots_settle 0.3
shots_keys alt+d Return
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる'
shots_settle 0.3
