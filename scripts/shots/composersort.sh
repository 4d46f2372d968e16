# Scene "composersort": the sorting form through the spreadsheet host. composer-sorting:
# three rules made with the sort node's command, the second rule's column list open
# (composersort.steps); composer-sorting-nogrid: the same form in a host where the grid
# library cannot be loaded (Wine told to leave it out), a rule still made
# (composersort-nogrid.steps).
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composersort.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-sorting QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
shots_forget_composer
shots_start_host composersort-nogrid.steps "Second host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD" \
  WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}ss32d25=d"
shots_host_shoot composer-sorting-nogrid QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
