# Scene "partitionwizardpages": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. The replicated partition from localhost:Finance:Plan is
# edited (Partition > Edit): Next twice reaches the areas page; a click on "show cell counts"
# adds both servers' counts, equal on both sides of each area (a server's warning, should
# one refuse an area, would be acknowledged and leave that count empty):
# partitionwizard-areas.png. A double-click on the first area's
# source opens its definition: partitionwizard-text.png (cancelled). Next reaches the
# mappings page: partitionwizard-mappings.png; Import opens partitionwizard-import.png
# (cancelled). Nothing is changed, so Close ends the wizard at once.
shots_branch_partition_manager
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p e

shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787 >/dev/null
shots_settle 0.5
for page in 1 2; do
  shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
  shots_settle 0.3
done
# The page's own controls are children of the page (title "領域"), not of the wizard.
shots_wait '#32770' '領域' 1026 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' '領域' 1076)" 8
shots_settle 1
# A server that refused an area would warn: acknowledged, that count stays empty.
for i in 1 2 3 4; do
  shots_peek '#32770' 'ｻｰﾊﾞからの警告' >/dev/null || break
  shots_keys Return
  shots_settle 0.8
done
shots_shoot partitionwizard-areas.png

# The first area's source cell: below the header row, right of the number column.
shots_double_click "$(shots_wait '#32770' '領域' 1026)" 60 28
shots_wait '#32770' '領域定義' 1053 >/dev/null
shots_settle 0.5
shots_shoot partitionwizard-text.png
shots_keys Escape
shots_wait_gone '#32770' '領域定義'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
shots_wait '#32770' 'ﾏｯﾋﾟﾝｸﾞ' 1033 >/dev/null
shots_settle 0.8
shots_shoot partitionwizard-mappings.png
shots_click "$(shots_wait '#32770' 'ﾏｯﾋﾟﾝｸﾞ' 1033)"
shots_wait '#32770' 'ﾒﾝﾊﾞ ﾏｯﾋﾟﾝｸﾞのｲﾝﾎﾟｰﾄ' 1152 >/dev/null
shots_settle 0.5
shots_shoot partitionwizard-import.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾒﾝﾊﾞ ﾏｯﾋﾟﾝｸﾞのｲﾝﾎﾟｰﾄ'
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ'
shots_settle 0.3
