# Authenticode signing of what the build ships, with osslsigncode (SHA-256).
# With TAVIK_SIGN_PKCS12 set, the launcher and the uninstaller are signed right
# after they are linked, so that the installer embeds signed copies; then the
# installer itself and the MSI package.

set(TAVIK_SIGN_PKCS12 "" CACHE FILEPATH
    "PKCS#12 file (code-signing certificate and key) that signs the programs and the MSI; empty: no signing")
set(TAVIK_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File whose first line is the PKCS#12 password")
set(TAVIK_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 timestamp server; empty: no timestamp")
set(TAVIK_SIGN_VERIFY_ROOT "" CACHE STRING
    "For the tests: the signer's root certificate as <path> of <path>.pem and <path>.cer")

set(TAVIK_SIGN_COMMAND "")
if(TAVIK_SIGN_PKCS12)
  if(NOT EXISTS "${TAVIK_SIGN_PKCS12}")
    message(FATAL_ERROR "TAVIK_SIGN_PKCS12 names no file: ${TAVIK_SIGN_PKCS12}")
  endif()
  find_program(TAVIK_OSSLSIGNCODE NAMES osslsigncode REQUIRED)
  set(TAVIK_SIGN_COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/sign-file.sh" "${TAVIK_OSSLSIGNCODE}"
      "${TAVIK_SIGN_PKCS12}")
  if(TAVIK_SIGN_PASSWORD_FILE)
    list(APPEND TAVIK_SIGN_COMMAND "--password-file=${TAVIK_SIGN_PASSWORD_FILE}")
  endif()
  if(TAVIK_SIGN_TIMESTAMP_URL)
    list(APPEND TAVIK_SIGN_COMMAND "--timestamp=${TAVIK_SIGN_TIMESTAMP_URL}")
  endif()
endif()

# Signs the target's file in place after every link (when signing is on).
function(tavik_sign_after_build target)
  if(TAVIK_SIGN_COMMAND)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${TAVIK_SIGN_COMMAND} "$<TARGET_FILE:${target}>"
      COMMENT "Signing ${target}"
      VERBATIM)
  endif()
endfunction()
