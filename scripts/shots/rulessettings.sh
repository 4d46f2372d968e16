# Scene "rulessettings": the rules' settings dialogs from the rules editor's Options menu on
# the server of rules.fixture, the outline of Retail Brews associated first. Each tab of
# "DAT_OPTGLOBAL_DLG" (rules-options-load.png, -texts.png, -header.png), of "DAT_OUTUPDATE"
# (rules-dimbuild-general.png, -methods.png, -dims.png), of "DAT_DIMATTR_DLG" opened for the
# first dimension from the last page (rules-dimprop-general.png, -more.png, -lists.png), and
# "DAT_ATTRDIMDEF_DLG" from its first page (rules-attrdims.png). Tabs are chosen by clicks
# on the strip, each of three tabs a third of its width.
shots_passwords
shots_fresh_root
shots_seed_server rules.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 B
shots_keys F10 f n l
shots_wait qORMDIDataPrep - 102 >/dev/null
shots_settle 0.8
shots_keys F10 o a
shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ'
shots_settle 0.5

# Clicks tab INDEX of the strip ID in the dialog titled TITLE.
shots_tab() {
  local strip w
  strip=$(shots_wait '#32770' "$1" "$2")
  read -r _ _ w _ <<< "$strip"
  shots_click "$strip" $((w * (2 * $3 + 1) / 6)) 8
  shots_settle 0.6
}
shots_button() { shots_click "$(shots_wait '#32770' "$1" "$2")" 10 6; shots_settle 0.6; }

shots_keys F10 o l
shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの設定' 1001 >/dev/null
shots_settle 0.8
shots_shoot rules-options-load.png
shots_tab 'ﾃﾞｰﾀ ﾛｰﾄﾞの設定' 1001 1
shots_shoot rules-options-texts.png
shots_tab 'ﾃﾞｰﾀ ﾛｰﾄﾞの設定' 1001 2
shots_shoot rules-options-header.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの設定'
shots_settle 0.3

shots_keys F10 o b
shots_wait '#32770' '次元構築の設定' 1001 >/dev/null
shots_settle 0.8
shots_tab '次元構築の設定' 1001 0
shots_shoot rules-dimbuild-general.png
shots_tab '次元構築の設定' 1001 1
shots_shoot rules-dimbuild-methods.png
shots_tab '次元構築の設定' 1001 2
shots_shoot rules-dimbuild-dims.png
shots_button '次元構築の設定' 310
shots_wait '#32770' '次元のﾌﾟﾛﾊﾟﾃｨ' 2001 >/dev/null
shots_settle 0.8
shots_tab '次元のﾌﾟﾛﾊﾟﾃｨ' 2001 0
shots_shoot rules-dimprop-general.png
shots_tab '次元のﾌﾟﾛﾊﾟﾃｨ' 2001 1
shots_shoot rules-dimprop-more.png
shots_tab '次元のﾌﾟﾛﾊﾟﾃｨ' 2001 2
shots_shoot rules-dimprop-lists.png
shots_tab '次元のﾌﾟﾛﾊﾟﾃｨ' 2001 0
shots_button '次元のﾌﾟﾛﾊﾟﾃｨ' 122
shots_wait '#32770' '属性次元の定義' 109 >/dev/null
shots_settle 0.8
shots_shoot rules-attrdims.png
shots_keys Escape
shots_wait_gone '#32770' '属性次元の定義'
shots_keys Escape
shots_wait_gone '#32770' '次元のﾌﾟﾛﾊﾟﾃｨ'
shots_keys Escape
shots_wait_gone '#32770' '次元構築の設定'
