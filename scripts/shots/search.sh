# Scene "search": the outline editor's Find and Replace dialogs on the resource library's
# templates over a loaded outline. No console menu opens them until the editor's commands
# do, so the outline editor's Wine test shows them: the find text a double-byte character,
# aliases searched in one table. find.png, replace.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter=OutlineSearchDialogs.PicturesOfBothDialogs >/dev/null) ||
  shots_fail "the search dialogs' test failed"
for picture in find replace; do
  convert "$SHOTS_OUT/$picture.bmp" "$SHOTS_OUT/$picture.png"
  rm -f "$SHOTS_OUT/$picture.bmp"
  echo "$SHOTS_OUT/$picture.png"
done
