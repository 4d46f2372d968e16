# Scene "attrsheet": the attribute naming sheet from the outline editor's menu (Settings >
# Attribute member names) on Finance Plan's outline, its four pages (attrname-*.png) stepped
# through with the arrow keys on the tabs; then a property sheet whose second tab is disabled
# (tabdisabled.png), which no outline shows, so the outline editor's Wine test draws it.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 s m
shots_wait '#32770' '属性ﾒﾝﾊﾞ名' >/dev/null
# The first tab takes the focus; the arrow keys then step through the pages.
shots_click "$(shots_wait '#32770' '属性ﾒﾝﾊﾞ名' 12320)" 30 8
shots_settle 0.8
for page in format calc boolean ranges; do
  shots_shoot "attrname-$page.png"
  shots_keys Right
  shots_settle 0.5
done
shots_keys Escape
shots_wait_gone '#32770' '属性ﾒﾝﾊﾞ名'

shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='TabSheet.OwnerDrawingSwitchedOnAfterCreationDrawsEveryTabGreyWhenDisabled' \
  >/dev/null) || shots_fail "the tab control test failed"
convert "$SHOTS_OUT/tabdisabled.bmp" "$SHOTS_OUT/tabdisabled.png"
rm -f "$SHOTS_OUT/tabdisabled.bmp"
echo "$SHOTS_OUT/tabdisabled.png"
