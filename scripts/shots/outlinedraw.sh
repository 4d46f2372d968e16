# Scene "outlinedraw": the outline editor on Finance Plan's outline with every view option on,
# as a fresh profile has them, Market's descendants shown by Outline > Show descendants (its
# Japanese cities have double-byte names). outline-select.png: three members selected by a
# click and two control-clicks; outline-rename.png: a right-click opens the rename box on a
# member with a double-byte name, selected to be typed over. Naming in place needs a single
# current member, so the two states are two pictures.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
draw=$(shots_open_outline P P)
read -r dx dy dw dh <<< "$draw"
row() { echo $((dy + $1 * 16 + 8)); }
xdotool mousemove $((dx + 90)) "$(row 4)" click 1
shots_settle 0.3
shots_keys alt+o d
shots_settle 0.8
# Rows: Measures 2, Market 4, Tokyo 20, Yokohama 21, Osaka 22.
xdotool mousemove $((dx + 90)) "$(row 2)" click 1
shots_settle 0.3
xdotool keydown ctrl mousemove $((dx + 110)) "$(row 20)" click 1 mousemove $((dx + 110)) "$(row 22)" click 1 keyup ctrl
shots_settle 0.8
shots_shoot outline-select.png

xdotool mousemove $((dx + 110)) "$(row 21)" click 3
shots_settle 0.8
shots_shoot outline-rename.png
shots_keys Escape
shots_settle 0.5
