#!/usr/bin/env bash
# scripts/install-deps against stand-ins for dpkg-query and apt-get: it waits
# while another install holds the package lock and then installs; it gives up
# with one clear line when the lock is never let go; other failures are not
# waited on.
set -euo pipefail
script=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# One package of the list is missing.
cat >"$work/bin/dpkg-query" <<'FAKE'
#!/usr/bin/env bash
pkg=${!#}
if [ "$pkg" = poppler-utils ]; then echo -n 'unknown ok not-installed'; else echo -n 'install ok installed'; fi
FAKE
# apt-get refuses with the lock message while $work/held-for counts down, then works.
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
work=$(dirname "$(dirname "$0")")
echo "$*" >>"$work/calls"
[ -f "$work/first-try" ] || date +%s%N >"$work/first-try"
held=$(cat "$work/held-for" 2>/dev/null || echo 0)
if [ -f "$work/broken" ]; then
  echo "E: Unable to locate package poppler-utils" >&2
  exit 100
fi
if [ "$held" != 0 ]; then
  [ "$held" = forever ] || echo $((held - 1)) >"$work/held-for"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
exit 0
FAKE
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# Each run is cut off after 60 s: a script that never gives up fails here instead of hanging.
run() {
  rm -f "$work/calls" "$work/first-try"
  set +e
  PATH="$work/bin:$PATH" INSTALL_DEPS_LOCK_POLL=0.05 timeout 60 bash "$script" >"$work/out" 2>&1
  status=$?
  set -e
  # How long it went on after its first try of apt-get.
  waited_ms=$((($(date +%s%N) - $(cat "$work/first-try" 2>/dev/null || date +%s%N)) / 1000000))
  [ $status -ne 124 ] || fail "install-deps was still running after 60 s"
}
fail() { echo "$1"; echo "it printed:"; cat "$work/out"; exit 1; }

# Held for three tries of the update, then free: one line saying it waits (by
# default at most ten minutes), then the install.
echo 3 >"$work/held-for"
unset INSTALL_DEPS_LOCK_WAIT
run
[ $status -eq 0 ] || fail "install-deps failed while the lock was let go"
[ "$(grep -c 'waiting for it to finish (at most 10 minutes)' "$work/out")" -eq 1 ] ||
  fail "it did not say once that it waits, at most 10 minutes"
grep -q 'Could not get lock' "$work/out" && fail "the refused tries were shown"
[ "$(grep -c '^update' "$work/calls")" -eq 4 ] || fail "expected four tries of the update"
grep -q '^install .*poppler-utils' "$work/calls" || fail "the missing package was not installed"

# Never let go: it gives up after the wait it names, with one clear line, and installs nothing.
echo forever >"$work/held-for"
INSTALL_DEPS_LOCK_WAIT=3 run
[ $status -ne 0 ] || fail "install-deps passed though the lock was never let go"
grep -q 'still holds the package lock after 3 seconds' "$work/out" || fail "no clear line on giving up"
[ "$waited_ms" -ge 2900 ] || fail "it gave up after $waited_ms ms, before the 3 s it names"
[ "$waited_ms" -lt 30000 ] || fail "it gave up only after $waited_ms ms, not after the 3 s it names"
grep -q '^install' "$work/calls" && fail "it installed while the lock was held"

# Any other failure is not waited on.
echo 0 >"$work/held-for"
touch "$work/broken"
INSTALL_DEPS_LOCK_WAIT=600 run
[ $status -ne 0 ] || fail "a failed apt-get passed"
grep -q 'waiting' "$work/out" && fail "it waited on a failure that is not the lock"
grep -q 'Unable to locate package' "$work/out" || fail "apt-get's own error was hidden"
[ "$(wc -l <"$work/calls")" -eq 1 ] || fail "a failure that is not the lock was tried again"
echo "install-deps waits for the package lock"
