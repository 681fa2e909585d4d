#!/usr/bin/env bash
# The installed tree of a build: every file where a desktop looks for it, named after the one
# application id; the command finding the desktop program in a tree installed elsewhere; the manual
# page and the shell completion covering every command and option the command's help lists; the
# metainfo's newest release being the program's version.
#   check-data.sh CMAKE BUILD_DIR APP_ID
set -uo pipefail
cmake=$1 build=$2 id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL - cmake --install"; exit 1; }
share=$prefix/share
for file in bin/quillet libexec/quillet/quillet-desktop share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/man/man1/quillet.1.gz \
  share/bash-completion/completions/quillet share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/symbolic/apps/$id-symbolic.svg; do
  check "installs $file" test -f "$prefix/$file"
done
check "installs the network module in lib/.../quillet/" \
  bash -c "ls '$prefix'/lib*/quillet/libquillet-network.so '$prefix'/lib/*/quillet/libquillet-network.so 2>/dev/null | grep -q ."
for size in 16 22 24 32 48 64 128 256 512; do
  png=$share/icons/hicolor/${size}x$size/apps/$id.png
  check "a ${size}x$size icon" bash -c "identify -format '%m %wx%h' '$png' | grep -qx 'PNG ${size}x$size'"
done
check "the desktop entry is valid" desktop-file-validate "$share/applications/$id.desktop"
check "the desktop entry's icon is the application id" grep -qx "Icon=$id" "$share/applications/$id.desktop"
check "the metainfo is valid" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
check "the metainfo names the application id and its desktop entry" bash -c \
  "grep -q '<id>$id</id>' '$share/metainfo/$id.metainfo.xml' &&
   grep -q '<launchable type=\"desktop-id\">$id.desktop</launchable>' '$share/metainfo/$id.metainfo.xml'"

# A tree installed under another prefix: the command hands the history to the desktop program
# found from its own folder (no display needed).
home=$prefix/home
mkdir -p "$home"
check "the installed command runs the installed desktop program" bash -c \
  "env -u DISPLAY -u WAYLAND_DISPLAY HOME='$home' XDG_DATA_HOME='$home/data' XDG_CONFIG_HOME='$home/config' \
     '$prefix/bin/quillet' history --json | grep -q '^\\['"

# What the command's help lists: each command with the options in its synopsis ("get N [--json]"),
# and the program's options.
help=$("$prefix/bin/quillet" --help)
synopses=$(sed -n '/^Commands:/,/^Options:/p' <<<"$help" | awk -F '  +' 'NF >= 3 && $2 != "(none)" {print $2}')
commands=$(awk '{print $1}' <<<"$synopses")
command_options=$(awk '{for (i = 2; i <= NF; i++) if (match($i, /--[a-z-]+/)) print $1, substr($i, RSTART, RLENGTH)}' \
  <<<"$synopses")
options=$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -o -- '--\?[a-z][a-z-]*' | sort -u)
check "the help lists commands and options" test -n "$commands" -a -n "$options" -a -n "$command_options"
# The manual page's items (the tags of its .TP paragraphs), without roff's markup.
tags=$(gzip -dc "$share/man/man1/quillet.1.gz" | sed 's/\\-/-/g' |
  awk 'tp {print; tp = 0} /^\.TP/ {tp = 1}' | sed 's/\\f[BIRP]//g; s/^\.[A-Z]* //; s/"//g' |
  tr ' ,[]' '\n\n\n\n' | sort -u)
for word in $commands $options $(awk '{print $2}' <<<"$command_options" | sort -u); do
  check "the manual page describes $word" grep -qx -- "$word" <<<"$tags"
done
# The completion, asked as bash asks it.
complete() { # words typed so far, the last being completed
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _quillet
           printf "%s\n" "${COMPREPLY[@]}"' bash "$share/bash-completion/completions/quillet" "$@"
}
for word in $commands; do
  check "the completion offers $word" grep -qx -- "$word" <<<"$(complete quillet '')"
done
for word in $options; do
  check "the completion offers $word" grep -qx -- "$word" <<<"$(complete quillet -)"
done
while read -r command option; do
  check "the completion offers $option after $command" \
    grep -qx -- "$option" <<<"$(complete quillet "$command" '')"
done <<<"$command_options"

version=$("$prefix/bin/quillet" --version | awk '{print $2}')
newest=$(grep -o '<release version="[^"]*"' "$share/metainfo/$id.metainfo.xml" | head -n1 | cut -d'"' -f2)
check "the metainfo's newest release is this version ($version)" test "$newest" = "$version"
check "the manual page is of this version" bash -c "gzip -dc '$share/man/man1/quillet.1.gz' | grep -q '^\.TH .*Quillet $version'"
echo "$failures failed"
exit "$failures"
