# Scene "grid": the grid control in a test host (gridhost.exe, built with the Windows tree),
# set up as the console's dialogs set up theirs. grid.png: header row and column, two locked
# rows (tinted), a hidden column, a greyed column, long Japanese texts cut with "...";
# grid-edit.png: a cell being typed into; grid-dropdown.png: the open list of a drop-down
# cell; grid-blocks.png: two columns selected by header clicks, the second with Ctrl.
(cd "$BUILD_DIR/bin" && exec "$QOR_WINE" ./gridhost.exe) &
shots_console_pid=$!
grid=$(shots_wait QorGridHost - 100)

grid_shoot() {
  local x y w h
  read -r x y w h <<< "$(shots_peek QorGridHost -)"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/$1"
  echo "$SHOTS_OUT/$1"
}
# The host lays the grid out in pixels: header column 40, columns 90, 70, 210, 0 (hidden),
# 60, 70; header row 24, rows 22; one pixel of border.
grid_at() { shots_click "$grid" $((1 + $1)) $((1 + $2)); sleep 0.3; }
row_y() { echo $((24 + ($1 - 1) * 22 + 11)); }

sleep 1
grid_shoot grid.png

grid_at 85 "$(row_y 5)"
shots_type "Kato"
sleep 0.4
grid_shoot grid-edit.png
shots_keys Return

grid_at $((470 + 62)) "$(row_y 3)"
sleep 0.5
shots_keys Down
sleep 0.3
grid_shoot grid-dropdown.png
shots_keys Return

grid_at 165 12
xdotool keydown ctrl
grid_at 440 12
xdotool keyup ctrl
sleep 0.4
grid_shoot grid-blocks.png
