#!/bin/sh
# Side by side, in one run: this host (build/bin/luarun, headless) and LOVE 11.4 (under Xvfb),
# the same three scenes, Mesa's software rasterizer for both, 960x640. Prints the main thread's
# CPU per frame (per 1,000 labels made for "create") and the wall time, medians of 7 blocks,
# in ROUNDS rounds (5 by default).
#   bench/love/run.sh [path/to/luarun]      (LOVE: apt-get install love; Xvfb: xvfb)
# BEFORE=path/to/another/luarun measures that one too in each round (a build before a change),
# with its own columns. BENCH_LOCK=/tmp/timing.lock takes that lock and cores BENCH_CPUS (0,1) for
# each program's run alone, so a long run leaves the timing cores to others between its steps
# (then do not also run the whole script under that lock).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
luarun=${1:-$here/../../build/bin/luarun}
command -v love >/dev/null || { echo "LOVE is not installed (apt-get install love)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The machine's load drifts over a run, so the two programs are measured in rounds, one after the
# other, the first of a round taking turns; a scene's ratio is the median of its rounds' ratios.
rounds=${ROUNDS:-5}
before=${BEFORE:-}
pin() {
  if [ -n "${BENCH_LOCK:-}" ]; then flock "$BENCH_LOCK" taskset -c "${BENCH_CPUS:-0,1}" "$@"; else "$@"; fi
}
host() {
  pin env HOST_HEADLESS=1 "$luarun" "$here/host_scenes.lua" "$1" --frames 100000 | grep '^RESULT' | sed "s/\$/ $2/" >>"$out"
}
host_before() {
  [ -n "$before" ] || return 0
  pin env HOST_HEADLESS=1 "$before" "$here/host_scenes.lua" "$1" --frames 100000 | grep '^RESULT' |
    sed -e "s/^RESULT host/RESULT before/" -e "s/\$/ $2/" >>"$out"
}
love_() {
  (cd "$here" && pin env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" love . "$1") |
    grep '^RESULT' | sed "s/\$/ $2/" >>"$out"
}
for round in $(seq 1 "$rounds"); do
  for scene in sprites labels create; do
    if [ $((round % 2)) -eq 1 ]; then host "$scene" "$round"; host_before "$scene" "$round"; love_ "$scene" "$round"
    else love_ "$scene" "$round"; host_before "$scene" "$round"; host "$scene" "$round"; fi
  done
done
awk -v rounds="$rounds" '
  function median(list, n,    i, j, t, a) {
    for (i = 1; i <= n; ++i) a[i] = list[i]
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && a[j - 1] > a[j]; --j) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
    return a[int((n + 1) / 2)]
  }
  { cpu[$2 " " $3 " " $6] = $4; wall[$2 " " $3 " " $6] = $5 }
  END {
    split("sprites labels create", scenes, " ")
    split("2,000 rotated moving sprites|the same with 200 labels|1,000 labels created", names, "|")
    split("1.0 1.0 2.0", goals, " ")
    printf "%d rounds; medians over the rounds\n", rounds
    printf "%-30s %11s %11s %7s %5s %12s %12s   %s\n", "scene (ms)", "host CPU", "LOVE CPU", "ratio", "goal", "host wall", "LOVE wall", "ratio of each round"
    for (i = 1; i <= 3; ++i) {
      s = scenes[i]; each = ""; eachBefore = ""; haveBefore = 0
      for (r = 1; r <= rounds; ++r) {
        h[r] = cpu["host " s " " r]; l[r] = cpu["love " s " " r]
        hw[r] = wall["host " s " " r]; lw[r] = wall["love " s " " r]
        q[r] = l[r] > 0 ? h[r] / l[r] : 0
        each = each sprintf(" %.2f", q[r])
        if (("before " s " " r) in cpu) {
          haveBefore = 1; b[r] = cpu["before " s " " r]; bq[r] = l[r] > 0 ? b[r] / l[r] : 0
          eachBefore = eachBefore sprintf(" %.2f", bq[r])
        }
      }
      printf "%-30s %11.2f %11.2f %6.2fx %4sx %12.2f %12.2f  %s\n", names[i], median(h, rounds), median(l, rounds), median(q, rounds), goals[i], median(hw, rounds), median(lw, rounds), each
      if (haveBefore)
        printf "%-30s %11.2f %11.2f %6.2fx %4sx %12s %12s  %s\n", "  before", median(b, rounds), median(l, rounds), median(bq, rounds), goals[i], "", "", eachBefore
    }
  }' "$out"
