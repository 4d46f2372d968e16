# Sourced: a private Xvfb display for tests and screenshots. Xvfb picks a free display
# itself and tells which (-displayfd), so parallel callers never race for one.
qor_start_xvfb() {
  local out
  out=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out" >/dev/null 2>&1 &
  QOR_XVFB_PID=$!
  for _ in $(seq 100); do
    if [ -s "$out" ] && grep -q '^[0-9][0-9]*$' "$out"; then
      export DISPLAY=":$(cat "$out")"
      rm -f "$out"
      return 0
    fi
    kill -0 "$QOR_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$out"
  echo "Xvfb did not start" >&2; return 1
}
qor_stop_xvfb() { [ -n "${QOR_XVFB_PID:-}" ] && kill "$QOR_XVFB_PID" 2>/dev/null || true; }
