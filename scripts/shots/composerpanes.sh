# Scene "composerpanes": the composer's right-hand panes through the spreadsheet host (step
# file composerpanes.steps). composer-welcome: a book selected, the welcome page below the
# spreadsheet's help; composer-summary: the help node, the summary with the tutorial and
# help-contents pictures; composer-info: a sheet with a new query, the information form with
# its title; composer-help-dimension: a row dimension, its help page and picture.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerpanes.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-welcome QORRQDFRAME -
shots_host_shoot composer-summary QORRQDFRAME -
shots_host_shoot composer-info QORRQDFRAME -
shots_host_shoot composer-help-dimension QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
