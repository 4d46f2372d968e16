# Scene "composer": the query composer driven by the spreadsheet host (sheethost.exe) as a
# spreadsheet program drives it. sheethost.png: the host's window with two books, their
# sheets, the active sheet and the journal of the calls so far; composer-frame.png: the
# composer's frame as Display shows it; composer-second.png: a second host started while
# the first holds the (hidden) composer, with the composer's refusal over it.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composer-host.steps "Sheet host" 20 20
shots_host_shoot sheethost QorSheetHost "Sheet host"
shots_host_shoot composer-frame QORRQDFRAME -
# The first host hides its composer and stays; the second one starts beside it.
shots_wait_gone QORRQDFRAME -
shots_start_host composer-second.steps "Second host" 260 160
shots_host_shoot composer-second QorSheetHost "Second host" '#32770' -
shots_wait_gone '#32770' -
sleep 0.5
grep -q '^> Display() = S_OK' "$SHOTS_ROOT/Second host.journal" 2>/dev/null ||
  shots_peek QorSheetHost "Second host" >/dev/null || shots_fail "the second host did not go on"
