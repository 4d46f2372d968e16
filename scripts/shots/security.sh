# Scene "security": the security menu as the supervisor, on
# security.fixture with the browser on Sales:Region. Security > Users/Groups
# (security-usersgroups.png), Application access (security-appaccess.png), Database access
# (security-dbaccess.png), Filters (security-filters.png), Inactive users (inactiveusers.png,
# two users selected) and Locks (security-locks.png). The access message a plain user gets
# (noaccess.png) is the scene "inactiveusers"'s.
# Every dialog is left with Escape.
shots_passwords
shots_fresh_root
shots_seed_server security.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_application S
shots_browser_pick localhost 103 R >/dev/null
shots_settle 0.3

# A security command by its menu letter: the dialog pictured, then closed.
shots_security_dialog() {
  local letter=$1 caption=$2 control=$3 picture=$4
  shots_keys F10 e "$letter"
  shots_wait '#32770' "$caption" "$control" >/dev/null || return 1
  shots_settle 0.6
  [ -z "$picture" ] || shots_shoot "$picture"
}
shots_security_close() {
  shots_keys Escape
  shots_wait_gone '#32770' "$1"
}

shots_security_dialog u 'ﾕｰｻﾞ/ｸﾞﾙｰﾌﾟ' 111 security-usersgroups.png
shots_security_close 'ﾕｰｻﾞ/ｸﾞﾙｰﾌﾟ'
shots_security_dialog a 'ｱﾌﾟﾘｹｰｼｮﾝへのｱｸｾｽ' 103 security-appaccess.png
shots_security_close 'ｱﾌﾟﾘｹｰｼｮﾝへのｱｸｾｽ'
shots_security_dialog d 'ﾃﾞｰﾀﾍﾞｰｽへのｱｸｾｽ' 104 security-dbaccess.png
shots_security_close 'ﾃﾞｰﾀﾍﾞｰｽへのｱｸｾｽ'
shots_security_dialog f 'ﾌｨﾙﾀ' 104 security-filters.png
shots_security_close 'ﾌｨﾙﾀ'
shots_security_dialog i '非ｱｸﾃｨﾌﾞなﾕｰｻﾞ' 102 ''
# The first user is selected: Shift+Down adds the second.
shots_keys shift+Down
shots_settle 0.3
shots_shoot inactiveusers.png
shots_security_close '非ｱｸﾃｨﾌﾞなﾕｰｻﾞ'
shots_security_dialog l 'ﾛｯｸ' 105 security-locks.png
shots_security_close 'ﾛｯｸ'
