# Scene "dataloadrun": a run started from the data-load dialog (Database > Data load) with
# four data files, the rules file, dimension build and data load (dataloadrun.fixture).
# dataload-build-complete.png: the build's completion lists (North refused a record);
# dataload-load-complete.png: the load's (West refused a record of an unknown quarter, and
# South, whose every record names one, loaded nothing: its line says how many and why).
. "$top/scripts/shots/dataload-steps.sh"
shots_dataload_with_rules dataloadrun.fixture 'East North West South'
# Dimension build on, then the run.
shots_click "$(shots_wait '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞ' 111)" 6 5
shots_settle 0.3
shots_keys Return

# The build's lists come first, then the load's; each closes with its button.
shots_wait -f '#32770' '次元構築の結果' 101 >/dev/null
shots_settle 0.5
shots_shoot dataload-build-complete.png
shots_keys Escape
shots_wait -f '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果' 101 >/dev/null
shots_settle 0.5
shots_shoot dataload-load-complete.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾃﾞｰﾀ ﾛｰﾄﾞの結果'
