# Scene "dbsettings": the database settings sheet (Database > Settings) of Finance:Plan on the
# screenshot server, one picture per page: dbsettings-general.png, dbsettings-storage.png
# (with one disk volume set), dbsettings-transaction.png, dbsettings-currency.png; closed
# with Cancel.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_settle 0.5

caption='ﾃﾞｰﾀﾍﾞｰｽ設定:localhost:Finance:Plan'
shots_keys F10 d s
shots_wait '#32770' "$caption" >/dev/null
shots_settle 0.8
shots_shoot dbsettings-general.png
# The pages are chosen by clicking their tabs (the sheet's tab control, id 12320).
tab() { shots_click "$(shots_wait '#32770' "$caption" 12320)" "$1" 10; shots_settle 0.8; }
tab 83
# A volume typed into the volume field and set (Alt+V the field, Alt+E the Set button).
shots_keys alt+v
shots_type 'C:'
shots_keys alt+e
shots_settle 0.6
shots_shoot dbsettings-storage.png
tab 142
shots_shoot dbsettings-transaction.png
tab 202
shots_shoot dbsettings-currency.png
shots_keys Escape
shots_wait_gone '#32770' "$caption"
