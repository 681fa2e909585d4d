# Sourced by the scripts that install or call a versioned Debian package: which versions this
# Debian release carries, read from apt's package lists (fetched by apt-get update).
#
# release_versions sets
#   release_clang       N of clang-N for the libFuzzer targets: the release's own clang (the one
#                       the `clang` package brings) or, where that is older than 16, the oldest
#                       newer one the release has; with its runtime, libclang-rt-N-dev, either way
#   release_postgresql  N of the release's PostgreSQL server postgresql-N (the one the
#                       `postgresql` package brings), which must have postgresql-N-wal2json
# and fails, saying why, when the lists hold no such package.
release_versions() {
  local names depends default n
  release_clang=
  release_postgresql=
  # Each apt-cache call reads the whole cache: two calls in all.
  names=$(apt-cache pkgnames 2>/dev/null) || names=
  depends=$(apt-cache depends clang postgresql 2>/dev/null) || depends=
  # (Both read the locals above.)
  release_has() { grep -qxF -- "$1" <<<"$names"; }
  # The N of NAME-N that the package NAME depends on.
  release_default_of() {
    awk -v name="$1" '/^[^ ]/ {package = $1}
      package == name && $1 == "Depends:" && $2 ~ "^" name "-[0-9]+$" && !found {
        sub("^" name "-", "", $2); print $2; found = 1 }' <<<"$depends"
  }

  default=$(release_default_of clang)
  if [ -n "$default" ] && [ "$default" -ge 16 ] && release_has "libclang-rt-$default-dev"; then
    release_clang=$default
  else
    for n in $(sed -n 's/^clang-\([0-9][0-9]*\)$/\1/p' <<<"$names" | sort -n); do
      if [ "$n" -ge 16 ] && release_has "libclang-rt-$n-dev"; then
        release_clang=$n
        break
      fi
    done
  fi
  n=$(release_default_of postgresql)
  if [ -n "$n" ] && release_has "postgresql-$n-wal2json"; then
    release_postgresql=$n
  fi

  if [ -z "$release_clang" ]; then
    echo "no clang 16 or newer with libclang-rt-N-dev in this release's package lists" >&2
  fi
  if [ -z "$release_postgresql" ]; then
    echo "no PostgreSQL server with its wal2json in this release's package lists" >&2
  fi
  [ -n "$release_clang" ] && [ -n "$release_postgresql" ]
}
