# Scene "currency": Outline > Generate currency on Sales Region's outline (accounts, time and
# a country dimension with currency names): gencur.png (the database choice with the outline
# lock), createdb.png (a currency database created on the way from the dialog's button), then
# currency.png (the generated outline in a new editor: the time dimension, CurCategory,
# CurName and CurType under the new database's name).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser_application S
shots_open_outline R R >/dev/null

shots_keys F10 o g
shots_wait '#32770' '通貨ｱｳﾄﾗｲﾝの生成' >/dev/null
shots_settle 0.8
# The application combo: Sales.
shots_click "$(shots_wait '#32770' '通貨ｱｳﾄﾗｲﾝの生成' 105)"
shots_keys S Return
shots_settle 0.8
shots_shoot gencur.png

shots_keys alt+r
shots_wait '#32770' '通貨ﾃﾞｰﾀﾍﾞｰｽの作成' >/dev/null
shots_click "$(shots_wait '#32770' '通貨ﾃﾞｰﾀﾍﾞｰｽの作成' 103)"
shots_type Rates
shots_settle 0.8
shots_shoot createdb.png
shots_keys Return
shots_wait_gone '#32770' '通貨ﾃﾞｰﾀﾍﾞｰｽの作成'
shots_settle 0.8
shots_keys Return
shots_wait_gone '#32770' '通貨ｱｳﾄﾗｲﾝの生成'
shots_settle 1.5
shots_shoot currency.png
