#!/bin/sh
# Side by side, in one run: this host (build/bin/luarun, headless) and LOVE 11.4 (under Xvfb),
# the same three scenes, Mesa's software rasterizer for both, 960x640. Prints the main thread's
# CPU per frame (per 1,000 labels made for "create") and the wall time, medians of 7 blocks.
#   bench/love/run.sh [path/to/luarun]      (LOVE: apt-get install love; Xvfb: xvfb)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
luarun=${1:-$here/../../build/bin/luarun}
command -v love >/dev/null || { echo "LOVE is not installed (apt-get install love)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed (apt-get install xvfb)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for scene in sprites labels create; do
  HOST_HEADLESS=1 "$luarun" "$here/host_scenes.lua" "$scene" --frames 100000 | grep '^RESULT' >>"$out"
  (cd "$here" && LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" love . "$scene") |
    grep '^RESULT' >>"$out"
done
awk '
  { cpu[$2 " " $3] = $4; wall[$2 " " $3] = $5 }
  END {
    split("sprites labels create", scenes, " ")
    split("2,000 rotated moving sprites|the same with 200 labels|1,000 labels created", names, "|")
    split("1.0 1.0 2.0", goals, " ")
    printf "%-30s %11s %11s %7s %5s %12s %12s\n", "scene (ms)", "host CPU", "LOVE CPU", "ratio", "goal", "host wall", "LOVE wall"
    for (i = 1; i <= 3; ++i) {
      s = scenes[i]; h = cpu["host " s]; l = cpu["love " s]
      printf "%-30s %11.2f %11.2f %6.2fx %4sx %12.2f %12.2f\n", names[i], h, l, (l > 0 ? h / l : 0), goals[i], wall["host " s], wall["love " s]
    }
  }' "$out"
