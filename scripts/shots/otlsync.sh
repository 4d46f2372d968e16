# Scene "otlsync": localhost's Finance:Plan recorded an outline change after branch's
# Finance:Plan, its replicated target, last took changes over. With branch's Finance:Plan
# chosen, Database > Partition > outline synchronisation lists the database's partitions, the
# replicated one out of step and chosen: otlsync.png. Apply (clicked: its letter is also the
# first filter box's) asks whether to accept or reject
# every change: otlapply.png; cancelled.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
# The source's outline changed an hour after the last take-over.
times="$SHOTS_ROOT/server/localhost/app/Finance/Plan/partitions.tim"
[ -f "$times" ] || shots_fail "no partition times at $times"
sed -i 's/^1|1|branch|Finance|Plan|1765843200|/1|1|branch|Finance|Plan|1765846800|/' "$times"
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

shots_keys F10 d p s
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの同期化' 1136 >/dev/null
shots_settle 0.8
shots_shoot otlsync.png
shots_click "$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝの同期化' 1122)" 20 8
shots_wait '#32770' 'ｱｳﾄﾗｲﾝ変更を適用' 1127 >/dev/null
shots_settle 0.5
shots_shoot otlapply.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝ変更を適用'
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝの同期化'
