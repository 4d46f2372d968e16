# Scene "report": the report-script editor from the console's menus on the seeded server.
# report-editor.png (report script Summary of Finance Plan opened from the browser),
# report-replace.png (the Replace dialog after a find: Replace enabled), report-options.png
# (the output options), report-saveas.png (File > Save As: the object dialog saving to the
# server), report-print.png (File > Print: the printer and the page-number option),
# report-printing.png (the abort dialog while the script prints), report-printed.png (the
# printer's file of that print, its first page rendered by ghostscript), report-messages.png (the server messages a run collected: the
# commands the embedded report writer ignored) and report-viewer.png (the run's output).
shots_passwords
shots_fresh_root
shots_seed_server
# A printer whose jobs go to a named pipe: the print waits at its end, the abort dialog up,
# until the scene reads the pipe. It is removed when the scene ends.
mkfifo "$SHOTS_ROOT/printed.ps"
"$QOR_WINE" "$BUILD_DIR/bin/qorprinter.exe" \
  "$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_ROOT/printed.ps" 2>/dev/null)" ||
  shots_fail "no file printer"
trap 'shots_stop_console; "$QOR_WINE" "$BUILD_DIR/bin/qorprinter.exe" /remove || true' EXIT
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_browser_type localhost 3
shots_browser_pick localhost 104 S
shots_browser_button localhost 101
shots_wait qorMDIReport 'Summary' 101 >/dev/null
shots_settle 0.5
shots_shoot report-editor.png

shots_keys F10 e r
shots_wait '#32770' '置換' 1152 >/dev/null
shots_settle 0.3
shots_type "ROW"
shots_click "$(shots_wait '#32770' '置換' 1)"
shots_settle 0.5
shots_shoot report-replace.png
shots_keys Escape
shots_wait_gone '#32770' '置換'

shots_keys F10 r o
shots_wait '#32770' 'ﾚﾎﾟｰﾄ出力ｵﾌﾟｼｮﾝ' 101 >/dev/null
shots_settle 0.5
shots_shoot report-options.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾚﾎﾟｰﾄ出力ｵﾌﾟｼｮﾝ'

shots_keys F10 f a
shots_wait '#32770' - 212 >/dev/null
shots_settle 0.5
shots_shoot report-saveas.png
shots_keys Escape
shots_wait_gone '#32770' - 212

# Blank lines after the script make a print of several pages; the abort dialog shows while
# the pages go out and stays while the printer's pipe is not read.
shots_keys ctrl+End
xdotool key --delay 5 --repeat 150 Return
shots_keys ctrl+Home
shots_settle 0.5
shots_keys F10 f p
shots_wait '#32770' 'ﾚﾎﾟｰﾄ ｽｸﾘﾌﾟﾄの印刷' 103 >/dev/null
shots_settle 0.5
shots_shoot report-print.png
shots_keys Return
shots_wait_gone '#32770' 'ﾚﾎﾟｰﾄ ｽｸﾘﾌﾟﾄの印刷'
shots_wait '#32770' '印刷' 2 >/dev/null
sleep 1
shots_shoot report-printing.png
cat "$SHOTS_ROOT/printed.ps" > "$SHOTS_ROOT/printed-job.ps"
gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r90 -dFirstPage=1 -dLastPage=1 \
  -sOutputFile="$SHOTS_OUT/report-printed.png" "$SHOTS_ROOT/printed-job.ps" || shots_fail "the printer's file did not render"
echo "$SHOTS_OUT/report-printed.png"
shots_wait_gone '#32770' '印刷'
# The console takes the keys again once the editor is clicked.
shots_click "$(shots_wait qorMDIReport 'Summary' 101)" 300 300
shots_settle 0.3

shots_keys F10 r r
shots_wait '#32770' 'ﾚﾎﾟｰﾄ ﾒｯｾｰｼﾞ' 101 >/dev/null
shots_settle 0.5
shots_shoot report-messages.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾚﾎﾟｰﾄ ﾒｯｾｰｼﾞ'
shots_wait qorMDILog 'Summary' 101 >/dev/null
shots_settle 0.5
shots_shoot report-viewer.png
