#!/usr/bin/env bash
# Leg "peers": the README's test command, warnings as errors, with the peer libraries limited to
# none and then to each one alone (-DCIPHERKIT_PEERS): a machine with any few of the peers
# installed builds and passes the whole suite. Each run's peer runner must report checks against
# its one peer only; with none there is no peer runner. One build tree is reconfigured for each
# set, so only what depends on the peers is rebuilt.
CI_LEG=peers
source "$(dirname "$0")/common.sh"
ci_need g++ cmake make libgtest-dev
ci_need_peers

build="$CI_BUILD/peers"
mapfile -t peers < <(awk '!/^#/ && NF { print $1 }' cmake/peers.txt)
for set in none "${peers[@]}"; do
  ci_log "peers limited to: $set"
  ci_readme_tests "$build" -DCIPHERKIT_PEERS="$set"
  peer_tests=$(ctest --test-dir "$build" -N -L '^peer$' | sed -n 's/^Total Tests: //p')
  if [ "$set" = none ]; then
    [ "$peer_tests" = 0 ] || ci_fail "peers none: $peer_tests peer tests registered"
    continue
  fi
  # The runner's closing report has a line "  ALGORITHM  PEER, PEER..." per algorithm; the
  # peers it names must be exactly this one.
  output=$("$build/tests/cipherkit_peer_tests" --gtest_brief=1)
  sed -n '/^peer checks/,/^\[/p' <<<"$output"
  named=$(awk '/^peer checks/ { on = 1; next }
    on && /^  / && !/not checked/ { $1 = ""; gsub(/[ ,]+/, "\n"); print }' <<<"$output" |
    sed '/^$/d' | sort -u)
  [ "$named" = "$set" ] || ci_fail "peers $set: the runner reports checks against: ${named:-nothing}"
done
ci_log "the suite passed with no peer and with each of: ${peers[*]}"
