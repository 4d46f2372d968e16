# Scene "composertiles": the dimension-layout form through the spreadsheet host (step file
# composertiles.steps). composer-tiles: after New Query on a sheet of Finance Plan and the
# frame made lower, the page, row and column tiles, the row button written upwards and
# shortened with "..."; composer-tiles-dragged: the row button dragged with the mouse onto
# the column tile, now the first column dimension.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composertiles.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-tiles QORRQDFRAME -
shots_host_shoot composer-tiles-dragged QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
