# Optional Authenticode signing of the program after every link.
#   -DSETUP_SIGN_CERT=cert.pem -DSETUP_SIGN_KEY=key.pem [-DSETUP_SIGN_TIMESTAMP_URL=http://…]
# With a timestamp authority the signature carries an RFC 3161 countersignature and stays valid
# after the certificate expires; without one it ends with the certificate.
include_guard(GLOBAL)

set(SETUP_SIGN_CERT "" CACHE FILEPATH "PEM certificate (chain) to sign the program with")
set(SETUP_SIGN_KEY "" CACHE FILEPATH "PEM private key of that certificate")
set(SETUP_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 timestamp authority (URL) that countersigns the signature; empty for none")

function(setup_sign_program target)
  if(NOT SETUP_SIGN_CERT AND NOT SETUP_SIGN_KEY)
    if(SETUP_SIGN_TIMESTAMP_URL)
      message(FATAL_ERROR "SETUP_SIGN_TIMESTAMP_URL needs SETUP_SIGN_CERT and SETUP_SIGN_KEY")
    endif()
    return()
  endif()
  if(NOT SETUP_SIGN_CERT OR NOT SETUP_SIGN_KEY)
    message(FATAL_ERROR "Signing needs both SETUP_SIGN_CERT and SETUP_SIGN_KEY")
  endif()
  foreach(file IN ITEMS "${SETUP_SIGN_CERT}" "${SETUP_SIGN_KEY}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "Signing: ${file} does not exist")
    endif()
  endforeach()
  set(timestamp "")
  if(SETUP_SIGN_TIMESTAMP_URL)
    set(timestamp --timestamp "${SETUP_SIGN_TIMESTAMP_URL}")
  else()
    message(STATUS "Signing without a timestamp: the signature ends with the certificate "
                   "(SETUP_SIGN_TIMESTAMP_URL names a timestamp authority)")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${PROJECT_SOURCE_DIR}/scripts/sign" "${SETUP_SIGN_CERT}" "${SETUP_SIGN_KEY}"
            "$<TARGET_FILE:${target}>" ${timestamp}
    COMMENT "Signing $<TARGET_FILE_NAME:${target}>"
    VERBATIM)
endfunction()
