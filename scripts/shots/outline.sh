# Scene "outline": the outline editor from the server browser's Open button on Finance
# Plan's outline. editor.png (the editor on the outline), verify.png (Outline > Verify: the
# verification's results), glnames.png (Outline > Generation/level names), then on Finance
# Actual's outline the dimension Scenario deleted from the Edit menu and File > Save:
# restructure.png (how the server keeps the data) and dimadddelete.png (which member keeps
# the deleted dimension's data).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
draw=$(shots_open_outline P P)
shots_shoot editor.png

shots_keys F10 o v
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの検査' >/dev/null
shots_settle 0.8
shots_shoot verify.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝの検査'

shots_click "$draw" 40 $((16 + 8))
shots_keys F10 o l
shots_wait '#32770' '世代およびﾚﾍﾞﾙ名' >/dev/null
shots_settle 0.8
shots_shoot glnames.png
shots_keys Escape
shots_wait_gone '#32770' '世代およびﾚﾍﾞﾙ名'

# Plan's outline does not verify (its attribute associations), so the save opens Finance
# Actual's after File > Close: Scenario (the fourth line: the root, Year, Measures before it)
# deleted from the Edit menu, then File > Save. The database holds data, so the restructure
# asks how to keep it, and then which member keeps the deleted dimension's data.
shots_keys F10 f c
shots_settle 0.5
# A question whether to save the outline first is answered No.
if shots_peek -w 1500 '#32770' - >/dev/null; then shots_keys n; fi
shots_wait_gone qORMDIOutline -
shots_browser_pick localhost 103 A
shots_browser_pick localhost 104 A
shots_browser_button localhost 101
draw=$(shots_wait qORMDIOutline - 102)
shots_settle 1
shots_click "$draw" 40 $((3 * 16 + 8))
shots_settle 0.3
shots_keys F10 e d
# The editor asks before it deletes a member: Yes.
if shots_peek -w 3000 '#32770' '削除の確認' >/dev/null; then shots_keys y; fi
shots_settle 0.5
shots_keys F10 f s
shots_wait '#32770' 'ﾃﾞｰﾀﾍﾞｰｽの再構築' >/dev/null
shots_settle 0.8
shots_shoot restructure.png
shots_keys Return
shots_wait '#32770' '削除次元' >/dev/null
shots_settle 1
shots_shoot dimadddelete.png
shots_keys Escape
shots_wait_gone '#32770' '削除次元'
