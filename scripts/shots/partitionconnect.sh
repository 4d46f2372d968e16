# Scene "partitionconnect": the console logged in to localhost and to branch; the Partition
# Manager on branch's Finance:Plan. New (Partition > New) opens the wizard on its connection
# page, the current database on both sides: partitionconnect.png. Settings opens the
# replication properties (partitionreplprops.png); Linked, then Settings, the link
# properties (partitionlinkprops.png); Next shows the connection information page
# (partitionconninfo.png). Close asks what to do with the new partition; saving it to the
# server is greyed, the line under the definition says why (both sides are the same
# database): partitionconnect-close.png. The new partition is discarded.
shots_branch_partition_manager
shots_keys alt+p n
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151 >/dev/null
shots_settle 0.5
shots_shoot partitionconnect.png

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151)"
shots_wait '#32770' '複製ﾌﾟﾛﾊﾟﾃｨ' 1041 >/dev/null
shots_settle 0.5
shots_shoot partitionreplprops.png
shots_keys Escape
shots_wait_gone '#32770' '複製ﾌﾟﾛﾊﾟﾃｨ'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1016)"
shots_settle 0.3
shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1151)"
shots_wait '#32770' 'ﾘﾝｸ ﾌﾟﾛﾊﾟﾃｨ' 1043 >/dev/null
shots_settle 0.3
shots_type planner
shots_settle 0.3
shots_shoot partitionlinkprops.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾘﾝｸ ﾌﾟﾛﾊﾟﾃｨ'
shots_settle 0.3

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32787)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 1019 >/dev/null
shots_settle 0.5
shots_shoot partitionconninfo.png

shots_click "$(shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ' 32788)"
shots_wait '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる' 1064 >/dev/null
shots_settle 0.5
shots_shoot partitionconnect-close.png
shots_keys alt+d Return
shots_wait_gone '#32770' 'ﾊﾟｰﾃｨｼｮﾝ ｳｨｻﾞｰﾄﾞ  -  閉じる'
shots_settle 0.3
