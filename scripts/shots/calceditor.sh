# Scene "calceditor": the calc script editor from the console's menus and server browser.
# calc-editor.png (the browser's calc script Rollup of Finance Plan opened with the Open
# button, a line with an error typed in and the syntax check's message in the message pane) and
# calc-font.png (the editor's font dialog from its View menu).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser_open P 2 R
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5
shots_keys ctrl+End Return
shots_type 'CALC DIM(Year) Product;'
shots_settle 0.3
shots_keys alt+c s
shots_settle 0.8
shots_shoot calc-editor.png

shots_keys alt+v o
shots_wait '#32770' - 1136 >/dev/null
shots_settle 0.6
shots_shoot calc-font.png
shots_keys Escape
