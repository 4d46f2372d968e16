# Scene "composerolder": an older query opened through the spreadsheet host (step file
# composerolder.steps) from a ".wiz" file that gen_tiffek_older writes into the client
# folder. composer-older-mixed: the message that one of its member filter groups mixed AND
# and OR; composer-older: the imported query's tree and its dimensions on the layout tiles.
shots_passwords
shots_fresh_root
shots_seed_server
(cd "$BUILD_DIR/bin" && "$QOR_WINE" ./gen_tiffek_older.exe '..\shots-root\client' >/dev/null 2>&1) ||
  shots_fail "gen_tiffek_older did not write the fixtures"
shots_register_composer
shots_forget_composer
shots_start_host composerolder.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-older-mixed '#32770' -
shots_host_shoot composer-older QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
