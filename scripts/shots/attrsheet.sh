# Scene "attrsheet": the attribute naming sheet over a loaded outline, which the outline
# editor's menu does not route yet, so the outline editor's Wine test opens it through its
# entry point: its four pages (attrname-*.png), then a property sheet whose second tab is
# disabled (tabdisabled.png).
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='NamingSheet.TheSampleFollowsEveryRadioAndNoneDisablesSeparatorAndPosition:TabSheet.OwnerDrawingSwitchedOnAfterCreationDrawsEveryTabGreyWhenDisabled' \
  >/dev/null) || shots_fail "the naming sheet test failed"
for name in attrname-format attrname-calc attrname-boolean attrname-ranges tabdisabled; do
  convert "$SHOTS_OUT/$name.bmp" "$SHOTS_OUT/$name.png"
  rm -f "$SHOTS_OUT/$name.bmp"
  echo "$SHOTS_OUT/$name.png"
done
