# Scene "tabstrip": the tab strip on the demo host's dialog (tswdemo.exe), which no console
# dialog carries yet: one to four rows, flat and three-dimensional, a disabled tab,
# Japanese labels with mnemonics and the focus frame. tabstrip.png as it opens;
# tabstrip-keys.png after Ctrl+Tab in the focused strip, Alt+A (the one-row strip's
# "Advanced" is disabled, so the focused strip's back-row tab comes to the front), a click
# on the four-row strip's top row and Down there, and a click on the one-row strip's last
# tab.
(cd "$BUILD_DIR/bin" && exec "$QOR_WINE" ./tswdemo.exe) &
shots_console_pid=$!
demo=$(shots_wait '#32770' 'Tab strip demo')
shots_demo_shoot() {
  local x y w h
  demo=$(shots_peek '#32770' 'Tab strip demo')
  read -r x y w h <<< "$demo"
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/$1"
  echo "$SHOTS_OUT/$1"
}
shots_peek -s -w 2000 '#32770' 'Tab strip demo' >/dev/null
sleep 0.5
shots_demo_shoot tabstrip.png
# A click on the dialog's free corner gives the display's keyboard to the dialog; the
# focus inside it stays on the strip.
shots_click "$demo" 12 $(( $(cut -d' ' -f4 <<< "$demo") - 12 ))
# The strip acts on Tab's release while Ctrl is still down, so the keys go one by one
# (xdotool's "ctrl+Tab" lets go of Ctrl first).
xdotool keydown ctrl key Tab keyup ctrl
xdotool keydown alt key a keyup alt
strip4=$(shots_wait '#32770' 'Tab strip demo' 104)
read -r _ _ w4 _ <<< "$strip4"
shots_click "$strip4" $((w4 * 3 / 4)) 8
shots_keys Down
strip1=$(shots_wait '#32770' 'Tab strip demo' 101)
read -r _ _ w1 _ <<< "$strip1"
shots_click "$strip1" $((w1 * 7 / 8)) 8
shots_peek -s -w 2000 '#32770' 'Tab strip demo' >/dev/null
sleep 0.5
shots_demo_shoot tabstrip-keys.png
