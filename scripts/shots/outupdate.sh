# Scene "outupdate": the outline update from the outline editor's File menu on Retail Brews's
# outline (outupdate.fixture): the dialog with the rules file PCBuild and the text file
# "build" chosen in the console's object dialogs (outupdate.png), then after OK, over the
# updated outline, the window of the two names the rules could not place, both selected
# (unknowns.png).
shots_passwords
shots_fresh_root
shots_seed_server outupdate.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline B B >/dev/null
shots_keys F10 f u
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの更新' 104 >/dev/null
shots_settle 0.5
shots_keys alt+n
shots_click "$(shots_wait '#32770' - 212)" 20 8
shots_keys Return
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの更新' 104 >/dev/null
shots_settle 0.5
shots_keys alt+f
shots_click "$(shots_wait '#32770' - 212)" 20 8
shots_keys Return
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの更新' 104 >/dev/null
shots_settle 0.8
shots_shoot outupdate.png
shots_keys Return
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの更新 - 不明ﾒﾝﾊﾞ' 105 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝの更新 - 不明ﾒﾝﾊﾞ' 105)" 20 6
shots_keys shift+End
shots_settle 0.8
shots_shoot unknowns.png
