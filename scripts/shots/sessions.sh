# Scene "sessions": Security > Sessions on a server with log-ins from other machines
# (sessions.fixture), one running a calculation and one a restore; the kill action chosen
# (sessions.png).
shots_passwords
shots_fresh_root
shots_seed_server sessions.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# The focus in the database list, not the application box, which keeps F10 to itself.
shots_browser_application S
shots_browser_pick localhost 103 R
shots_settle 0.8

shots_keys F10 e s
shots_wait '#32770' '接続' 1219 >/dev/null
shots_settle 1
shots_shoot sessions.png
shots_keys Escape
shots_wait_gone '#32770' '接続'
