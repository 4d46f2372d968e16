# Scene "calcsubstvar": calc-substvar.png, the substitution-variable scope dialog from the calc
# script editor's Insert menu (Finance Plan's calc script Rollup opened from the server browser).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser_open P 2 R
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5
shots_keys alt+i v
shots_wait '#32770' - 107 >/dev/null
shots_settle 0.6
shots_shoot calc-substvar.png
shots_keys Escape
