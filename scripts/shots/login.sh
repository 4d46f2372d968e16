# Scene "login": the console started as scripts/run.sh starts it, on a server that does
# not exist yet (it is made at the first log-in with QORADMINPASSWORD as the supervisor's
# password). login.png: the log-in dialog filled in; after-login.png: the console logged in,
# with the server browser of the new connection.
shots_passwords
shots_fresh_root
shots_start_console QORADMINPASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_login admin "$SHOTS_ADMIN_PASSWORD" login.png
[ -d "$SHOTS_ROOT/server/localhost" ] || shots_fail "the server was not made at the log-in"
shots_wait qorMDIFolder localhost 108 >/dev/null
shots_settle 1
shots_shoot after-login.png
