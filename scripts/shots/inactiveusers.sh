# Scene "inactiveusers": Security > Inactive users in the console of the commands' Wine test
# on a seeded server: the inactive users with two selected (inactiveusers.png), and the
# access message a plain user gets from the same command (noaccess.png).
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sec_commands_win.exe \
  --gtest_filter=SecurityCommands.ThePicturesShowTheInactiveUsersAndTheAccessMessage >/dev/null) ||
  shots_fail "the security commands' test failed"
for picture in inactiveusers noaccess; do
  convert "$SHOTS_OUT/$picture.bmp" "$SHOTS_OUT/$picture.png"
  rm -f "$SHOTS_OUT/$picture.bmp"
  echo "$SHOTS_OUT/$picture.png"
done
