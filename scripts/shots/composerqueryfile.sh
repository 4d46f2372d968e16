# Scene "composerqueryfile": query files through the spreadsheet host (step file
# composerqueryfile.steps). composer-queryfile-new: New Query on a sheet of Finance Plan;
# composer-queryfile-filter: Product on the rows with a rule and a member filter on its
# introduction date; composer-queryfile-sort: Year's quarters on the columns and a sort rule;
# composer-queryfile-restriction: a data restriction, Qtr1 at least Qtr3;
# composer-query-saveas-menu: Save As's location dialog on the server side with the new
# object's name; composer-queryfile-saved: the sheet named after the saved object;
# composer-queryfile-closed: Close Query; composer-query-open-menu: Open Query's dialog on
# the server side with the object and the lock box; composer-queryfile-reopened: the query
# read back into the tree; composer-queryfile-restriction-kept: its restriction as saved;
# composer-queryfile-applied-again: the host's journal with the same script received twice;
# composer-query-open-unlocked: Open Query again with the lock box cleared;
# composer-query-overwrite: Save Query asking before it overwrites the unlocked object;
# composer-query-saveas-client: Save As on the client side with the file-system button.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_client
shots_register_composer
shots_forget_composer
shots_start_host composerqueryfile.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-queryfile-new QORRQDFRAME -
shots_host_shoot composer-queryfile-filter QORRQDFRAME -
shots_host_shoot composer-queryfile-sort QORRQDFRAME -
shots_host_shoot composer-queryfile-restriction QORRQDFRAME -
shots_host_shoot composer-query-saveas-menu '#32770' 'ｸｴﾘとして保存'
shots_host_shoot composer-queryfile-saved QORRQDFRAME -
shots_host_shoot composer-queryfile-closed QORRQDFRAME -
shots_host_shoot composer-query-open-menu '#32770' 'ｸｴﾘを開く'
shots_host_shoot composer-queryfile-reopened QORRQDFRAME -
shots_host_shoot composer-queryfile-restriction-kept QORRQDFRAME -
shots_host_shoot composer-queryfile-applied-again QorSheetHost "Sheet host"
shots_host_shoot composer-query-open-unlocked '#32770' 'ｸｴﾘを開く'
shots_host_shoot composer-query-overwrite QORRQDFRAME - '#32770' -
shots_host_shoot composer-query-saveas-client '#32770' 'ｸｴﾘとして保存'
shots_wait_gone QORRQDFRAME -
