# Scene "partitionwizardpages": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. The replicated partition from localhost:Finance:Plan is
# edited (Partition > Edit): Next twice reaches the areas page: partitionwizard-areas.png.
# Nothing is changed, so Close ends the wizard at once.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# Finance:Plan chosen first: the focus is then in the database list, where F10 reaches the menu.
shots_browser_application F
shots_browser_pick localhost 103 P
shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
shots_browser branch >/dev/null
shots_settle 0.3
shots_browser_pick branch 103 P
shots_settle 0.3

shots_keys F10 d p m
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1024 >/dev/null
shots_settle 0.8
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p e

shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787 >/dev/null
shots_settle 0.5
for page in 1 2; do
  shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
  shots_settle 0.3
done
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1026 >/dev/null
shots_settle 0.8
shots_shoot partitionwizard-areas.png
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ'
shots_settle 0.3
