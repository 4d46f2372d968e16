# Scene "composerfilter": data filtering through the spreadsheet host. composer-restriction:
# the restriction form comparing Qtr1 with Qtr3, joined by OR; composer-filtering: the
# data-filtering form with both rankings on and the three restrictions in its list
# (composerfilter.steps).
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerfilter.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-restriction QORRQDFRAME -
shots_host_shoot composer-filtering QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
