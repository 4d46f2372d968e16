# Scene "outconfirm": the outline editor's confirmations dialog (Options > Confirm), every
# question on as a fresh profile has it. The console's menu command runs the same dialog
# procedure; the outline editor's Wine test drives it here on the resource library's
# template. confirm.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='OutlinePrefs.ConfirmDialog*' >/dev/null) ||
  shots_fail "the preferences test failed"
convert "$SHOTS_OUT/confirm.bmp" "$SHOTS_OUT/confirm.png"
rm -f "$SHOTS_OUT/confirm.bmp"
echo "$SHOTS_OUT/confirm.png"
