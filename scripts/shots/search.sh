# Scene "search": the outline editor's Edit menu and its Find and Replace dialogs, from the
# menus on Finance Plan's outline. editmenu.png (the Edit menu with a dimension selected: the
# member commands enabled), find.png (Edit > Find with a search text, the console's frame
# disabled under it), replace.png (Edit > Replace with a search and a replacement text).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
draw=$(shots_open_outline P P)
shots_click "$draw" 40 $((16 + 8))
shots_settle 0.3
shots_keys F10 e
shots_settle 0.8
shots_shoot editmenu.png
shots_keys Escape Escape
shots_settle 0.3

shots_keys F10 e f
shots_wait '#32770' '検索' >/dev/null
shots_settle 0.5
shots_type Sales
shots_settle 0.8
shots_shoot find.png
shots_keys Escape
shots_wait_gone '#32770' '検索'

shots_keys F10 e r
shots_wait '#32770' '置換' >/dev/null
shots_settle 0.5
shots_type Sales
shots_keys Tab
shots_type Revenue
shots_settle 0.8
shots_shoot replace.png
shots_keys Escape
shots_wait_gone '#32770' '置換'
