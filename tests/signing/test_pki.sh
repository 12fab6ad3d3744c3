#!/usr/bin/env bash
# Makes a throw-away public key infrastructure for the signing tests in DIR: a test CA
# (ca.pem), a code-signing certificate it issued (signer.pem, signer-key.pem), and a timestamp
# authority it issued (tsa.pem, tsa-key.pem; extendedKeyUsage critical timeStamping, as RFC 3161
# requires) with its `openssl ts` configuration (tsa.cnf). Valid for two days.
#   test_pki.sh DIR
set -euo pipefail
dir=$1
mkdir -p "$dir"
cd "$dir"

cat >tsa.cnf <<'CONF'
[test_ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[test_signer]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid

[test_tsa]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid

[tsa]
default_tsa = test_tsa_reply

[test_tsa_reply]
serial = ./tsa-serial
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
CONF
echo 01 >tsa-serial

quiet() { "$@" >/dev/null 2>&1 || { "$@"; exit 1; }; }
quiet openssl req -x509 -newkey rsa:2048 -nodes -days 2 -utf8 \
  -subj "/CN=Installer Test CA/O=澄岚软件工作室" \
  -config tsa.cnf -extensions test_ca -keyout ca-key.pem -out ca.pem
issue() {  # name, subject, extensions section
  quiet openssl req -newkey rsa:2048 -nodes -utf8 -subj "$2" -keyout "$1-key.pem" -out "$1.csr"
  quiet openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca-key.pem -CAcreateserial -days 2 \
    -extfile tsa.cnf -extensions "$3" -out "$1.pem"
  rm -f "$1.csr"
}
issue signer "/CN=澄岚软件工作室 测试/O=澄岚软件工作室" test_signer
issue tsa "/CN=Installer Test Timestamp Authority/O=澄岚软件工作室" test_tsa
