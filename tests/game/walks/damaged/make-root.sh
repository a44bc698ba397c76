#!/usr/bin/env bash
# Makes the folder of a damaged install for the walks of this folder: links to the game's own
# files, but for those the walk's install has damaged. "files" (the default): level 1's
# configuration cut inside its properties, and the first hidden-object game's configuration of
# random bytes; "menu-scene": the same, and the main menu's scene file cut as well (the game
# cannot go past its preloader); "level": level 1's configuration whole but for its income goal,
# below 0, level 2's naming level 35, and level 3's goals all of 0 (met at the start);
# "tables": the buildings catalogue whole but for the aqua park's cost, below 0, and the upgrades
# table whole but for the PR agency's price, a word, and the truck station's second feature's
# index, 0; "tables-cut": the buildings catalogue cut inside a type; "full-disk": nothing damaged
# (the walk fills the disk itself); "screens": the options' way back, the level results' way on to
# the map and the quit question's Yes renamed in their scene files; "texts": the texts file whole
# but for New game's text, 200,000 words, and the greeting's, a million letters; "profile":
# nothing damaged (the walk's profile is).
# Usage: make-root.sh SOURCE_DIR ROOT [WALK]
set -euo pipefail
src=$1
root=$2
walk=${3:-files}
rm -rf "$root"
mkdir -p "$root/assets/levels" "$root/assets/scenes"
ln -s "$src/icon.png" "$root/icon.png"
for entry in "$src"/assets/*; do
  case ${entry##*/} in
    levels | scenes) ;;
    strings) [[ $walk == texts ]] || ln -s "$entry" "$root/assets/" ;;
    *) ln -s "$entry" "$root/assets/" ;;
  esac
done
if [[ $walk == texts ]]; then
  mkdir "$root/assets/strings"
  texts=$root/assets/strings/Dictionary.xml
  perl -pe 's/(<s n="MainMenu_NewGame">)[^<]*/$1 . ("word " x 200000)/e;
            s/(<s n="MainMenu_WelcomeTxt">)[^<]*/$1 . ("W" x 1000000)/e' \
    "$src/assets/strings/Dictionary.xml" > "$texts"
  grep -q '<s n="MainMenu_NewGame">word word' "$texts"
  grep -q '<s n="MainMenu_WelcomeTxt">WWWW' "$texts"
fi
for entry in "$src"/assets/scenes/*; do ln -s "$entry" "$root/assets/scenes/"; done
if [[ $walk == menu-scene ]]; then
  menu=$root/assets/scenes/MainMenuScene.oscn
  rm "$menu"
  head -c 3000 "$src/assets/scenes/MainMenuScene.oscn" > "$menu"
fi
if [[ $walk == screens ]]; then
  for renamed in OptionsScene:BackButton LevelCompletedScene:OkButton \
    QuitConfirmationScene:YesButton; do
    scene=$root/assets/scenes/${renamed%%:*}.oscn
    node=${renamed##*:}
    rm "$scene"
    sed "s/Name=\"Name\" Value=\"$node\"/Name=\"Name\" Value=\"${node}Renamed\"/" \
      "$src/assets/scenes/${renamed%%:*}.oscn" > "$scene"
    grep -q "Value=\"${node}Renamed\"" "$scene"
  done
fi
for entry in "$src"/assets/levels/*; do
  name=${entry##*/}
  case $name in
    common | level1 | level2 | level3 | minigame_hidden1)
      mkdir "$root/assets/levels/$name"
      for file in "$entry"/*; do ln -s "$file" "$root/assets/levels/$name/"; done
      ;;
    *) ln -s "$entry" "$root/assets/levels/" ;;
  esac
done
config=$root/assets/levels/level1/LevelConfiguration.xml
original=$src/assets/levels/level1/LevelConfiguration.xml
case $walk in
  files | menu-scene)
    rm "$config"
    cut=$(grep -b -o 'InitMoney' "$original" | head -n 1 | cut -d: -f1)
    head -c "$cut" "$original" > "$config"
    minigame=$root/assets/levels/minigame_hidden1/MiniGameConfiguration.xml
    rm "$minigame"
    printf '\x93\x01\xff\xfe\x7fMiniGame\x01\x02' > "$minigame"
    ;;
  level)
    rm "$config"
    sed 's/Type="Income" Value="[^"]*"/Type="Income" Value="-5"/' "$original" > "$config"
    grep -q 'Type="Income" Value="-5"' "$config"
    named=$root/assets/levels/level2/LevelConfiguration.xml
    rm "$named"
    sed 's/Name="Name" Value="2"/Name="Name" Value="35"/' \
      "$src/assets/levels/level2/LevelConfiguration.xml" > "$named"
    grep -q 'Name="Name" Value="35"' "$named"
    met=$root/assets/levels/level3/LevelConfiguration.xml
    rm "$met"
    sed 's/\(<Objective [^>]*\)Value="[^"]*"/\1Value="0"/' \
      "$src/assets/levels/level3/LevelConfiguration.xml" > "$met"
    [[ $(grep -c '<Objective [^>]*Value="0"' "$met") -eq 3 ]]
    ;;
  tables)
    catalogue=$root/assets/levels/common/BuildingsConfiguration.xml
    rm "$catalogue"
    perl -0pe 's/(<string Name="Name" Value="AquaPark" \/>.*?<float Name="Cost" Value=")[^"]*/${1}-100/s' \
      "$src/assets/levels/common/BuildingsConfiguration.xml" > "$catalogue"
    grep -q '<float Name="Cost" Value="-100"' "$catalogue"
    upgrades=$root/assets/levels/common/UpgradesConfiguration.xml
    rm "$upgrades"
    perl -0pe 's/(<Name Value="PRAgency" \/>.*?<Price Value=")[^"]*/${1}lots/s;
               s/(<AllowsBuildingFeature Building="TruckStation" FeatureIndex=")[^"]*/${1}0/s' \
      "$src/assets/levels/common/UpgradesConfiguration.xml" > "$upgrades"
    grep -q '<Price Value="lots"' "$upgrades"
    grep -q 'Building="TruckStation" FeatureIndex="0"' "$upgrades"
    ;;
  tables-cut)
    catalogue=$root/assets/levels/common/BuildingsConfiguration.xml
    rm "$catalogue"
    cut=$(grep -b -o '<string Name="Name" Value="Cafe"' "$src/assets/levels/common/BuildingsConfiguration.xml" | head -n 1 | cut -d: -f1)
    head -c "$cut" "$src/assets/levels/common/BuildingsConfiguration.xml" > "$catalogue"
    ;;
  full-disk | screens | texts | profile) ;;
  *)
    echo "make-root.sh: no install for the walk \"$walk\"" >&2
    exit 1
    ;;
esac
