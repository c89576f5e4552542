#!/bin/sh
# Starts or stops the one wine server that all Windows tests share. A cold start costs
# seconds; a server that stays up makes each run of the program a fraction of one.
# Everything it starts writes to a log, not to the test's output, so that no background
# process holds on to the pipes of a test.
set -eu
export WINEDEBUG=-all
log="$WINEPREFIX.log"
case "$1" in
start)
    mkdir -p "$WINEPREFIX"
    echo "start $(date -u '+%F %T')" >>"$log"
    # A server left running by an interrupted run, or by the previous round of
    # `ctest --repeat`, goes first, with whatever programs it still serves: every run
    # starts from a prefix that nothing else is using.
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1
    wineserver -p </dev/null >>"$log" 2>&1
    # The first program of a new server has wine boot the prefix (create or update it,
    # start its services) and waits until that is done. Booting it once more by hand, as
    # `wineboot -i` would, races with that boot: two service managers, and in some runs
    # no RPC service, where the console then takes 10 s over each program's first key.
    wine cmd /c exit </dev/null >>"$log" 2>&1
    ;;
stop)
    echo "stop $(date -u '+%F %T')" >>"$log"
    wineserver -k </dev/null >>"$log" 2>&1 || true
    wineserver -w </dev/null >>"$log" 2>&1
    ;;
esac
