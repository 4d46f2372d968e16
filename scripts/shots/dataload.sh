# Scene "dataload": the data-load dialog from Database > Data load on a database with text
# data files (dataload.fixture). dataload.png (three data files added through the chooser
# by name, a rules file chosen, the error file's default) and dataload-sql.png (the SQL
# source with its log-in in place of the file list).
. "$top/scripts/shots/dataload-steps.sh"
shots_dataload_with_rules dataload.fixture
shots_settle 0.5
shots_shoot dataload.png

# The SQL source: its log-in takes the file list's place.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 113)" 6 5
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 120)"
shots_type 'loader'
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 121)"
shots_type 'made-up'
shots_settle 0.5
shots_shoot dataload-sql.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ'
