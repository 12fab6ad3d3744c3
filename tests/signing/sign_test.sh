#!/usr/bin/env bash
# Signs copies of the program with a test certificate issued by a test CA: once without a
# timestamp, once with an RFC 3161 timestamp from a local timestamp authority (`openssl ts`
# behind tsa_server.py on 127.0.0.1). Verifies both signatures and the timestamp's
# countersignature against the test CA, refuses a tampered copy, and reads the signed program's
# resources back under Wine.
#   sign_test.sh <installer.exe> <win32_tests.exe> <wine-run>
set -euo pipefail
program=$1 resource_tests=$2 wine_run=$3
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
source "$here/tests/signing/local_tsa.bash"
trap 'stop_local_tsa; rm -rf "$work"' EXIT
fail() {
  [[ -f $work/verify.txt ]] && cat "$work/verify.txt" >&2
  echo "FAILED: $*" >&2
  exit 1
}

start_local_tsa "$work"
pki=$work/pki

# Without a timestamp: signed, and told that the signature ends with the certificate.
cp "$program" "$work/plain.exe"
"$here/scripts/sign" "$pki/signer.pem" "$pki/signer-key.pem" "$work/plain.exe" >"$work/sign.txt"
grep -q "without a timestamp: the signature ends with the certificate" "$work/sign.txt" ||
  fail "signing without a timestamp did not say so: $(cat "$work/sign.txt")"
cmp -s "$program" "$work/plain.exe" && fail "the program was not changed by signing"
osslsigncode verify -CAfile "$pki/ca.pem" -in "$work/plain.exe" >"$work/verify.txt" 2>&1 ||
  fail "the signature does not verify"
grep -q "Signature verification: ok" "$work/verify.txt" || fail "the signature does not verify"
grep -q "Timestamp is not available" "$work/verify.txt" ||
  fail "a signature made without a timestamp authority carries a timestamp"

# With a timestamp from the local authority.
cp "$program" "$work/installer.exe"
"$here/scripts/sign" "$pki/signer.pem" "$pki/signer-key.pem" "$work/installer.exe" \
  --timestamp "$TSA_URL" >"$work/sign.txt"
grep -q "timestamped by $TSA_URL" "$work/sign.txt" || fail "$(cat "$work/sign.txt")"
grep -q '"POST / HTTP' "$work/tsa.log" || fail "the timestamp authority was not asked"
osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" -in "$work/installer.exe" \
  >"$work/verify.txt" 2>&1 || fail "the timestamped signature does not verify"
grep -q "Signature verification: ok" "$work/verify.txt" || fail "the signature does not verify"
grep -q "Timestamp Server Signature verification: ok" "$work/verify.txt" ||
  fail "the timestamp's countersignature does not verify"
# The countersignature's chain ends in the test CA, through the test authority.
sed -n '/^Timestamp verified using:/,/^Timestamp Server Signature/p' "$work/verify.txt" \
  >"$work/tsa-chain.txt"
grep -q "Subject: /CN=Installer Test CA/" "$work/tsa-chain.txt" ||
  fail "the timestamp was not verified against the test CA"
grep -q "Subject: /CN=Installer Test Timestamp Authority/" "$work/tsa-chain.txt" ||
  fail "the timestamp was not made by the test authority"

# Against another CA the countersignature does not verify: the check above means something.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Another CA" \
  -keyout "$work/other-key.pem" -out "$work/other-ca.pem" 2>/dev/null
osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$work/other-ca.pem" \
  -in "$work/installer.exe" >"$work/other.txt" 2>&1 || true
grep -q "Timestamp Server Signature verification: ok" "$work/other.txt" &&
  fail "the timestamp verifies against a CA that did not issue its authority"

# A changed byte must break the signature.
cp "$work/installer.exe" "$work/tampered.exe"
printf 'X' | dd of="$work/tampered.exe" bs=1 seek=4096 conv=notrunc status=none
if osslsigncode verify -CAfile "$pki/ca.pem" -TSA-CAfile "$pki/ca.pem" \
     -in "$work/tampered.exe" >/dev/null 2>&1; then
  fail "a tampered program still verifies"
fi

SETUP_PROGRAM_UNDER_TEST="Z:$work/installer.exe" "$wine_run" "$resource_tests" \
  --gtest_filter='ProgramResources.*'
echo "signed without and with a timestamp, verified against the test CA, and its resources read back"
