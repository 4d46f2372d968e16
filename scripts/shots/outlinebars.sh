# Scene "outlinebars": the outline editor's toolbar and property bar over Finance Plan's
# outline, each selection made with a click on its row: bars-dimension.png (dimension Year:
# the dimension types, two-pass and storage), bars-member.png (Qtr1 below it: consolidation
# and storage), bars-accounts.png (Earnings of the accounts dimension: the time balance, skip
# and expense buttons too), bars-attribute.png (attribute dimension Volume: the attribute
# types, no formula button); then on Finance Consol's outline, whose Scenario holds a hybrid
# member, bars-hybrid.png (dimension Scenario with the hybrid-analysis button).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
draw=$(shots_open_outline P P)
read -r dx dy dw dh <<< "$draw"
row() { echo $((dy + $1 * 16 + 8)); }
# A click at x inside the draw window on row n; open shows a member's children with a
# double click on its name.
pick() {
  xdotool mousemove $((dx + $1)) "$(row "$2")" click 1
  shots_settle 0.8
}
open() {
  xdotool mousemove $((dx + 70)) "$(row "$1")" click --repeat 2 --delay 150 1
  shots_settle 0.8
}
pick 70 1
shots_shoot bars-dimension.png

open 1
pick 90 2
shots_shoot bars-member.png

# Year's four quarters move Measures to row 6, its three children Volume to row 13.
open 6
pick 90 7
shots_shoot bars-accounts.png

pick 70 13
shots_shoot bars-attribute.png

draw=$(shots_open_outline C C)
read -r dx dy dw dh <<< "$draw"
pick 70 3
shots_shoot bars-hybrid.png
