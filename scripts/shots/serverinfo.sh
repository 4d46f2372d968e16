# Scene "serverinfo": the server information sheet (Server > Information) on the screenshot
# server, one picture per page: serverinfo-config.png, serverinfo-system.png,
# serverinfo-drives.png, serverinfo-applications.png (each page reached with Ctrl+Tab); then
# the about box (Help > About): about.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_settle 0.8

shots_keys F10 s i
shots_wait '#32770' 'ｻｰﾊﾞ情報' >/dev/null
shots_settle 0.8
shots_shoot serverinfo-config.png
for page in system drives applications; do
  shots_keys ctrl+Tab
  shots_settle 0.8
  shots_shoot "serverinfo-$page.png"
done
shots_keys Return
shots_wait_gone '#32770' 'ｻｰﾊﾞ情報'

shots_settle 0.3
shots_keys F10 h a
shots_wait '#32770' 'ﾊﾞｰｼﾞｮﾝ情報' >/dev/null
shots_settle 0.5
shots_shoot about.png
shots_keys Return
shots_wait_gone '#32770' 'ﾊﾞｰｼﾞｮﾝ情報'
