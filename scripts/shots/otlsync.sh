# Scene "otlsync": localhost's Finance:Plan recorded an outline change after branch's
# Finance:Plan, its replicated target, last took changes over. With branch's Finance:Plan
# chosen, Database > Partition > outline synchronisation lists the database's partitions, the
# replicated one out of step and chosen: otlsync.png. Apply (clicked: its letter is also the
# first filter box's) asks whether to accept or reject
# every change: otlapply.png; cancelled. Edit then shows the editor with a change skipped:
# otlsyneditor.png.
shots_passwords
shots_fresh_root
shots_seed_server
shots_seed_server branch.fixture
# The source's outline changed an hour after the last take-over.
times="$SHOTS_ROOT/server/localhost/app/Finance/Plan/partitions.tim"
[ -f "$times" ] || shots_fail "no partition times at $times"
sed -i 's/^1|1|branch|Finance|Plan|1765843200|/1|1|branch|Finance|Plan|1765846800|/' "$times"
# What those two restructures recorded for the partition, as the server keeps it: Qtr3 added
# after Qtr2, then Qtr4 after Qtr3 and Chugoku renamed Setouchi.
python3 - "$SHOTS_ROOT/server/localhost/app/Finance/Plan" <<'PY' || shots_fail "no outline change file"
import struct, sys
def fnv(data):
    h = 2166136261
    for b in data:
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    return h
def text(t):
    b = t.encode("cp932")
    return struct.pack("<I", len(b)) + b
def member(flags, name, parent, left, previous=""):
    return (struct.pack("<B", flags) + text(name) + text(parent) + text(left) + text(previous) +
            struct.pack("<IBhh", 0, 0, 0, 0) + text("") + struct.pack("<HHB", 0, 0, 0) + text("") +
            struct.pack("<HH", 0, 0))
def dimension(name, members):
    return (struct.pack("<HHH", 0x20, 0, 0) + text(name) + text("") + b"\0" +
            struct.pack("<I", len(members)) + b"".join(members))
def changeset(time, dims):
    return struct.pack("<II", time, len(dims)) + b"".join(dims) + struct.pack("<I", 0)
sets = [changeset(1765845000, [dimension("Year", [member(0x01, "Qtr3", "Year", "Qtr2")])]),
        changeset(1765846800, [dimension("Year", [member(0x01, "Qtr4", "Year", "Qtr3")]),
                               dimension("Market", [member(0x04, "Setouchi", "Market", "Kyushu", "Chugoku")])])]
body = b"QOCH" + struct.pack("<II", 1, len(sets)) + b"".join(sets)
name = "otl%08x.chg" % fnv("1|BRANCH|FINANCE|PLAN".encode())
with open(sys.argv[1] + "/" + name, "wb") as f:
    f.write(body + struct.pack("<I", fnv(body)))
PY
shots_start_console
shots_login admin "$SHOTS_ADMIN_PASSWORD"
shots_browser localhost >/dev/null
# Finance:Plan chosen first: the focus is then in the database list, where F10 reaches the menu.
shots_browser_application F
shots_browser_pick localhost 103 P
shots_login_at branch admin "$SHOTS_ADMIN_PASSWORD"
shots_browser branch >/dev/null
shots_settle 0.3
shots_browser_pick branch 103 P
shots_settle 0.3

shots_keys F10 d p s
shots_wait '#32770' 'ｱｳﾄﾗｲﾝの同期化' 1136 >/dev/null
shots_settle 0.8
shots_shoot otlsync.png
shots_click "$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝの同期化' 1122)" 20 8
shots_wait '#32770' 'ｱｳﾄﾗｲﾝ変更を適用' 1127 >/dev/null
shots_settle 0.5
shots_shoot otlapply.png
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝ変更を適用'
# Edit opens the synchronisation editor on the partition's changes; the first one unchecked
# is skipped: otlsyneditor.png; cancelled.
shots_click "$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝの同期化' 1121)"
editor=$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝ同期ｴﾃﾞｨﾀ' 1138)
shots_settle 0.5
shots_click "$editor" 30 $((16 + 8))
shots_settle 0.5
shots_shoot otlsyneditor.png
shots_click "$(shots_wait '#32770' 'ｱｳﾄﾗｲﾝ同期ｴﾃﾞｨﾀ' 2)"
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝ同期ｴﾃﾞｨﾀ'
shots_keys Escape
shots_wait_gone '#32770' 'ｱｳﾄﾗｲﾝの同期化'
