# Scene "octogrid": the partition grid control in a test dialog (octogridhost.exe, built with
# the Windows tree), set up as the partition dialogs set up theirs: one header row and
# column, row selection, double buffering, scrolled down five rows; the partition scenes
# show it inside the console's dialogs. octogrid.png: three rows selected by a click, a
# Shift-click and a Ctrl-click, raised headers.
(cd "$BUILD_DIR/bin" && exec "$QOR_WINE" ./octogridhost.exe) &
shots_console_pid=$!
shots_wait - "OCTOGRID host" >/dev/null
grid=$(shots_wait - "OCTOGRID host" 1001)

# Rows are 20 pixels under a 20-pixel header row; the first row shown is row 6; the control
# has a two-pixel sunken edge.
row_y() { echo $((2 + 20 + ($1 - 6) * 20 + 10)); }
sleep 1
shots_click "$grid" 160 "$(row_y 7)"
sleep 0.3
xdotool keydown shift
shots_click "$grid" 260 "$(row_y 9)"
xdotool keyup shift
sleep 0.3
xdotool keydown ctrl
shots_click "$grid" 160 "$(row_y 12)"
xdotool keyup ctrl
sleep 0.5
read -r x y w h <<< "$(shots_peek - "OCTOGRID host")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/octogrid.png"
echo "$SHOTS_OUT/octogrid.png"

# octogrid-cells.png: the notifying grid with cells (octogridhost.exe cells): Japanese
# partition names wrapped in their cells, right-aligned times, centred states and the kind
# and check-box pictures; the second row selected by a click.
shots_stop_console
(cd "$BUILD_DIR/bin" && exec "$QOR_WINE" ./octogridhost.exe cells) &
shots_console_pid=$!
shots_wait - "OCTOGRID cells" >/dev/null
grid=$(shots_wait - "OCTOGRID cells" 1001)
sleep 1
shots_click "$grid" 120 $((2 + 20 + 52 + 10))
sleep 0.5
read -r x y w h <<< "$(shots_peek - "OCTOGRID cells")"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/octogrid-cells.png"
echo "$SHOTS_OUT/octogrid-cells.png"
