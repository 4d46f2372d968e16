# Scene "memberselect": the member-selection dialog of partition areas (QORMSLN.DLL) on the
# seeded database Finance Plan, opened by its driver (mslshow.exe, built with the Windows
# tree) as the partition wizard will open it. memberselect.png: the dimensions box on Market,
# the member tree opened down to Japan's cities in Japanese, the relation box, and the list
# holding Qtr1's children and the first city with its descendants.
shots_passwords
shots_fresh_root
shots_seed_server
(cd "$BUILD_DIR/bin" && exec env VAREZIVAD="$SHOTS_WINDOWS_ROOT" TEMP="$SHOTS_WINDOWS_TEMP" TMP="$SHOTS_WINDOWS_TEMP" \
   "$QOR_WINE" ./mslshow.exe localhost admin "$SHOTS_ADMIN_PASSWORD" Finance Plan) &
shots_console_pid=$!
shots_wait '#32770' - >/dev/null
sleep 1.5
read -r x y w h <<< "$(shots_peek '#32770' -)"
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$SHOTS_OUT/memberselect.png"
echo "$SHOTS_OUT/memberselect.png"
