# Scene "memsheet": the member property sheet from the outline editor's Edit menu (Edit >
# Properties, the menu's last item) on Finance Plan's outline, each selection made with a
# click on its row: memsheet-member.png (Qtr1 below Year: the member page, the button column
# with Previous, Next, Add child and Add sibling), memsheet-dimension.png (dimension Year:
# the dimension-type group), memsheet-several.png (three quarters: names joined, the extra
# buttons off), memsheet-accounts.png (Earnings of the accounts dimension, the accounts page
# reached with the arrow key on the tabs).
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
  xdotool mousemove $((dx + 70)) "$(row "$1")" click --repeat 2 --delay 150 1
  shots_settle 0.8
}
# Edit > Properties, then the sheet under its title, shot and closed with Escape.
sheet() {
  shots_keys alt+e Up Return
  shots_wait '#32770' "$1" >/dev/null
  shots_settle 0.8
  # The first tab takes the focus; the arrow keys then step to the next page.
  if [ -n "${3:-}" ]; then
    shots_click "$(shots_wait '#32770' "$1" 12320)" 30 8
    shots_keys $3
    shots_settle 0.8
  fi
  shots_shoot "$2"
  shots_keys Escape
  shots_wait_gone '#32770' "$1"
  shots_settle 0.5
}
member_title='ﾒﾝﾊﾞ ﾌﾟﾛﾊﾟﾃｨ'

open 1
pick 90 2
sheet "$member_title" memsheet-member.png

pick 70 1
sheet '次元ﾌﾟﾛﾊﾟﾃｨ' memsheet-dimension.png

pick 90 2
xdotool keydown ctrl mousemove $((dx + 90)) "$(row 3)" click 1 mousemove $((dx + 90)) "$(row 4)" click 1 keyup ctrl
shots_settle 0.8
sheet "$member_title" memsheet-several.png

# Year's four quarters move Measures to row 6, Earnings to row 7.
open 6
pick 90 7
sheet "$member_title" memsheet-accounts.png Right
