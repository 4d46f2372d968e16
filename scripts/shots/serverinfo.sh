# Scene "serverinfo": the server information sheet (Server > Information) on the screenshot
# server, one picture per page: serverinfo-config.png, serverinfo-system.png,
# serverinfo-drives.png, serverinfo-applications.png (each page's tab clicked); then
# the about box (Help > About): about.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 C
shots_browser_type localhost 1
shots_settle 0.8

shots_keys F10 s i
sheet=$(shots_wait '#32770' 'ｻｰﾊﾞ情報')
shots_settle 0.8
shots_shoot serverinfo-config.png
# The tabs, clicked at their places in the sheet.
for tab in system:95 drives:147 applications:207; do
  shots_click "$sheet" "${tab#*:}" 40
  shots_settle 0.8
  shots_shoot "serverinfo-${tab%%:*}.png"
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
