# Scene "rulesfields": the rules editor's field dialogs from its Field menu, on a new rules
# file over the text file "sales" of rulesfields.fixture with the outline of Retail Brews
# associated: rules-split.png, rules-join.png, rules-create.png, rules-createtext.png,
# rules-move.png, the field properties of one field on their three pages
# (rules-fieldprop-general.png, rules-fieldprop-load.png, rules-fieldprop-build.png),
# rules-numbucket.png (button 311 for the numeric attribute dimension Volume), and
# rules-fieldprop-several.png (three fields swept over in the grid's headings).
shots_passwords
shots_fresh_root
shots_seed_server rulesfields.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 B

shots_keys F10 f n l
shots_wait qORMDIDataPrep - 102 >/dev/null
shots_settle 0.8
shots_keys F10 f d
shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'
shots_settle 0.5
shots_keys F10 o a
shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ'
shots_settle 0.5

# The second field's first record becomes the active cell.
grid=$(shots_wait qORMDIDataPrep - 102)
shots_click "$grid" 150 30
shots_settle 0.3

# One dialog of the Field menu: open, shoot, cancel.
field_dialog() {  # key caption control picture [text to type]
  shots_keys F10 i "$1"
  shots_wait '#32770' "$2" "$3" >/dev/null
  shots_settle 0.6
  [ -z "${5:-}" ] || shots_type "$5"
  shots_settle 0.2
  shots_shoot "$4"
  shots_keys Escape
  shots_wait_gone '#32770' "$2"
  shots_settle 0.3
}
field_dialog s 'ﾌｨｰﾙﾄﾞの分割' 101 rules-split.png 2
field_dialog j 'ﾌｨｰﾙﾄﾞの結合' 101 rules-join.png
field_dialog c 'ﾌｨｰﾙﾄﾞからの作成' 101 rules-create.png
field_dialog t 'ﾃｷｽﾄからの作成' 101 rules-createtext.png 'N/A'
shots_keys F10 i m
shots_wait '#32770' 'ﾌｨｰﾙﾄﾞの移動' 102 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾌｨｰﾙﾄﾞの移動' 103)"
shots_settle 0.3
shots_shoot rules-move.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾌｨｰﾙﾄﾞの移動'
shots_settle 0.3

# The field properties of the active field: a replacement added, then the other two pages.
shots_keys F10 i p
fp='ﾌｨｰﾙﾄﾞのﾌﾟﾛﾊﾟﾃｨ'
shots_wait '#32770' "$fp" 1001 >/dev/null
shots_settle 0.6
shots_click "$(shots_wait '#32770' "$fp" 116)"
shots_type 'Yuzu'
shots_click "$(shots_wait '#32770' "$fp" 118)"
shots_type 'Lime'
shots_click "$(shots_wait '#32770' "$fp" 120)"
shots_click "$(shots_wait '#32770' "$fp" 112)"
shots_click "$(shots_wait '#32770' "$fp" 108)"
shots_type 'P_'
shots_settle 0.4
shots_shoot rules-fieldprop-general.png
shots_click "$(shots_wait '#32770' "$fp" 1001)" 280 10
shots_settle 0.6
shots_shoot rules-fieldprop-load.png
shots_click "$(shots_wait '#32770' "$fp" 1001)" 460 10
shots_settle 0.6
# The last entries of the type list are the attribute dimensions: Volume is numeric.
shots_click "$(shots_wait '#32770' "$fp" 301)" 40 8
shots_keys End Up
shots_settle 0.4
shots_shoot rules-fieldprop-build.png
shots_click "$(shots_wait '#32770' "$fp" 311)"
shots_wait '#32770' '数値範囲' 135 >/dev/null
shots_settle 0.4
shots_click "$(shots_wait '#32770' '数値範囲' 135)"
shots_click "$(shots_wait '#32770' '数値範囲' 138)"
shots_type '10'
shots_settle 0.4
shots_shoot rules-numbucket.png
shots_keys Escape
shots_wait_gone '#32770' '数値範囲'
shots_keys Escape
shots_wait_gone '#32770' "$fp"
shots_settle 0.3

# Several fields at once: the second field gets a suffix of its own, then a sweep over the
# first three headings with the button held selects them, and their properties show what
# they share (the prefix) and keep apart what they do not (the suffix).
shots_keys F10 i p
shots_wait '#32770' "$fp" 1001 >/dev/null
shots_settle 0.6
shots_click "$(shots_wait '#32770' "$fp" 1001)" 100 10
shots_settle 0.4
shots_click "$(shots_wait '#32770' "$fp" 110)"
shots_type '_2'
shots_click "$(shots_wait '#32770' "$fp" 1)"
shots_wait_gone '#32770' "$fp"
shots_settle 0.4
read -r gx gy _ _ <<< "$grid"
xdotool mousemove $((gx + 56)) $((gy + 10)) mousedown 1
sleep 0.2
xdotool mousemove $((gx + 128)) $((gy + 10))
sleep 0.2
xdotool mousemove $((gx + 200)) $((gy + 10))
sleep 0.2
xdotool mouseup 1
shots_settle 0.4
shots_keys F10 i p
shots_wait '#32770' "$fp" 1001 >/dev/null
shots_settle 0.6
shots_click "$(shots_wait '#32770' "$fp" 108)"
shots_type 'X_'
shots_settle 0.4
shots_shoot rules-fieldprop-several.png
shots_keys Escape
shots_wait_gone '#32770' "$fp"
shots_settle 0.3
