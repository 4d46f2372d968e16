# Scene "storage": the outline editor from the server browser's Open button on Finance Plan's
# outline, then Settings > Data storage: datastorage.png (the dialog grown by Recommend to
# show the scored configurations, the best one selected); then Outline > Dynamic time series
# with Q-T-D chosen: dtsinfo.png (enabled at the quarters' generation, its first member shown).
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

shots_keys F10 o t
shots_wait '#32770' '動的時系列ﾒﾝﾊﾞ情報' >/dev/null
shots_settle 0.5
shots_keys q
shots_settle 0.8
shots_shoot dtsinfo.png
shots_keys Escape
shots_wait_gone '#32770' '動的時系列ﾒﾝﾊﾞ情報'
