#!/usr/bin/env bash
# A private one-node Slurm cluster on this machine, for the farm-render tests
# and for trying the farm plug-in without a real cluster.
#
#   scripts/slurm-local.sh start [--allow-unavailable] [folder]
#   scripts/slurm-local.sh stop [folder]
#   scripts/slurm-local.sh status [folder]
#
# Everything lives in the folder (default $CELVAN_SLURM_DIR, else
# ${TMPDIR:-/tmp}/celvan-slurm): a munge key, socket and state of its own, a
# generated slurm.conf with its own state folders and ports, logs and process
# id files. Nothing of the machine's own Slurm or munge setup is read or
# touched, and no system service is started. Clients reach the cluster with
# SLURM_CONF=<folder>/slurm.conf (the folder's "env" file sets it).
#
# start waits (bounded) until sinfo shows the node idle. When the daemons
# cannot run here it stops whatever it started, writes the reason to
# <folder>/unavailable and fails; with --allow-unavailable it then exits 0,
# so a test fixture can let the tests that need the cluster skip with that
# reason. stop cancels the cluster's jobs and ends the daemons by the process
# ids they recorded. Needs root (slurmd runs jobs as their submitter).
set -euo pipefail

usage() {
  echo "usage: $0 start [--allow-unavailable] [folder] | stop [folder] | status [folder]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
action=$1
shift
allow_unavailable=0
if [ "$action" = start ] && [ "${1:-}" = --allow-unavailable ]; then
  allow_unavailable=1
  shift
fi
[ $# -le 1 ] || usage
dir=${1:-${CELVAN_SLURM_DIR:-${TMPDIR:-/tmp}/celvan-slurm}}
case $dir in
  /*) ;;
  *) dir=$PWD/$dir ;;
esac
# slurm.conf cannot quote values (and AuthInfo splits at commas).
case $dir in
  *[!A-Za-z0-9_./+@~-]*)
    echo "slurm-local: the folder '$dir' may hold only letters, digits and _ . / + @ ~ -" >&2
    exit 2
    ;;
esac

conf=$dir/slurm.conf
munge_dir=$dir/munge
# A socket's path must stay short (108 bytes); a deep folder gets its
# socket in a folder of its own under /tmp, recorded for stop.
socket_dir_file=$dir/munge-socket-dir
socket=$munge_dir/munge.socket
if [ -s "$socket_dir_file" ]; then
  socket=$(cat "$socket_dir_file")/munge.socket
fi
munged_pid=$munge_dir/munged.pid
ctld_pid=$dir/slurmctld.pid
slurmd_pid=$dir/slurmd.pid
start_timeout=${CELVAN_SLURM_START_TIMEOUT:-90}

log() { echo "slurm-local: $*"; }

# The pid in a pid file when that process is alive and is the named program
# (a stale file may name a recycled pid).
live_pid() {
  local file=$1 name=$2 pid comm
  [ -f "$file" ] || return 1
  pid=$(tr -dc 0-9 <"$file")
  [ -n "$pid" ] || return 1
  comm=$(cat "/proc/$pid/comm" 2>/dev/null) || return 1
  case $comm in
    "$name"*) echo "$pid" ;;
    *) return 1 ;;
  esac
}

stop_pid() {
  local file=$1 name=$2 pid i
  if pid=$(live_pid "$file" "$name"); then
    kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
      log "$name ($pid) did not stop; killing it"
      kill -KILL "$pid" 2>/dev/null || true
    fi
    log "stopped $name ($pid)"
  fi
  rm -f "$file"
}

stop_all() {
  if [ -f "$conf" ] && live_pid "$ctld_pid" slurmctld >/dev/null; then
    # Running jobs would outlive slurmd (their step daemons are detached).
    local jobs i
    jobs=$(SLURM_CONF=$conf timeout 20 squeue -h -o %A 2>/dev/null || true)
    if [ -n "$jobs" ]; then
      SLURM_CONF=$conf timeout 20 scancel $jobs 2>/dev/null || true
      for i in $(seq 1 50); do
        [ -z "$(SLURM_CONF=$conf timeout 20 squeue -h -t R,CG -o %A 2>/dev/null || true)" ] && break
        sleep 0.2
      done
    fi
  fi
  stop_pid "$slurmd_pid" slurmd
  stop_pid "$ctld_pid" slurmctld
  stop_pid "$munged_pid" munged
  if [ -s "$socket_dir_file" ]; then
    rm -rf "$(cat "$socket_dir_file")"
    rm -f "$socket_dir_file"
    socket=$munge_dir/munge.socket
  fi
}

unavailable() {
  local why=$1
  log "cannot start the cluster: $why"
  for f in "$dir/slurmctld.log" "$dir/slurmd.log" "$munge_dir/munged.log"; do
    if [ -s "$f" ]; then
      echo "---- last lines of $f"
      tail -n 15 "$f"
    fi
  done
  stop_all
  mkdir -p "$dir"
  printf '%s\n' "$why" >"$dir/unavailable"
  if [ "$allow_unavailable" = 1 ]; then
    exit 0
  fi
  exit 1
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# Two free ports next to each other, for slurmctld and slurmd.
pick_ports() {
  local p=${CELVAN_SLURM_PORT:-26817} i
  for i in $(seq 1 40); do
    if ! port_in_use "$p" && ! port_in_use $((p + 1)); then
      echo "$p"
      return 0
    fi
    p=$((p + 2))
  done
  return 1
}

# A requeued job is held back for the job credentials' lifetime (cred_expire)
# and a second, so that whatever is left of its previous run (a message to or
# from the node that arrives late, the node's record of the old credential)
# has gone before the job runs again under the same id; started sooner, the
# new run can be ended by it within seconds. Slurm's two minutes are cut to
# half a minute, still far above a launch's delay on a loaded machine, and
# the scheduler looks at waiting jobs every five seconds rather than every
# minute, so a requeued job runs soon after that hold without being started
# early.
write_conf() {
  local host=$1 port=$2 node=$3
  cat >"$conf" <<EOF
# Generated by scripts/slurm-local.sh: a private one-node cluster.
ClusterName=celvanlocal
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket,cred_expire=30
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$ctld_pid
SlurmdPidFile=$slurmd_pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
PlugStackConfig=$dir/plugstack.conf
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/builtin
SchedulerParameters=sched_interval=5
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
SlurmdParameters=config_overrides
ReturnToService=2
MailProg=/bin/true
KillWait=5
MinJobAge=600
SlurmctldTimeout=30
SlurmdTimeout=60
$node NodeAddr=127.0.0.1 State=UNKNOWN
PartitionName=local Nodes=ALL Default=YES MaxTime=INFINITE State=UP
EOF
  : >"$dir/plugstack.conf"
  printf 'export SLURM_CONF=%s\n' "$conf" >"$dir/env"
}

node_state() {
  SLURM_CONF=$conf timeout 10 sinfo -h -N -o %T 2>/dev/null | head -n 1
}

start() {
  if live_pid "$ctld_pid" slurmctld >/dev/null && live_pid "$slurmd_pid" slurmd >/dev/null &&
    [ "$(node_state)" = idle ]; then
    log "already running (SLURM_CONF=$conf)"
    return 0
  fi
  stop_all
  mkdir -p "$dir"
  rm -f "$dir/unavailable" "$dir/slurmctld.log" "$dir/slurmd.log"
  [ "$(id -u)" -eq 0 ] || unavailable "not running as root"
  local p
  for p in munged slurmctld slurmd sinfo sbatch scontrol squeue scancel; do
    command -v "$p" >/dev/null 2>&1 ||
      unavailable "$p is not installed (the munge and slurm-wlm packages; scripts/deps.sh installs them)"
  done

  # munge: a key, socket and state of our own.
  rm -rf "$munge_dir"
  mkdir -m 0700 -p "$munge_dir"
  if command -v mungekey >/dev/null 2>&1; then
    mungekey --create --keyfile="$munge_dir/munge.key" >/dev/null 2>&1 ||
      unavailable "mungekey could not make a key"
  else
    head -c 1024 /dev/urandom >"$munge_dir/munge.key"
  fi
  chmod 0600 "$munge_dir/munge.key"
  if [ ${#socket} -gt 100 ]; then
    mktemp -d /tmp/celvan-munge.XXXXXX >"$socket_dir_file"
    socket=$(cat "$socket_dir_file")/munge.socket
  fi
  munged --force --key-file="$munge_dir/munge.key" --socket="$socket" \
    --pid-file="$munged_pid" --log-file="$munge_dir/munged.log" \
    --seed-file="$munge_dir/munged.seed" </dev/null >>"$munge_dir/munged.log" 2>&1 ||
    unavailable "munged did not start"
  local i
  for i in $(seq 1 50); do
    [ -S "$socket" ] && break
    sleep 0.1
  done
  munge -n -S "$socket" 2>/dev/null | unmunge -S "$socket" >/dev/null 2>&1 ||
    unavailable "munged does not answer on $socket"

  local host port node
  host=$(uname -n)
  host=${host%%.*}
  node=$(slurmd -C 2>/dev/null | head -n 1)
  case $node in
    NodeName=*) ;;
    *) unavailable "slurmd -C did not describe this machine" ;;
  esac
  port=$(pick_ports) || unavailable "no two free ports from ${CELVAN_SLURM_PORT:-26817} on"
  rm -rf "$dir/state" "$dir/spool"
  mkdir -p "$dir/state" "$dir/spool"
  write_conf "$host" "$port" "$node"

  slurmctld -c -i -f "$conf" </dev/null >>"$dir/slurmctld.log" 2>&1 ||
    unavailable "slurmctld did not start"
  slurmd -c -f "$conf" -N "$host" </dev/null >>"$dir/slurmd.log" 2>&1 ||
    unavailable "slurmd did not start"

  local state="" deadline=$((SECONDS + start_timeout))
  while [ $SECONDS -lt $deadline ]; do
    state=$(node_state || true)
    [ "$state" = idle ] && break
    live_pid "$ctld_pid" slurmctld >/dev/null || [ $SECONDS -lt 5 ] ||
      unavailable "slurmctld stopped after starting"
    live_pid "$slurmd_pid" slurmd >/dev/null || [ $SECONDS -lt 5 ] ||
      unavailable "slurmd stopped after starting"
    sleep 0.5
  done
  [ "$state" = idle ] ||
    unavailable "the node did not become idle within ${start_timeout} s (state: ${state:-no answer})"
  log "running: $(SLURM_CONF=$conf sinfo -h -N -o '%N %c CPUs %m MB %T'), SLURM_CONF=$conf"
}

case $action in
  start) start ;;
  stop)
    stop_all
    ;;
  status)
    if live_pid "$ctld_pid" slurmctld >/dev/null && live_pid "$slurmd_pid" slurmd >/dev/null; then
      echo "running: $(node_state), SLURM_CONF=$conf"
    else
      echo "not running"
      exit 1
    fi
    ;;
  *) usage ;;
esac
