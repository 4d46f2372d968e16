# Scene "locks": the data locks of a database, which no console menu opens yet, so the
# dialogs' Wine test opens it through the test harness on a seeded server: the holders of
# Sample Cube (locks.png).
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sessions_win.exe \
  --gtest_filter=Sessions.ThePictureShowsTheLocksOfADatabase >/dev/null) ||
  shots_fail "the locks dialog's test failed"
convert "$SHOTS_OUT/locks.bmp" "$SHOTS_OUT/locks.png"
rm -f "$SHOTS_OUT/locks.bmp"
echo "$SHOTS_OUT/locks.png"
