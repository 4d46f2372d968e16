# Scene "rulesrecords": the rules editor's data-file attributes, record criteria and view
# count from the console's menus, on the server of rules.fixture. The seeded rules file
# Prepared (two field moves) is opened from the browser over the text file "sales";
# rules-fileattr-delimiter.png, rules-fileattr-operations.png (the last move selected),
# rules-fileattr-headers.png and rules-fileattr-texts.png (a text added) are the four pages
# of Options, Data file attributes; rules-recselect.png (Record, Select with two criteria),
# rules-recreject.png (Record, Reject, criteria without value type) and
# rules-viewcount.png (Record, View count).
shots_passwords
shots_fresh_root
shots_seed_server rules.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 B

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

shots_keys F10 o f
shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 1001 >/dev/null
shots_settle 0.8
shots_shoot rules-fileattr-delimiter.png
# The tabs are about a quarter of the strip wide each.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 1001)" 150 10
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 205)" 40 28
shots_settle 0.5
shots_shoot rules-fileattr-operations.png
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 1001)" 250 10
shots_settle 0.5
shots_shoot rules-fileattr-headers.png
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 1001)" 345 10
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 403)"
shots_settle 0.3
shots_type Total
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 404)"
shots_settle 0.5
shots_shoot rules-fileattr-texts.png
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性' 2)"
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾌｧｲﾙの属性'
shots_settle 0.3

shots_keys F10 r s
shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 120 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 101)"
shots_type 100
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 105)" 6 5
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 112)" 6 5
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 117)"
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 101)"
shots_type Yuzu
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 117)"
shots_settle 0.5
shots_shoot rules-recselect.png
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの選択' 2)"
shots_wait_gone '#32770' 'ﾚｺｰﾄﾞの選択'

shots_keys F10 r r
shots_wait '#32770' 'ﾚｺｰﾄﾞの除外' 120 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの除外' 111)" 6 5
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの除外' 101)"
shots_type Tea
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの除外' 117)"
shots_settle 0.5
shots_shoot rules-recreject.png
shots_click "$(shots_wait '#32770' 'ﾚｺｰﾄﾞの除外' 2)"
shots_wait_gone '#32770' 'ﾚｺｰﾄﾞの除外'

shots_keys F10 r v
shots_wait '#32770' '表示するﾚｺｰﾄﾞ' 101 >/dev/null
shots_settle 0.5
shots_shoot rules-viewcount.png
shots_click "$(shots_wait '#32770' '表示するﾚｺｰﾄﾞ' 2)"
shots_wait_gone '#32770' '表示するﾚｺｰﾄﾞ'
