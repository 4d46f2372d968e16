# Scene "filters": the filters of a database and the dialogs they start, opened by their Wine
# test through the test harness on a seeded server (the scene "security" opens the first from
# the menu):
# the filters of Retail Brews, a copy to another database, a rename, the users and groups
# of a filter, and the calc scripts of a user. filters.png, copyfilter.png, renamefilter.png,
# filterusers.png, calcaccess.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sec_filters_win.exe \
  --gtest_filter=FiltersDialogs.ThePicturesShowTheFiveDialogs >/dev/null) ||
  shots_fail "the filters dialogs' test failed"
for picture in filters copyfilter renamefilter filterusers calcaccess; do
  convert "$SHOTS_OUT/$picture.bmp" "$SHOTS_OUT/$picture.png"
  rm -f "$SHOTS_OUT/$picture.bmp"
  echo "$SHOTS_OUT/$picture.png"
done
