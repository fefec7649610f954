#!/bin/sh
# Includes run one way, down the layers of each tree:
#   game/:   app < kit < screens < room < care, style, kitchen, puzzles < scenes
#   engine/: base < store < audio, input, action, render < scene < ui, fx < platform
# A folder includes only folders below it (never a sibling of its own rank, never one above),
# and the engine includes nothing of the game. A new folder needs its rank here.
# Usage: tests/layers.sh SOURCE_DIR
cd "$1" || exit 2
gameRank() {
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
engineRank() {
  case "$1" in
    base) echo 0 ;;
    store) echo 1 ;;
    audio | input | action | render) echo 2 ;;
    scene) echo 3 ;;
    ui | fx) echo 4 ;;
    platform) echo 5 ;;
    *) echo "" ;;
  esac
}
bad=0
# check TREE RANKFN: every include of TREE/FOLDER/... by a file of TREE/OTHER/.
check() {
  tree=$1
  rankOf=$2
  for f in "$tree"/*/*.h "$tree"/*/*.cpp; do
    [ -e "$f" ] || continue
    from=${f#"$tree"/}
    from=${from%%/*}
    fromRank=$($rankOf "$from")
    if [ -z "$fromRank" ]; then
      echo "$f is in $tree/$from/, which has no rank in tests/layers.sh"
      bad=1
      continue
    fi
    for inc in $(grep -o "^#include \"$tree/[a-z]*/" "$f" | sed "s|#include \"$tree/||; s|/\$||" | sort -u); do
      [ "$inc" = "$from" ] && continue
      incRank=$($rankOf "$inc")
      if [ -z "$incRank" ] || [ "$incRank" -ge "$fromRank" ]; then
        echo "$f includes $tree/$inc/, which is not below $tree/$from/"
        bad=1
      fi
    done
  done
}
check game gameRank
check engine engineRank
for f in $(grep -l '^#include "game/' -r engine); do
  echo "$f includes the game; the engine knows nothing of it"
  bad=1
done
[ $bad = 0 ] && echo "every folder of game/ and engine/ includes only folders below it"
exit $bad
