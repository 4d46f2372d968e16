# Scene "calceditor": the calc script editor from the console's menus and server browser.
# calc-editor.png (the browser's calc script Rollup of Finance Plan opened with the Open
# button, a line with an error typed in and the syntax check's message in the message pane) and
# calc-font.png (the editor's font dialog from its View menu).
shots_passwords
shots_fresh_root
shots_seed_server
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser_open P 2 R
shots_wait qORMDICalcbld - 101 >/dev/null
shots_settle 0.5
shots_keys ctrl+End Return
shots_type 'CALC DIM(Year) Product;'
shots_settle 0.3
shots_keys alt+c s
shots_settle 0.8
shots_shoot calc-editor.png

shots_keys alt+v o
shots_wait '#32770' - 1136 >/dev/null
shots_settle 0.6
shots_shoot calc-font.png
shots_keys Escape

# Saves the part of the screen holding the console's frame and the formula editor (a window
# of its own, reaching below the frame) as $SHOTS_OUT/NAME.
shoot_with_formula_editor() {
  local fx fy fw fh ex ey ew eh left top right bottom
  read -r fx fy fw fh <<< "$(shots_peek qorMDIqORvane -)"
  read -r ex ey ew eh <<< "$(shots_peek qORMDICalcbld 'PerLitre')"
  left=$((fx < ex ? fx : ex)); top=$((fy < ey ? fy : ey))
  right=$((fx + fw > ex + ew ? fx + fw : ex + ew)); bottom=$((fy + fh > ey + eh ? fy + fh : ey + eh))
  import -window root -crop "$((right - left))x$((bottom - top))+${left}+${top}" +repage "$SHOTS_OUT/$1"
  echo "$SHOTS_OUT/$1"
}

# The formula editor from the outline editor's Edit menu: Finance Plan's outline, Measures
# and then Rates expanded from the Outline menu, member PerLitre selected and Edit > Formula.
shots_keys F10 f c
shots_settle 0.5
if shots_peek -w 1500 '#32770' - >/dev/null; then shots_keys n; fi
shots_wait_gone qORMDICalcbld 'Rollup'
draw=$(shots_open_outline P P)
shots_click "$draw" 40 $((2 * 16 + 8))
shots_keys F10 o e
shots_settle 0.5
shots_click "$draw" 60 $((5 * 16 + 8))
shots_keys F10 o e
shots_settle 0.5
shots_click "$draw" 80 $((6 * 16 + 8))
shots_settle 0.3
shots_keys F10 e m
shots_wait qORMDICalcbld 'PerLitre' 101 >/dev/null
shots_settle 0.8
shoot_with_formula_editor calc-formula-mode.png

# A member the outline does not hold, checked by the server (Check > Verify on server): its
# finding in the message pane.
shots_keys ctrl+End Return
shots_type '"Takings" + "Freight";'
shots_settle 0.3
shots_keys alt+c v
shots_settle 1.5
shoot_with_formula_editor calc-formula-verify.png
