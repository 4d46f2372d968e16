# Scene "aliastext": the alias-table export dialog from the outline editor's File menu on
# Finance Plan's outline (exportalias.png); then File > Import alias table on the client side
# with an alias file whose header names no table, so the import asks for the new table's
# name (importalias.png).
shots_passwords
shots_fresh_root
shots_seed_server
# An alias file of the client folder without a table name in its header.
mkdir -p "$SHOTS_ROOT/client/Finance/Plan"
printf '%s\r\n' "\$ALT_NAME  ''" 'Year  Fiscal year' '$END' > "$SHOTS_ROOT/client/Finance/Plan/Names.ALT"
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_open_outline P P >/dev/null
shots_keys F10 f e
shots_wait '#32770' '別名ﾃｰﾌﾞﾙのｴｸｽﾎﾟｰﾄ' >/dev/null
shots_settle 0.8
shots_shoot exportalias.png
shots_keys Escape
shots_wait_gone '#32770' '別名ﾃｰﾌﾞﾙのｴｸｽﾎﾟｰﾄ'

shots_keys F10 f i
shots_wait '#32770' '開く' 202 >/dev/null
shots_click "$(shots_wait '#32770' '開く' 202)"
shots_settle 0.5
shots_click "$(shots_wait '#32770' '開く' 212)" 20 8
shots_settle 0.3
shots_keys Return
shots_wait '#32770' '別名ﾃｰﾌﾞﾙのｲﾝﾎﾟｰﾄ' >/dev/null
shots_type Fiscal
shots_settle 0.5
shots_shoot importalias.png
shots_keys Escape
shots_wait_gone '#32770' '別名ﾃｰﾌﾞﾙのｲﾝﾎﾟｰﾄ'
