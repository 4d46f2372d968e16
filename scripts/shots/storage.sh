# Scene "storage": the outline editor from the server browser's Open button on Finance Plan's
# outline, then Settings > Data storage: datastorage.png (the dialog grown by Recommend to
# show the scored configurations, the best one selected).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_browser_type localhost 1
shots_browser_pick localhost 104 P
shots_browser_button localhost 101
shots_wait qORMDIOutline - 102 >/dev/null
shots_settle 1

shots_keys F10 s d
dlg=$(shots_wait '#32770' 'ﾃﾞｰﾀ ｽﾄﾚｰｼﾞ')
shots_settle 0.5
shots_keys alt+r
shots_settle 1.5
shots_shoot datastorage.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ｽﾄﾚｰｼﾞ'
