# Scene "dbinfo": the database information dialog (Database > Information) of Sales:Region after
# a data load with dimension build (dataloadrun.fixture, run from the data-load dialog) and a
# calculation (Database > Clear data > Upper blocks, sent as one), one picture per page chosen
# by its Alt mnemonic: dbinfo-general.png, dbinfo-storage.png, dbinfo-currency.png,
# dbinfo-statistics.png, dbinfo-runtime.png, dbinfo-files.png, dbinfo-operations.png; then
# Application > Information (appinfo.png) and Application > Settings (appsettings.png).
. "$top/scripts/shots/dataload-steps.sh"
shots_dataload_with_rules dataloadrun.fixture
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 111)" 6 5
shots_settle 0.3
shots_keys Return
shots_wait -f '#32770' '次元構築の結果' 101 >/dev/null
shots_keys Escape
shots_wait -f '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果' 101 >/dev/null
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果'
shots_settle 0.5

# The calculation: the upper blocks cleared, confirmed when done.
shots_keys F10 d e u
shots_wait '#32770' 'ﾃﾞｰﾀのｸﾘｱ' >/dev/null
shots_settle 0.3
shots_keys y
sleep 2
shots_keys Return
shots_settle 0.5

caption='ﾃﾞｰﾀﾍﾞｰｽ情報'
shots_keys F10 d i
shots_wait '#32770' "$caption" 707 >/dev/null
shots_settle 0.8
shots_shoot dbinfo-general.png
page() { shots_keys "alt+$1"; shots_settle 0.6; shots_shoot "dbinfo-$2.png"; }
page s storage
page c currency
page t statistics
page u runtime
page f files
page o operations
shots_keys Escape
shots_wait_gone '#32770' "$caption"

shots_settle 0.3
shots_keys F10 a i
shots_wait '#32770' 'ｱﾌﾟﾘｹｰｼｮﾝ情報' 106 >/dev/null
shots_settle 0.6
shots_shoot appinfo.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱﾌﾟﾘｹｰｼｮﾝ情報'

shots_settle 0.3
shots_keys F10 a s
shots_wait '#32770' 'ｱﾌﾟﾘｹｰｼｮﾝの設定' 117 >/dev/null
shots_settle 0.6
shots_shoot appsettings.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱﾌﾟﾘｹｰｼｮﾝの設定'
