#!/usr/bin/env bash
# Builds the locales that the tests switch to into one folder, for LOCPATH: es_ES (decimal comma)
# and ps_AF (the Arabic decimal separator U+066B, two bytes in UTF-8).
set -euo pipefail
folder=$1
mkdir -p "$folder"
for locale in es_ES ps_AF; do
    if [ ! -d "$folder/$locale.UTF-8" ]; then
        localedef -i "$locale" -f UTF-8 "$folder/$locale.UTF-8"
    fi
done
