# Scene "partitionboxes": the partition module's boxes through the demo host
# (tqorboxdemo.exe), which no console window reaches yet: a warning with a database path
# (partition-warning.png) and the confirmation asked when source, target or type changed
# during an edit, with Yes, No and Cancel (partition-confirm.png).
(cd "$BUILD_DIR/bin" && exec "$QOR_WINE" ./tqorboxdemo.exe) &
shots_console_pid=$!
shots_box_shoot() {
  local x y w h box
  box=$(shots_peek -s -w 2000 '#32770' "$1")
  read -r x y w h <<< "$box"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/$2"
  echo "$SHOTS_OUT/$2"
}
shots_wait '#32770' '警告!' >/dev/null
sleep 0.5
shots_box_shoot '警告!' partition-warning.png
shots_keys Return
shots_wait_gone '#32770' '警告!'
shots_wait '#32770' '情報!' >/dev/null
sleep 0.5
shots_box_shoot '情報!' partition-confirm.png
shots_keys Escape
shots_wait_gone '#32770' '情報!'
