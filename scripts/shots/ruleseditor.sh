# Scene "ruleseditor": the rules editor from the console's menus on the server of
# rules.fixture. rules-prepared.png (the seeded rules file Prepared, whose field operations
# move two fields, opened from the browser over the text file "sales"), rules-new.png (File, New, Data load rules from the browser of Retail Brews:
# 20 empty columns, toolbar, source pane, grid, data-load view), rules-datafile.png (the
# server's text file "sales" opened as the source from the editor's File menu),
# rules-views.png (the dimension-build view from its toolbar button, the source pane hidden
# from the View menu), rules-verify.png ("DAT_VERIFY" after the outline of Retail Brews was
# associated from the Options menu), rules-sqldb.png, rules-sql.png and rules-sqluser.png
# (the SQL road from File, Open SQL: "DAT_SRVRAPPDB", "DAT_SQL" and "DAT_GETSQLUSER" for a
# source that asks for user and password), rules-sqlrecords.png (the source's records) and
# rules-reopen.png (the rules saved to the server as "Sales", closed and opened again from
# the browser with the same view).
shots_passwords
shots_fresh_root
shots_seed_server rules.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 B

# The seeded rules file with its field operations, from the browser, over the data file.
shots_browser_type localhost 4
shots_browser_pick localhost 104 P
shots_browser_button localhost 101
shots_wait qORMDIDataPrep - 102 >/dev/null
shots_settle 0.5
shots_keys F10 f d
shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'
shots_settle 0.8
shots_shoot rules-prepared.png
shots_keys F10 f c
shots_settle 0.5
# The data file chosen is a change of the rules file: the question to save it is answered No.
if shots_peek -w 1500 '#32770' - >/dev/null; then shots_keys n; fi
shots_wait_gone qORMDIDataPrep -
shots_settle 0.3

shots_keys F10 f n l
shots_wait qORMDIDataPrep - 102 >/dev/null
shots_settle 0.8
shots_shoot rules-new.png

shots_keys F10 f d
shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのﾃﾞｰﾀ ﾌｧｲﾙ'
shots_settle 0.8
shots_shoot rules-datafile.png

# The dimension-build view button is the 13th of the toolbar (x 362).
shots_click "$(shots_wait qORMDIDataPrep - 101)" 374 15
shots_settle 0.3
shots_keys F10 v s
shots_settle 0.8
shots_shoot rules-views.png
shots_keys F10 v s
shots_click "$(shots_wait qORMDIDataPrep - 101)" 348 15
shots_settle 0.3

shots_keys F10 o a
shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ' 212)" 20 8
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞのｱｳﾄﾗｲﾝ'
shots_settle 0.5
shots_keys F10 o v
shots_wait '#32770' 'ﾙｰﾙの検証' 101 >/dev/null
shots_settle 0.8
shots_shoot rules-verify.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾙｰﾙの検証'

shots_keys F10 f q
shots_wait '#32770' 'SQL ﾃﾞｰﾀﾍﾞｰｽ' 106 >/dev/null
shots_settle 0.8
shots_shoot rules-sqldb.png
shots_keys Return
shots_wait_gone '#32770' 'SQL ﾃﾞｰﾀﾍﾞｰｽ'
shots_wait '#32770' 'SQL ﾃﾞｰﾀ ｿｰｽ' 101 >/dev/null
shots_settle 0.8
shots_click "$(shots_wait '#32770' 'SQL ﾃﾞｰﾀ ｿｰｽ' 101)" 20 8
shots_settle 0.5
shots_shoot rules-sql.png
shots_keys Return
shots_wait '#32770' 'SQL ﾛｸﾞｲﾝ' 101 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'SQL ﾛｸﾞｲﾝ' 101)"
shots_type sa
shots_click "$(shots_wait '#32770' 'SQL ﾛｸﾞｲﾝ' 102)"
shots_type pw
shots_settle 0.3
shots_shoot rules-sqluser.png
shots_keys Return
shots_wait_gone '#32770' 'SQL ﾛｸﾞｲﾝ'
shots_settle 0.8
shots_shoot rules-sqlrecords.png

shots_keys F10 f a
shots_wait '#32770' 'ｻｰﾊﾞに保存' 211 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ｻｰﾊﾞに保存' 211)"
shots_keys End shift+Home
shots_type Sales
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞに保存'
shots_settle 0.5
shots_keys F10 f c
shots_wait_gone qORMDIDataPrep -
shots_browser_type localhost 4
shots_browser_pick localhost 104 S
shots_browser_button localhost 101
shots_wait qORMDIDataPrep - 102 >/dev/null
shots_settle 0.8
shots_shoot rules-reopen.png
