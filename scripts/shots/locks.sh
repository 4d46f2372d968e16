# Scene "locks": the data locks of a database, which the supervisor opens from
# Security > Locks with the database chosen in the server browser (the scene "security"
# walks that road); the dialogs' Wine test draws it through the test harness on a seeded
# server: the holders of Retail Cube (locks.png).
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sessions_win.exe \
  --gtest_filter=Sessions.ThePictureShowsTheLocksOfADatabase >/dev/null) ||
  shots_fail "the locks dialog's test failed"
convert "$SHOTS_OUT/locks.bmp" "$SHOTS_OUT/locks.png"
rm -f "$SHOTS_OUT/locks.bmp"
echo "$SHOTS_OUT/locks.png"
