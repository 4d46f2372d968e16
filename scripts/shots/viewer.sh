# Scene "viewer": the log commands from the console's menus on the seeded server.
# log-date.png (the log date dialog with the date enabled), log-server.png (the server log
# with its Japanese lines), log-application.png (the log of application Finance) and
# window-menu.png (the Window menu listing both viewers by their Japanese titles).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 F
shots_settle 0.3

shots_keys F10 s l
shots_click "$(shots_wait '#32770' 'ﾛｸﾞの表示' 102)" 6 6
shots_settle 0.5
shots_shoot log-date.png

shots_click "$(shots_wait '#32770' 'ﾛｸﾞの表示' 101)" 6 6
shots_keys Return
shots_wait_gone '#32770' 'ﾛｸﾞの表示'
shots_wait qorMDILog 'ﾛｸﾞ ﾋﾞｭｰｱ' 101 >/dev/null
shots_settle 0.5
shots_shoot log-server.png

# Back to the browser through the Window menu's list of windows (1 is the client side).
shots_keys F10 w 2
shots_settle 0.3
shots_keys F10 a v
shots_wait '#32770' 'ﾛｸﾞの表示' 101 >/dev/null
shots_settle 0.3
shots_keys Return
shots_wait_gone '#32770' 'ﾛｸﾞの表示'
shots_wait qorMDILog 'localhost:Finance' 101 >/dev/null
shots_settle 0.5
shots_shoot log-application.png

# The Window menu lists both viewers by their Japanese titles (window-menu.png).
shots_keys F10 w
shots_settle 0.5
shots_shoot window-menu.png
shots_keys Escape Escape
shots_settle 0.3
