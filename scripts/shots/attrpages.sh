# Scene "attrpages": the member sheet's association, combination-alias and UDA pages from the
# outline editor's Edit menu (Edit > Properties) on Finance Plan's outline:
# attrpage-dimension.png (dimension Product: its attribute dimensions), attrpage-member.png
# (member Sencha: its attribute members, the tree of the associated attribute dimensions),
# aliasedit.png ("OUT_ALIASEDIT" from the combination page's Add: an alias for Sencha in Kyushu),
# attrpage-combination.png (the combination just added), attrpage-uda.png (a UDA added to
# Sencha's list), attrpage-dense.png (dense dimension Year: the message in place of the lists).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
draw=$(shots_open_outline P P)
read -r dx dy dw dh <<< "$draw"
row() { echo $((dy + $1 * 16 + 8)); }
pick() {
  xdotool mousemove $((dx + $1)) "$(row "$2")" click 1
  shots_settle 0.8
}
open() {
  xdotool mousemove $((dx + $1)) "$(row "$2")" click --repeat 2 --delay 150 1
  shots_settle 0.8
}
# Edit > Properties; the first tab takes the focus and the arrow keys step over the tabs the
# member may not show.
properties() {
  shots_keys alt+e Up Return
  shots_wait '#32770' "$1" >/dev/null
  shots_settle 0.8
  shots_click "$(shots_wait '#32770' "$1" 12320)" 30 8
  shots_settle 0.4
}
step() {
  shots_keys Right
  shots_settle 0.8
}
close_sheet() {
  shots_keys Escape
  shots_wait_gone '#32770' "$1"
  shots_settle 0.5
}
member_title='ﾒﾝﾊﾞ ﾌﾟﾛﾊﾟﾃｨ'
dimension_title='次元ﾌﾟﾛﾊﾟﾃｨ'

# Rows of the closed outline: Year 1, Measures 2, Product 3.
pick 70 3
properties "$dimension_title"
step
shots_wait '#32770' '属性' 400 >/dev/null
shots_shoot attrpage-dimension.png
close_sheet "$dimension_title"

# Product opened, then Tea: Sencha is row 5.
open 70 3
open 90 4
pick 110 5
properties "$member_title"
step
shots_click "$(shots_wait '#32770' 'ﾒﾝﾊﾞ属性' 191)" 40 8
shots_settle 0.8
shots_shoot attrpage-member.png

# Back to the tab strip through the selected tab, then on to the combination page.
tab_at() { shots_click "$(shots_wait '#32770' "$member_title" 12320)" "$1" 8; shots_settle 0.4; }
tab_at 205
step
shots_click "$(shots_wait '#32770' '別名の組合せ' 166)"
shots_wait '#32770' '別名の編集' >/dev/null
shots_settle 0.8
shots_type 'Sencha Kyushu'
# Market is the fourth dimension; Kyushu the first member below it.
shots_click "$(shots_wait '#32770' '別名の編集' 103)" 30 6
shots_keys Down Down Down
shots_settle 0.8
# The list opens on Market alone: its box opens it, Kyushu is then the second row.
shots_click "$(shots_wait '#32770' '別名の編集' 104)" 8 7
shots_settle 0.8
shots_click "$(shots_wait '#32770' '別名の編集' 104)" 50 21
shots_settle 0.8
shots_shoot aliasedit.png
shots_keys Return
shots_wait_gone '#32770' '別名の編集'
shots_settle 0.8
shots_shoot attrpage-combination.png

tab_at 278
step
shots_click "$(shots_wait '#32770' 'UDA' 155)" 40 8
shots_type 'Flagship'
shots_click "$(shots_wait '#32770' 'UDA' 156)"
shots_settle 0.8
shots_shoot attrpage-uda.png
close_sheet "$member_title"

# Dense dimension Year: the attribute tab shows only its message.
pick 70 1
properties "$dimension_title"
step
shots_shoot attrpage-dense.png
close_sheet "$dimension_title"
