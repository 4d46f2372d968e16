# Scene "composerdrag": a dimension dragged with the mouse in the composer's navigation tree
# through the spreadsheet host (step file composerdrag.steps). composer-dragged-dimension:
# after New Query on a sheet of Finance Plan, Scenario pressed on under the page and let go
# on the rows' place: the first of the row dimensions, the page left with the others.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerdrag.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-dragged-dimension QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
