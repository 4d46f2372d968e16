# Scene "replicate": the console logged in to localhost and to branch; with branch's
# Finance:Plan chosen, Database > Partition > replicate from the sources opens the
# replicate-data dialog on its replicated partition from localhost:Finance:Plan, chosen, only
# changed cells to be updated: replicate.png. Replicate copies localhost's cells of the areas
# (Qtr1 and Qtr2 of Sales, Sencha mapped to no member) into branch's Plan; Database > Export of
# branch's Plan then writes the cells it now holds (replicate-export.png, the dialog) to the
# server's export folder, and replicate-cells.png shows that file: Sales is Revenue there,
# Qtr2's months are under Q2, and neither Sencha nor Jul came along.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# Finance:Plan chosen first: the focus is then in the database list, where F10 reaches the menu.
shots_browser_application F
shots_browser_pick localhost 103 P
shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
shots_browser branch >/dev/null
shots_settle 0.3
shots_browser_pick branch 103 P
shots_settle 0.3

shots_keys F10 d p f
shots_wait '#32770' 'ﾃﾞｰﾀの複製' 1103 >/dev/null
shots_settle 0.8
shots_shoot replicate.png
# Replicate (the dialog's default button): the dialog closes once the server is done; a
# refusal would keep it open under the server's message.
shots_keys Return
shots_wait_gone '#32770' 'ﾃﾞｰﾀの複製'
shots_settle 0.5

shots_keys F10 d x
shots_wait '#32770' 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ' >/dev/null
shots_settle 0.5
shots_type 'replica.txt'
shots_settle 0.3
shots_shoot replicate-export.png
shots_keys Return
shots_wait_gone '#32770' 'ﾃﾞｰﾀﾍﾞｰｽのｴｸｽﾎﾟｰﾄ'
exported=
for _ in $(seq 100); do
  exported=$(find "$SHOTS_ROOT" -iname replica.txt -print -quit)
  [ -n "$exported" ] && [ -s "$exported" ] && break
  sleep 0.2
done
[ -n "$exported" ] || shots_fail "the export of branch's Plan wrote no file"
grep -q Revenue "$exported" || shots_fail "branch's Plan holds no replicated cell"
# The member mapped to no member and the month outside the areas stay behind.
! grep -q -E '"(Sencha|Jul)"' "$exported" || shots_fail "cells of Sencha or Jul were replicated"
cat "$exported"
cells=$(tr -d '\r' < "$exported")
convert -background white -fill black -font DejaVu-Sans-Mono -pointsize 14 \
  label:"branch:Finance:Plan  replica.txt"$'\n\n'"${cells//\\/\\\\}" \
  -bordercolor white -border 12 "$SHOTS_OUT/replicate-cells.png" || shots_fail "the export did not render"
echo "$SHOTS_OUT/replicate-cells.png"
