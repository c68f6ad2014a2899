#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are not installed yet. A name of a
# line of scripts/packages (a stage, say) stands for the packages on that line.
#
#   scripts/install-deps.sh STAGE|PACKAGE...
set -euo pipefail
list="$(dirname "$0")/packages"

# The packages that the words $@ stand for.
expand() {
    local word line
    for word in "$@"; do
        line=$(sed -n "s/^$word:\(.*\)/\1/p" "$list")
        if [ -n "$line" ]; then
            # shellcheck disable=SC2086 # a line is a list of words
            expand $line
        else
            echo "$word"
        fi
    done
}

missing=()
for package in $(expand "$@" | sort -u); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
