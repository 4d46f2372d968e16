# Scene "composerquery": a query's structure through the spreadsheet host (step file
# composerquery.steps). composer-newquery: New Query on a sheet of Finance Plan, the
# dimensions laid out by type on page, rows, columns and the available list (attribute
# dimensions with their base); composer-moveto: Scenario moved from the page to the rows
# with Move To; composer-need-combinations: New Sort Rule once both row dimensions went to
# the page, the message naming the column limit in force.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerquery.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-newquery QORRQDFRAME -
shots_host_shoot composer-moveto QORRQDFRAME -
shots_host_shoot composer-need-combinations QORRQDFRAME - '#32770' -
shots_wait_gone QORRQDFRAME -
