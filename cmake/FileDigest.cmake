# Writes the SHA-256 digest of INPUT to OUTPUT: 64 lower-case hexadecimal digits, nothing else.
# An OUTPUT that already holds them is left as it is, so that what is built from it stays up to
# date.
#   cmake -DINPUT=file -DOUTPUT=digest -P FileDigest.cmake
file(SHA256 "${INPUT}" _digest)
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" _written)
  if(_written STREQUAL _digest)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${_digest}")
