# Scene "substvars": the substitution-variables and location-alias dialogs on a server with
# variables and aliases (substvars.fixture). substvars.png (Server > Substitution variables,
# opened on the browser's database Sales Region, with a new variable set and pending),
# localias.png (Database > Location aliases of Sales Region, with a new alias set).
shots_passwords
shots_fresh_root
shots_seed_server substvars.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_application S
shots_browser_pick localhost 103 R
shots_settle 0.8

# Server > Substitution variables: a new variable typed and set.
shots_keys F10 s v
shots_wait '#32770' '置換変数' 1010 >/dev/null
shots_settle 1
shots_keys alt+v
shots_type "Region_Head"
shots_keys alt+l
shots_type "Kokura"
shots_keys alt+t
shots_settle 0.5
shots_shoot substvars.png
shots_keys Escape
shots_wait_gone '#32770' '置換変数'

# Database > Location aliases: a new alias typed and set.
shots_settle 0.3
shots_keys F10 d z
shots_wait '#32770' 'ﾛｹｰｼｮﾝ別名' 1183 >/dev/null
shots_settle 0.5
shots_type "Forecast"
shots_keys Tab
shots_type "fcsrv"
shots_keys Tab
shots_type "Sales"
shots_keys Tab
shots_type "Product"
shots_keys Tab
shots_type "analyst"
shots_keys Tab
shots_type "secret"
shots_keys alt+t
shots_settle 0.5
shots_shoot localias.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾛｹｰｼｮﾝ別名'
