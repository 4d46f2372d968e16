# Scene "composerqueryfile": query files through the spreadsheet host (step file
# composerqueryfile.steps). composer-queryfile-new: New Query on a sheet of Finance Plan,
# then applied; composer-query-saveas-menu: Save As's location dialog on the client side
# with its file-system button; composer-queryfile-saved: the sheet named after the saved
# object; composer-queryfile-closed: Close Query; composer-query-open-menu: Open Query's
# dialog on the server side with the object and the lock box; composer-queryfile-reopened:
# the query read back into the tree; composer-queryfile-applied-again: the host's journal
# with the same script received twice; composer-query-overwrite: message 321 from Save Query
# over the object opened without its lock.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerqueryfile.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-queryfile-new QORRQDFRAME -
shots_host_shoot composer-query-saveas-menu '#32770' 'ｸｴﾘとして保存'
shots_host_shoot composer-queryfile-saved QORRQDFRAME -
shots_host_shoot composer-queryfile-closed QORRQDFRAME -
shots_host_shoot composer-query-open-menu '#32770' 'ｸｴﾘを開く'
shots_host_shoot composer-queryfile-reopened QORRQDFRAME -
shots_host_shoot composer-queryfile-applied-again QorSheetHost "Sheet host"
shots_host_shoot composer-query-overwrite QORRQDFRAME - '#32770' -
shots_wait_gone QORRQDFRAME -
