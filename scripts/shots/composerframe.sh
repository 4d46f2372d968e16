# Scene "composerframe": the composer's frame as the spreadsheet host shows it, with the
# navigation tree left and help over the property pane right (still empty). composer-default:
# its default size, centred; composer-minimum: made as small as the user can make it;
# composer-dragged: both bars dragged; composer-restart: a second host after the first
# closed the frame and released the composer, with placement and pane sizes kept.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composerframe-first.steps "Sheet host" 20 20
shots_host_shoot composer-default QORRQDFRAME -
shots_host_shoot composer-minimum QORRQDFRAME -
shots_host_shoot composer-dragged QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
shots_start_host composerframe-second.steps "Second host" 260 160
shots_host_shoot composer-restart QORRQDFRAME -
