# Scene "calcfind": the calc script editor's Find and Replace dialogs, its paste-function
# dialog and its member pane, from the editor's own menus over the browser's calc script
# Rollup of Finance Plan; then the paste-function dialog on the server's own functions, which
# only a formula editor of a server outline offers, from the calc editor's Wine test.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser_open P 2 R
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5

shots_keys alt+e f
shots_wait '#32770' - 1152 >/dev/null
shots_settle 0.4
shots_type 'Year'
shots_settle 0.4
shots_shoot calc-find.png
shots_keys Escape
shots_settle 0.4

shots_keys alt+e r
shots_wait '#32770' - 1153 >/dev/null
shots_settle 0.4
shots_type 'Year'
shots_keys Tab
shots_type 'Period'
shots_settle 0.4
shots_shoot calc-replace.png
shots_keys Escape
shots_settle 0.4

shots_keys alt+i f
shots_wait '#32770' - 101 >/dev/null
shots_settle 0.4
shots_type 'M'
shots_keys Tab
shots_keys End Up Up Up
shots_settle 0.4
shots_shoot calc-template.png
shots_keys Escape
shots_wait_gone '#32770' '関数の貼り付け'
shots_settle 0.4

# The member pane: Outline > read the database outline; the console's object dialog comes
# preset to the editor's database, whose outline is chosen. Aliases of table Long shown,
# then a member found with the pane's search.
shots_keys alt+o r
shots_click "$(shots_wait '#32770' - 212)" 20 8
shots_settle 0.3
shots_keys Return
shots_wait_gone '#32770' -
shots_wait qORCalcMember - 101 >/dev/null
shots_settle 1
shots_click "$(shots_wait qORCalcMember - 105)" 8
shots_settle 0.3
shots_click "$(shots_wait qORCalcMember - 106)"
shots_settle 0.3
shots_keys Down Down Return
shots_settle 0.5
shots_click "$(shots_wait qORCalcMember - 103)"
shots_wait '#32770' - 1152 >/dev/null
shots_settle 0.4
shots_type 'Qtr3'
shots_keys Return
shots_settle 0.8
shots_keys Escape
shots_wait_gone '#32770' '検索'
shots_settle 0.5
shots_shoot calc-members.png

shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_calc_win.exe \
  --gtest_filter=CalcMemberPane.ServerFunctionsWaitForTheLoadedQuestionOfTheEditorsServer >/dev/null) ||
  shots_fail "the calc editor's test failed"
convert "$SHOTS_OUT/calc-template-udf.bmp" "$SHOTS_OUT/calc-template-udf.png"
rm -f "$SHOTS_OUT/calc-template-udf.bmp"
echo "$SHOTS_OUT/calc-template-udf.png"
