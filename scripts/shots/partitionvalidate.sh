# Scene "partitionvalidate": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. The replicated partition from localhost:Finance:Plan is
# edited (Partition > Edit): on the mappings page a new mapping gets the name "Nowhere" on
# both sides (a cell, Edit, the name typed, OK); Next reaches the validate page, where
# Validate has both servers check the definition: partitionwizard-validate.png (the target's
# messages first). Back on the mappings page, "拡張(&A)..." opens the area-specific mapping
# dialog on the first area, where Jan is mapped to Jan for that area alone:
# partitionwizard-areamaps.png. Close, then the wizard's Close discards the changes.
shots_branch_partition_manager
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p e

shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787 >/dev/null
shots_settle 0.5
for page in 1 2 3; do
  shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
  shots_settle 0.3
done

# Names a grid cell through Edit and the text dialog: the cell at dx, dy of GRID (the page or
# dialog TITLE's control), then Edit (EDIT), the name typed and OK.
name_cell() {
  local title=$1 grid=$2 edit=$3 dx=$4 dy=$5 name=$6
  shots_click "$(shots_wait '#32770' "$title" "$grid")" "$dx" "$dy"
  shots_settle 0.3
  shots_click "$(shots_wait '#32770' "$title" "$edit")"
  shots_wait '#32770' 'ﾒﾝﾊﾞ名' 1053 >/dev/null
  shots_settle 0.3
  shots_type "$name"
  shots_click "$(shots_wait '#32770' 'ﾒﾝﾊﾞ名' 1)"
  shots_wait_gone '#32770' 'ﾒﾝﾊﾞ名'
  shots_settle 0.3
}

# The mappings page: the new row's source, then the new mapping's target.
shots_wait '#32770' 'ﾏｯﾋﾟﾝｸﾞ' 1046 >/dev/null
shots_settle 0.5
name_cell 'ﾏｯﾋﾟﾝｸﾞ' 1046 1029 60 28 Nowhere
name_cell 'ﾏｯﾋﾟﾝｸﾞ' 1046 1029 300 28 Nowhere

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
shots_wait '#32770' '検証' 1037 >/dev/null
shots_settle 0.5
shots_click "$(shots_wait '#32770' '検証' 1037)"
shots_settle 2
shots_shoot partitionwizard-validate.png

# Back to the mappings page and its area-specific dialog.
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32786)"
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾏｯﾋﾟﾝｸﾞ' 1032)"
shots_wait '#32770' '領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ' 1050 >/dev/null
shots_settle 0.5
name_cell '領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ' 1050 3 60 28 Jan
name_cell '領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ' 1050 3 250 28 Jan
shots_settle 0.5
shots_shoot partitionwizard-areamaps.png
shots_click "$(shots_wait '#32770' '領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ' 1)"
shots_wait_gone '#32770' '領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる' 1 >/dev/null
shots_settle 0.5
shots_keys alt+d Return
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる'
shots_settle 0.3
