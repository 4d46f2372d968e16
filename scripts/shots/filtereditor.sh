# Scene "filtereditor": the security filter editor, which the console opens from
# Security > Filters, New or Edit; its Wine test draws it through the test harness on a
# seeded server with the database outline loaded: the Year dimension unfolded in the outline
# browser, three rows (one with a double-byte member) and the member functions' list open.
# filtereditor.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sec_filter_win.exe \
  --gtest_filter=FilterEditor.ThePictureShowsTheBrowserAndTheFunctionList >/dev/null) ||
  shots_fail "the filter editor's test failed"
convert "$SHOTS_OUT/filtereditor.bmp" "$SHOTS_OUT/filtereditor.png"
rm -f "$SHOTS_OUT/filtereditor.bmp"
echo "$SHOTS_OUT/filtereditor.png"
