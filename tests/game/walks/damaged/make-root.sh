#!/usr/bin/env bash
# Makes the folder of a damaged install for the walks of this folder: links to the game's own
# files, but for two a damaged install may hold: level 1's configuration cut inside its
# properties, and the first hidden-object game's configuration of random bytes.
# Usage: make-root.sh SOURCE_DIR ROOT
set -euo pipefail
src=$1
root=$2
rm -rf "$root"
mkdir -p "$root/assets/levels"
ln -s "$src/icon.png" "$root/icon.png"
for entry in "$src"/assets/*; do
  [[ ${entry##*/} == levels ]] || ln -s "$entry" "$root/assets/"
done
for entry in "$src"/assets/levels/*; do
  name=${entry##*/}
  case $name in
    level1 | minigame_hidden1)
      mkdir "$root/assets/levels/$name"
      for file in "$entry"/*; do ln -s "$file" "$root/assets/levels/$name/"; done
      ;;
    *) ln -s "$entry" "$root/assets/levels/" ;;
  esac
done
config=$root/assets/levels/level1/LevelConfiguration.xml
original=$src/assets/levels/level1/LevelConfiguration.xml
rm "$config"
cut=$(grep -b -o 'InitMoney' "$original" | head -n 1 | cut -d: -f1)
head -c "$cut" "$original" > "$config"
minigame=$root/assets/levels/minigame_hidden1/MiniGameConfiguration.xml
rm "$minigame"
printf '\x93\x01\xff\xfe\x7fMiniGame\x01\x02' > "$minigame"
