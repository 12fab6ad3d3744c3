# Sourced by the signing tests: the test certificates and a local timestamp authority.
#   start_local_tsa WORK   makes the certificates in WORK/pki (test_pki.sh), starts
#                          tsa_server.py on them and sets TSA_URL
#   stop_local_tsa         ends the server (call it from the caller's EXIT trap)
signing_tests=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

stop_local_tsa() {
  if [[ -n ${tsa_pid:-} ]]; then
    kill "$tsa_pid" 2>/dev/null || true
    wait "$tsa_pid" 2>/dev/null || true
    tsa_pid=
  fi
}

start_local_tsa() {
  local work=$1
  "$signing_tests/test_pki.sh" "$work/pki"
  python3 "$signing_tests/tsa_server.py" "$work/pki" >"$work/tsa-url" 2>"$work/tsa.log" &
  tsa_pid=$!
  local tries=0
  until [[ -s $work/tsa-url ]]; do
    if ((++tries > 100)) || ! kill -0 "$tsa_pid" 2>/dev/null; then
      cat "$work/tsa.log" >&2
      echo "FAILED: the local timestamp authority did not start" >&2
      return 1
    fi
    sleep 0.1
  done
  TSA_URL=$(head -n 1 "$work/tsa-url")
}
