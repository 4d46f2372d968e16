# Scene "attrpages": the member sheet's association, combination-alias and UDA pages, drawn by
# the outline editor's Wine test (`test_outline_win`) in a plain property sheet until the
# member sheet opens them from the editor's menu: the attribute dimensions of dimension
# Product, then member Cola's attribute members (the tree open at Ounces and Pkg), its
# combination aliases (a long double-byte alias cut before its combination) and its UDAs;
# last the attribute page of the dense dimension Year, its message in place of the lists.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter=AttrPages.EveryPageNamesTheSheetsMember >/dev/null) ||
  shots_fail "the member sheet's page test failed"
for picture in attrpage-dimension attrpage-member attrpage-combination attrpage-uda attrpage-dense; do
  convert "$SHOTS_OUT/$picture.bmp" "$SHOTS_OUT/$picture.png"
  rm -f "$SHOTS_OUT/$picture.bmp"
  echo "$SHOTS_OUT/$picture.png"
done
