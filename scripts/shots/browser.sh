# Scene "browser": the supervisor logs in to the seeded server; in its server browser the
# user picks the application Finance, the database Plan and the calc-script button.
# browser.png: the browser listing Plan's calc scripts.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_client
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
shots_browser_pick localhost 103 P
shots_browser_type localhost 2
shots_browser_pick localhost 104 R
shots_settle 1
shots_shoot browser.png
