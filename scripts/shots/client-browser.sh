# Scene "client-browser": the client side's browser, which the console opens minimized at
# start-up, restored by a double click on its icon; the user picks Finance, Plan and the
# calc-script button. client-browser.png: the client side's calc scripts of Finance Plan.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_client
shots_start_console
shots_double_click "$(shots_wait qorMDIFolder -)" 40 12
shots_settle
# A restored window too small for its lists is enlarged the way a user would: a double
# click on its title bar maximizes it.
read -r _ _ _ h <<< "$(shots_wait qorMDIFolder -)"
[ "$h" -ge 120 ] || shots_double_click "$(shots_wait qorMDIFolder -)" 40 12
shots_browser - >/dev/null
shots_browser_pick - 103 P
shots_browser_type - 2
shots_browser_pick - 104 B
shots_settle 1
shots_shoot client-browser.png
