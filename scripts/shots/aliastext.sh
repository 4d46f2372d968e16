# Scene "aliastext": the alias-table export and import dialogs. The outline editor's File menu
# is not reachable from the console yet (no outline opens in an editor window), so the outline
# editor's Wine test drives them as its menu commands do: the export dialog listing three
# tables with a double-byte one chosen, then the import dialog with a new table's name typed.
# exportalias.png, importalias.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='TextFileWin.ExportDialog*:TextFileWin.ImportDialog*' >/dev/null) ||
  shots_fail "the text-file test failed"
for shot in exportalias importalias; do
  convert "$SHOTS_OUT/$shot.bmp" "$SHOTS_OUT/$shot.png"
  rm -f "$SHOTS_OUT/$shot.bmp"
  echo "$SHOTS_OUT/$shot.png"
done
