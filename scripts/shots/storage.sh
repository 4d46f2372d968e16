# Scene "storage": the outline editor from the server browser's Open button on Finance Plan's
# outline, then Settings > Data storage: datastorage.png (the dialog grown by Recommend to
# show the scored configurations, the best one selected).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null

shots_keys F10 s d
dlg=$(shots_wait '#32770' 'ﾃﾞｰﾀ ｽﾄﾚｰｼﾞ')
shots_settle 0.5
shots_keys alt+r
shots_settle 1.5
shots_shoot datastorage.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ｽﾄﾚｰｼﾞ'
