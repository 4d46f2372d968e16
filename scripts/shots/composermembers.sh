# Scene "composermembers": the member-selection form through the spreadsheet host (step file
# composermembers.steps). composer-members-alias: Product on the page with the first alias
# table; composer-members-generation: Year in the columns by generation;
# composer-latest-period: the latest-period dialog of a period-to-date rule;
# composer-members-rules: Year with all its descendants and H-T-D up to its latest period;
# composer-preview-limit and composer-preview: the preview with "MaximumMembers" at 5, the
# message that only the first 5 are shown, then the dialog with the full count.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
"$QOR_WINE" reg add 'HKCU\Software\Stavrola\Qorvane\Fennlow\Preview' /v MaximumMembers /t REG_DWORD /d 5 /f \
  >/dev/null 2>&1 || true
shots_start_host composermembers.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
shots_host_shoot composer-members-alias QORRQDFRAME -
shots_host_shoot composer-members-generation QORRQDFRAME -
shots_host_shoot composer-latest-period QORRQDFRAME - '#32770' -
shots_host_shoot composer-members-rules QORRQDFRAME -
shots_host_shoot composer-preview-limit QORRQDFRAME - '#32770' -
shots_host_shoot composer-preview QORRQDFRAME - '#32770' -
shots_wait_gone QORRQDFRAME -
