# Scene "access": the access dialogs, opened through the test harness on a seeded server:
# from the user editor cy's access to the applications and to the databases of Retail, and
# the access of every user and group to Retail and to Retail Brews (the scene "security"
# opens these two from the menu). userappaccess.png, userdbaccess.png, appaccess.png,
# dbaccess.png.
shots_win_out=$(WINEPREFIX="$WINEPREFIX" "$QOR_WINE" winepath -w "$SHOTS_OUT" 2>/dev/null | tr -d '\r')
(cd "$BUILD_DIR/bin" && QOR_SHOT_DIR="$shots_win_out" "$QOR_WINE" ./test_sec_access_win.exe \
  --gtest_filter=AccessDialogs.ThePicturesShowTheFourDialogs >/dev/null) ||
  shots_fail "the access dialogs' test failed"
for picture in userappaccess userdbaccess appaccess dbaccess; do
  convert "$SHOTS_OUT/$picture.bmp" "$SHOTS_OUT/$picture.png"
  rm -f "$SHOTS_OUT/$picture.bmp"
  echo "$SHOTS_OUT/$picture.png"
done
