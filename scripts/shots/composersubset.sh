# Scene "composersubset": the member-filter form through the spreadsheet host.
# composer-subset-date: a member filter on Product's rule with the date attribute LaunchDay
# and "<", its text in the navigation tree; composer-subset-rules: the same filter in the
# member form's rules tree (composersubset.steps).
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composersubset.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-subset-date QORRQDFRAME -
shots_host_shoot composer-subset-rules QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
