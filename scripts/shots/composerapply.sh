# Scene "composerapply": the README's composer steps played from the spreadsheet host's own
# menus (step file composerapply.steps) on the seeded server: the log-in user, a book, the
# sheet's database Finance Plan and its log-in, the composer created. composer-apply-query:
# New Query on the sheet, its dimensions laid out by type; composer-applied: after Apply
# Query, the host's window listing the sheet's report script and the journal of the calls.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerapply.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-apply-query QORRQDFRAME -
shots_host_shoot composer-applied QorSheetHost "Sheet host"
shots_wait_gone QORRQDFRAME -
