# Scene "composermenus": the navigation tree's context menus through the spreadsheet host.
# composer-sheet-menu: a worksheet's menu as the keyboard opens it, at the top-right corner
# of the selected sheet's text; composer-sheet-menu-design: the same with the host in design
# mode and gray-menu mode (Apply Query, Save As, Retrieve and New Workbook grayed);
# composer-book-menu: a workbook's menu with Retrieve All and Apply All.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer

# Waits for the host's context menu, saves the frame with the menu over it as NAME.png, and
# closes the menu with a click into the frame's lower right corner, away from the menu, so
# that the host's steps go on.
shot_menu() {
  local name=$1 fx fy fw fh mx my mw mh
  shots_wait '#32768' - >/dev/null || return 1
  sleep 0.6
  read -r fx fy fw fh <<< "$(shots_peek QORRQDFRAME -)"
  read -r mx my mw mh <<< "$(shots_peek '#32768' -)"
  local left=$fx top=$fy right=$((fx + fw)) bottom=$((fy + fh))
  [ $((mx + mw)) -gt "$right" ] && right=$((mx + mw))
  [ $((my + mh)) -gt "$bottom" ] && bottom=$((my + mh))
  import -window root -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage "$SHOTS_OUT/$name.png"
  echo "$SHOTS_OUT/$name.png"
  shots_click "$fx $fy $fw $fh" $((fw - 30)) $((fh - 30))
  # The host's next menu may come up at once: no waiting for "no menu" here.
  sleep 1
}

shots_start_host composermenus.steps "Sheet host" 20 20
shot_menu composer-sheet-menu
shot_menu composer-sheet-menu-design
shot_menu composer-book-menu
shots_wait_gone QORRQDFRAME -
