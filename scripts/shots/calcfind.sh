# Scene "calcfind": the calc script editor's Find and Replace dialogs and its paste-function
# dialog, from the editor's own menus over the browser's calc script Rollup of Finance Plan.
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
shots_type '@SU'
shots_settle 0.4
shots_shoot calc-template.png
shots_keys Escape
