# Scene "customdefs": the custom definition managers and editors on a server with functions
# (customdefs.fixture), the browser on Sales. Server > Custom functions: a new function typed
# in the editor, shot with its statement (customfunc-editor.png) and stored; the manager
# with it (customfunc-manager.png); the editor again with its statement hidden
# (customfunc-editor-nopreview.png). Server > Custom macros: a new macro typed
# (custommacro-editor.png) and stored, then the manager (custommacro-manager.png).
shots_passwords
shots_fresh_root
shots_seed_server customdefs.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_application S
# The focus in the database list, not the application box, which keeps F10 to itself.
shots_browser_pick localhost 103 R
shots_settle 0.8

# Server > Custom functions, New: name after the "@", class, method, runtime and spec.
shots_keys F10 s f
shots_wait '#32770' 'ｶｽﾀﾑ定義関数ﾏﾈｰｼﾞｬ' 1219 >/dev/null
shots_settle 1
shots_keys alt+n
shots_wait '#32770' 'ｶｽﾀﾑ定義関数ｴﾃﾞｨﾀ' 1417 >/dev/null
shots_settle 0.5
shots_type "MARGIN"
shots_keys Tab
shots_type "com.example.sales.Pricing"
shots_keys Tab
shots_type "margin"
shots_keys Tab space Tab
shots_type "@MARGIN(price, cost)"
shots_keys Tab
shots_type "Margin of a price over its cost"
shots_settle 0.5
shots_shoot customfunc-editor.png
shots_click "$(shots_wait '#32770' 'ｶｽﾀﾑ定義関数ｴﾃﾞｨﾀ' 1)"
shots_wait_gone '#32770' 'ｶｽﾀﾑ定義関数ｴﾃﾞｨﾀ'
shots_settle 0.8
shots_shoot customfunc-manager.png

# The editor again, its statement hidden.
shots_keys alt+n
shots_wait '#32770' 'ｶｽﾀﾑ定義関数ｴﾃﾞｨﾀ' 1417 >/dev/null
shots_settle 0.5
shots_type "TAX"
shots_keys alt+l
shots_settle 0.5
shots_shoot customfunc-editor-nopreview.png
shots_keys Escape
shots_wait_gone '#32770' 'ｶｽﾀﾑ定義関数ｴﾃﾞｨﾀ'
shots_keys Escape
shots_wait_gone '#32770' 'ｶｽﾀﾑ定義関数ﾏﾈｰｼﾞｬ'

# Server > Custom macros, New: name, signature and expansion.
shots_settle 0.3
shots_keys F10 s m
shots_wait '#32770' 'ｶｽﾀﾑ定義ﾏｸﾛ ﾏﾈｰｼﾞｬ' 1219 >/dev/null
shots_settle 1
shots_keys alt+n
shots_wait '#32770' 'ｶｽﾀﾑ定義ﾏｸﾛ ｴﾃﾞｨﾀ' 1417 >/dev/null
shots_settle 0.5
shots_type "GROWTH"
shots_keys Tab
shots_type "now, before"
shots_keys Tab
shots_type "(now - before) / before"
shots_keys Tab
shots_type "@GROWTH(now, before)"
shots_settle 0.5
shots_shoot custommacro-editor.png
shots_click "$(shots_wait '#32770' 'ｶｽﾀﾑ定義ﾏｸﾛ ｴﾃﾞｨﾀ' 1)"
shots_wait_gone '#32770' 'ｶｽﾀﾑ定義ﾏｸﾛ ｴﾃﾞｨﾀ'
shots_settle 0.8
shots_shoot custommacro-manager.png
shots_keys Escape
shots_wait_gone '#32770' 'ｶｽﾀﾑ定義ﾏｸﾛ ﾏﾈｰｼﾞｬ'
