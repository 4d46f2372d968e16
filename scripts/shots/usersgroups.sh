# Scene "usersgroups": Security > Users/Groups on users.fixture and the dialogs it opens.
# usersgroups.png (the dialog, sato selected), user-edit.png (sato's record: a server
# password, shown as the placeholder), user-groups.png (sato's groups, from the editor),
# user-external.png (a new user set to external authentication), group-edit.png (the group
# Planners) and user-rename.png (renaming suzuki). Every dialog is left with Cancel.
shots_passwords
shots_fresh_root
shots_seed_server users.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# A click in the browser gives the console the keyboard.
shots_browser_pick localhost 103 P
shots_settle 0.3

ug='ﾕｰｻﾞ/ｸﾞﾙｰﾌﾟ'
shots_keys F10 e u
shots_wait '#32770' "$ug" 111 >/dev/null
shots_settle 0.5
# The user list has the focus: a letter selects the first name starting with it.
shots_keys s
shots_settle 0.3
shots_shoot usersgroups.png

# A dialog opened from the keys, pictured, then cancelled.
shots_usersgroups_dialog() {
  local keys=$1 caption=$2 control=$3 picture=$4
  shots_keys $keys
  shots_wait '#32770' "$caption" "$control" >/dev/null || return 1
  shots_settle 0.5
  shots_shoot "$picture"
}

shots_usersgroups_dialog alt+e 'ﾕｰｻﾞの編集' 102 user-edit.png
shots_usersgroups_dialog alt+b 'ﾕｰｻﾞの所属ｸﾞﾙｰﾌﾟ' 104 user-groups.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾕｰｻﾞの所属ｸﾞﾙｰﾌﾟ'
shots_keys Escape
shots_wait_gone '#32770' 'ﾕｰｻﾞの編集'

shots_keys alt+n
shots_wait '#32770' 'ﾕｰｻﾞの新規作成' 143 >/dev/null
shots_settle 0.3
shots_type tanaka
shots_keys alt+x alt+t
shots_type LDAP
shots_keys alt+a
shots_type 'ldap://dir.example.co.jp/ou=people'
shots_settle 0.3
shots_shoot user-external.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾕｰｻﾞの新規作成'

# Planners in the group list: the second group.
shots_click "$(shots_wait '#32770' "$ug" 112)" 20 8
shots_keys Down
shots_settle 0.3
shots_usersgroups_dialog alt+i 'ｸﾞﾙｰﾌﾟの編集' 110 group-edit.png
shots_keys Escape
shots_wait_gone '#32770' 'ｸﾞﾙｰﾌﾟの編集'

shots_click "$(shots_wait '#32770' "$ug" 111)" 20 8
shots_keys s s
shots_settle 0.3
shots_keys alt+r
shots_wait '#32770' 'ﾕｰｻﾞ名の変更' 102 >/dev/null
shots_settle 0.3
shots_type suzuki-jiro
shots_settle 0.3
shots_shoot user-rename.png
shots_keys Escape
shots_wait_gone '#32770' 'ﾕｰｻﾞ名の変更'
shots_keys Escape
shots_wait_gone '#32770' "$ug"
