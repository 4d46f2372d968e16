# Scene "composertree": the composer's navigation tree and its message form through the
# spreadsheet host. composer-tree: the host's spreadsheet with two books, their sheets and
# the messages and help roots; composer-messages: the messages node selected, the form with
# the confirmation messages and their check boxes (message 8 unchecked by default).
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
shots_start_host composertree.steps "Sheet host" 20 20
shots_host_shoot composer-tree QORRQDFRAME -
shots_host_shoot composer-messages QORRQDFRAME -
shots_wait_gone QORRQDFRAME -
