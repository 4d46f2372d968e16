# Scene "partitioninfo": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. With no row selected, Lock (Partition > Lock) locks the
# current database's partition file; then the replicated partition from
# localhost:Finance:Plan is selected and its information opened (Partition > Information):
# the target's file locked by admin, the source's free: partitioninfo.png.
shots_branch_partition_manager
shots_keys alt+p l
shots_settle 0.5
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ﾏﾈｰｼﾞｬ' 1023)" 80 30
shots_settle 0.5
shots_keys alt+p i
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ情報' 1087 >/dev/null
shots_settle 0.5
shots_shoot partitioninfo.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ情報'
