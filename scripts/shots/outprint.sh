# Scene "outprint": the outline editor's print dialog from its File menu (File > Print) on
# Finance Plan's outline (print.png); then the cancel dialog shown while a print runs
# (print-cancel.png), from the outline editor's Wine test, which prints from the console's File
# menu to Wine's file printer, and the first page of that printer's file rendered by
# ghostscript (print-page.png).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 f p
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの印刷' >/dev/null
shots_settle 0.8
shots_shoot print.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝの印刷'

shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_outline_win.exe \
  --gtest_filter='OutlinePrintConsole.FileMenuPrintLandsOnTheFilePrinter' \
  >/dev/null) || shots_fail "the outline printing test failed"
# The cancel dialog is caught only when the print lasts long enough for the test to see it.
if [ -f "$SHOTS_OUT/print-cancel.bmp" ]; then
  convert "$SHOTS_OUT/print-cancel.bmp" "$SHOTS_OUT/print-cancel.png"
  echo "$SHOTS_OUT/print-cancel.png"
fi
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r90 -dFirstPage=1 -dLastPage=1 \
  -sOutputFile="$SHOTS_OUT/print-page.png" "$SHOTS_OUT/print-job.ps" || shots_fail "the printer's file did not render"
echo "$SHOTS_OUT/print-page.png"
rm -f "$SHOTS_OUT/print-cancel.bmp" "$SHOTS_OUT/print-options.bmp" "$SHOTS_OUT/print-job.ps"
