# Scene "aliastables": Outline > Alias > Copy table from the outline editor's menu on Finance
# Plan's outline, the target name of a new table typed (copyalias.png); then the combination-
# alias dialog, which no console menu opens yet, so the outline editor's Wine test shows it:
# Feb and East picked in two dimensions, Jan added, the combination text below (aliasedit.png).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 o a c
shots_wait '#32770' '別名ﾃｰﾌﾞﾙのｺﾋﾟｰ' >/dev/null
shots_settle 0.5
shots_keys Tab
shots_type Spanish
shots_settle 0.5
shots_shoot copyalias.png
shots_keys Escape
shots_wait_gone '#32770' '別名ﾃｰﾌﾞﾙのｺﾋﾟｰ'

shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter=AliasWin.CombinationAliasAcrossDimensionsWithItsChecks >/dev/null) ||
  shots_fail "the combination-alias test failed"
convert "$SHOTS_OUT/aliasedit.bmp" "$SHOTS_OUT/aliasedit.png"
rm -f "$SHOTS_OUT/aliasedit.bmp"
echo "$SHOTS_OUT/aliasedit.png"
