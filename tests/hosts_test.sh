#!/usr/bin/env bash
# The recipes of docs/pipelines.md for running parts of one input on other
# machines with GNU parallel over ssh give byte for byte the output of a
# single run: with the program installed on every host, and with a static
# program that parallel carries to a host where it is not installed
# (--basefile). A second host is stood in for by an sshd of the test's own
# on 127.0.0.1, on a free high port, with a host key and a user key made
# for the test; it is stopped at the end, and no traffic leaves 127.0.0.1.
# Usage: hosts_test.sh BUILD_DIR [EMULATOR...]
# A cross build names the emulator that starts its programs.
set -euo pipefail
build=$(cd "$1" && pwd)
shift
emulator=("$@")
for tool in /usr/sbin/sshd ssh ssh-keygen parallel python3 rsync; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (scripts/deps installs it)" >&2
    exit 1
  fi
done
work=$(mktemp -d)
stop() {
  if [ -s "$work/sshd.pid" ]; then
    kill "$(cat "$work/sshd.pid")" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
ssh-keygen -q -t ed25519 -N '' -C hosts-test -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -C hosts-test -f "$work/user_key"
cp "$work/user_key.pub" "$work/authorized_keys"
cat >"$work/sshd_config" <<CONF
ListenAddress 127.0.0.1
Port $port
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
AuthenticationMethods publickey
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
CONF
# Run as root, sshd wants its privilege separation directory.
if [ "$(id -u)" -eq 0 ]; then
  mkdir -p /run/sshd
fi
/usr/sbin/sshd -f "$work/sshd_config" -E "$work/sshd.log"

echo "[127.0.0.1]:$port $(cat "$work/host_key.pub")" >"$work/known_hosts"
cat >"$work/ssh_config" <<CONF
Host second
  HostName 127.0.0.1
  Port $port
  User $(id -un)
  IdentityFile $work/user_key
  IdentitiesOnly yes
  UserKnownHostsFile $work/known_hosts
  GlobalKnownHostsFile /dev/null
  StrictHostKeyChecking yes
  BatchMode yes
CONF
ssh=(ssh -F "$work/ssh_config")
for _ in $(seq 100); do
  if "${ssh[@]}" second true 2>/dev/null; then
    break
  fi
  sleep 0.1
done
if ! "${ssh[@]}" second true; then
  echo "no ssh login to the test's sshd on port $port:" >&2
  cat "$work/sshd.log" >&2
  exit 1
fi

# True if the last job log shows a part that ran on the second host.
ran_there() {
  if ! awk 'NR > 1 && $2 == "second" { found = 1 } END { exit !found }' "$work/jobs"; then
    echo "$1: no part ran on the second host:" >&2
    cat "$work/jobs" >&2
    return 1
  fi
}

fail=0
for program in encipher payoff hailstone; do
  input=$work/$program.in
  case $program in
    encipher) awk 'BEGIN { for (i = 0; i < 20000; i++) print i % 40 + 1, "attack at dawn", i }' ;;
    payoff) awk 'BEGIN { for (i = 0; i < 20000; i++) print 1000 + i, 200, i % 40, "7.25" }' ;;
    hailstone) awk 'BEGIN { for (i = 1; i <= 20000; i++) print i, 3 * i + 1 }' ;;
  esac >"$input"
  "${emulator[@]}" "$build/$program" <"$input" >"$work/one"
  # One job slot here (":") and one on the second host; the program runs
  # there under the same path (an installed program: its name).
  parallel --ssh "${ssh[*]}" -S 1/:,1/second --joblog "$work/jobs" \
    --pipepart -a "$input" --block -1 -k "${emulator[@]}" "$build/$program" >"$work/split"
  if ! cmp -s "$work/one" "$work/split"; then
    echo "$program: output over two hosts differs from a single run" >&2
    fail=1
  fi
  ran_there "$program" || fail=1

  # The static program, carried: parallel copies it into the second
  # host's working directory, which holds nothing before, runs it there
  # as ./PROGRAM, and removes it at the end (--cleanup). Here the jobs run
  # in the directory that holds it.
  static=$build/static/$program
  if [ ! -x "$static" ]; then
    echo "$program: no static program in this build (sanitizer and cross builds have none): --basefile recipe not checked"
    continue
  fi
  rm -rf "$work/carry" "$work/there"
  mkdir "$work/carry" "$work/there"
  cp "$static" "$work/carry/$program"
  (cd "$work/carry" &&
    parallel --ssh "${ssh[*]}" -S 1/:,1/second --basefile "$program" --workdir "$work/there" \
      --cleanup --joblog "$work/jobs" --pipepart -a "$input" --block -1 -k \
      "${emulator[@]}" "./$program") >"$work/split"
  if ! cmp -s "$work/one" "$work/split"; then
    echo "$program: output of the carried static program over two hosts differs from a single run" >&2
    fail=1
  fi
  ran_there "$program" || fail=1
  if [ -e "$work/there/$program" ]; then
    echo "$program: --cleanup left the program on the second host" >&2
    fail=1
  fi
done
exit $fail
