# Scene "memberlist": the member-list control in the combination-alias dialog's template,
# which no console menu opens yet, so the outline editor's Wine test shows it: the year
# dimension expanded down to its months, double-byte names, three rows of the multiple
# selection chosen and their combination text below. memberlist.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter=MemberListOwner.TheAliasDialogTemplateShowsAnExpandedDimension >/dev/null) ||
  shots_fail "the member-list test failed"
convert "$SHOTS_OUT/memberlist.bmp" "$SHOTS_OUT/memberlist.png"
rm -f "$SHOTS_OUT/memberlist.bmp"
echo "$SHOTS_OUT/memberlist.png"
