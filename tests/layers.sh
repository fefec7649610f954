#!/bin/sh
# No folder of game/ includes one above it, nor a sibling activity folder: app < kit <
# screens < room < care, style, kitchen, puzzles < scenes. A new folder needs its rank here.
# Usage: tests/layers.sh SOURCE_DIR
cd "$1/game" || exit 2
rank() {
  case "$1" in
    app) echo 0 ;;
    kit) echo 1 ;;
    screens) echo 2 ;;
    room) echo 3 ;;
    care | style | kitchen | puzzles) echo 4 ;;
    scenes) echo 5 ;;
    *) echo 9 ;;
  esac
}
bad=0
for f in */*.h */*.cpp; do
  from=${f%%/*}
  for inc in $(grep -o '^#include "game/[a-z]*/' "$f" | sed 's|#include "game/||; s|/$||' | sort -u); do
    [ "$inc" = "$from" ] && continue
    if [ "$(rank "$inc")" -ge "$(rank "$from")" ]; then
      echo "$f includes game/$inc/, which is not below game/$from/"
      bad=1
    fi
  done
done
[ $bad = 0 ] && echo "every folder of game/ includes only folders below it"
exit $bad
