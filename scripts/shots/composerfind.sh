# Scene "composerfind": the find-member dialog and the member information sheet through the
# spreadsheet host (step file composerfind.steps). composer-find: the dialog after finding
# Sencha, its history (three stored patterns and the new one on top) dropped down;
# composer-member-info-aliases and composer-member-info-attributes: the sheet of Sencha on its
# first page and, after a click on the second tab, on its attribute associations.
shots_passwords
shots_fresh_root
shots_seed_server
shots_register_composer
shots_forget_composer
for entry in 'P0 Sen*' 'P1 Hoji*' 'P2 *Latte'; do
  "$QOR_WINE" reg add "HKCU\\Software\\Stavrola\\Qorvane\\Fennlow\\Find\\${entry%% *}" /v MemberName /t REG_SZ \
    /d "${entry#* }" /f >/dev/null 2>&1 || true
done
shots_start_host composerfind.steps "Sheet host" 20 20 QORHOST_PASSWORD="$SHOTS_ADMIN_PASSWORD"
find_title='ﾒﾝﾊﾞの検索'
info_title='ﾒﾝﾊﾞ情報'
# the combo box's arrow, once the search has run, drops the history down
read -r x y w h <<< "$(shots_wait '#32770' "$find_title" 257)"
sleep 0.8
shots_click "$x $y $w $h" $((w - 8)) 8
shots_host_shoot composer-find '#32770' "$find_title" ComboLBox -
shots_host_shoot composer-member-info-aliases '#32770' "$info_title"
shots_click "$(shots_wait '#32770' "$info_title" 12320)" 62 8
sleep 0.4
shots_host_shoot composer-member-info-attributes '#32770' "$info_title"
shots_wait_gone QORRQDFRAME -
