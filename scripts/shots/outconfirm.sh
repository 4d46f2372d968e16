# Scene "outconfirm": the outline editor's confirmations dialog from its Options menu on
# Finance Plan's outline, every question on as a fresh profile has it. confirm.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 p c
shots_wait '#32770' '確認' >/dev/null
shots_settle 0.8
shots_shoot confirm.png
shots_keys Escape
shots_wait_gone '#32770' '確認'
