# Scene "aliastext": the alias-table export dialog from the outline editor's File menu on
# Finance Plan's outline (exportalias.png); then the import dialog (importalias.png), which
# shows only for an alias file whose header names no table, so the outline editor's Wine test
# opens it as the import command does, with a new table's name typed.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 f e
shots_wait '#32770' '別名ﾃｰﾌﾞﾙのｴｸｽﾎﾟｰﾄ' >/dev/null
shots_settle 0.8
shots_shoot exportalias.png
shots_keys Escape
shots_wait_gone '#32770' '別名ﾃｰﾌﾞﾙのｴｸｽﾎﾟｰﾄ'

shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='TextFileWin.ImportDialog*' >/dev/null) || shots_fail "the text-file test failed"
convert "$SHOTS_OUT/importalias.bmp" "$SHOTS_OUT/importalias.png"
rm -f "$SHOTS_OUT/importalias.bmp"
echo "$SHOTS_OUT/importalias.png"
