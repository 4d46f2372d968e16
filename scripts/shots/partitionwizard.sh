# Scene "partitionwizard": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. The replicated partition from localhost:Finance:Plan is
# saved to a client file (Partition > Save to client) and opened from it again (Partition >
# Open from client): the wizard opens beside the console; Next to its summary page:
# partitionwizard.png. Its Close button asks what to do with the definition, which came
# from a client file: partitionwizard-close.png; the changes are discarded, and the console
# answers at once with the wizard gone: partitionwizard-closed.png.
shots_branch_partition_manager
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p s
shots_wait '#32770' '名前を付けて保存' >/dev/null
shots_settle 0.5
shots_type plan-from-localhost.def
shots_keys Return
shots_wait_gone '#32770' '名前を付けて保存'
shots_settle 0.5
shots_keys alt+p p
shots_wait '#32770' '開く' >/dev/null
shots_settle 0.5
shots_type plan-from-localhost.def
shots_keys Return
shots_wait_gone '#32770' '開く'

# The wizard: Next takes the focus, and Next five times reaches the summary page.
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787 >/dev/null
shots_settle 0.5
for page in 1 2 3 4 5; do
  shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
  shots_settle 0.3
done
shots_settle 0.5
shots_shoot partitionwizard.png

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる' 1 >/dev/null
shots_settle 0.5
shots_shoot partitionwizard-close.png
shots_keys alt+d Return
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる'
shots_settle 0.3

# The wizard gone and the console answering at once: partitionwizard-closed.png.
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ'
shots_settle 0.5
shots_shoot partitionwizard-closed.png
