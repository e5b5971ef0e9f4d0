# The winget manifest set (version, installer and default-locale files) of what
# the build ships: the installer and, when it is made, the MSI package, written
# into bin/winget/ after both are final (signed when signing is on), so that
# the SHA-256 values are those of the shipped files. Made when the product
# configuration names "package_identifier".

set(TAVIK_WINGET_INSTALLER_URL "" CACHE STRING
    "Download address of the installer for the winget manifest; empty: a placeholder")
set(TAVIK_WINGET_MSI_URL "" CACHE STRING
    "Download address of the MSI package for the winget manifest; empty: a placeholder")

file(READ "${TAVIK_PRODUCT_CONFIG}" _winget_config)
string(FIND "${_winget_config}" "{" _winget_brace)
if(_winget_brace GREATER 0)
  string(SUBSTRING "${_winget_config}" ${_winget_brace} -1 _winget_config)
endif()
string(JSON TAVIK_WINGET_IDENTIFIER ERROR_VARIABLE _winget_error
       GET "${_winget_config}" package_identifier)
if(_winget_error OR TAVIK_WINGET_IDENTIFIER STREQUAL "")
  message(STATUS "No package_identifier in ${TAVIK_PRODUCT_CONFIG}: no winget manifests")
  set(TAVIK_WINGET_IDENTIFIER "")
  return()
endif()

set(TAVIK_WINGET_DIR "${CMAKE_BINARY_DIR}/bin/winget")
set(_winget_files
    "${TAVIK_WINGET_DIR}/${TAVIK_WINGET_IDENTIFIER}.yaml"
    "${TAVIK_WINGET_DIR}/${TAVIK_WINGET_IDENTIFIER}.installer.yaml"
    "${TAVIK_WINGET_DIR}/${TAVIK_WINGET_IDENTIFIER}.locale.en-US.yaml")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(_winget_architecture x64)
else()
  set(_winget_architecture x86)
endif()

set(_winget_installer "${CMAKE_BINARY_DIR}/bin/TavikInstaller.exe")
set(_winget_inputs tavik_installer "${_winget_installer}")
set(_winget_msi_arguments "")
get_property(_winget_msi GLOBAL PROPERTY TAVIK_MSI)
if(_winget_msi)
  find_program(TAVIK_MSIINFO NAMES msiinfo REQUIRED)
  set(_winget_msi_arguments --msi "${_winget_msi}" --msiinfo "${TAVIK_MSIINFO}"
      "--msi-url=${TAVIK_WINGET_MSI_URL}")
  list(APPEND _winget_inputs tavik_msi "${_winget_msi}")
endif()

set(_winget_scripts "${PROJECT_SOURCE_DIR}/deployment/winget_manifests.py"
    "${PROJECT_SOURCE_DIR}/deployment/product_config.py"
    "${PROJECT_SOURCE_DIR}/deployment/readme_tables.py"
    "${PROJECT_SOURCE_DIR}/deployment/return_codes.py")
add_custom_command(OUTPUT ${_winget_files}
  COMMAND "${TAVIK_PYTHON3}" -B "${PROJECT_SOURCE_DIR}/deployment/winget_manifests.py"
          --readme "${PROJECT_SOURCE_DIR}/README.md" --config "${TAVIK_PRODUCT_CONFIG}"
          --out "${TAVIK_WINGET_DIR}" --installer "${_winget_installer}"
          --architecture ${_winget_architecture} "--installer-url=${TAVIK_WINGET_INSTALLER_URL}"
          ${_winget_msi_arguments}
  DEPENDS ${_winget_inputs} ${_winget_scripts} "${PROJECT_SOURCE_DIR}/README.md"
          "${TAVIK_PRODUCT_CONFIG}"
  COMMENT "Writing the winget manifests of ${TAVIK_WINGET_IDENTIFIER}"
  VERBATIM)
add_custom_target(tavik_winget_manifests ALL DEPENDS ${_winget_files})

if(TAVIK_BUILD_TESTS)
  set(_winget_python "${CMAKE_COMMAND}" -E env "PYTHONPATH=${PROJECT_SOURCE_DIR}/deployment"
      "${TAVIK_PYTHON3}" -B)
  add_test(NAME WingetScripts
    COMMAND ${_winget_python} -m unittest discover -s "${PROJECT_SOURCE_DIR}/deployment/tests")
  add_test(NAME WingetManifestsFollowTheRules
    COMMAND ${_winget_python} "${PROJECT_SOURCE_DIR}/deployment/winget_rules.py"
            "${TAVIK_WINGET_DIR}")
  # The README shows the sample product's x86_64 set with placeholder addresses.
  if(_winget_msi AND TAVIK_PRODUCT_CONFIG STREQUAL "${PROJECT_SOURCE_DIR}/installer/resources/config.json"
     AND NOT TAVIK_WINGET_INSTALLER_URL AND NOT TAVIK_WINGET_MSI_URL)
    add_test(NAME ReadmeDeploymentBlocksAreCurrent
      COMMAND ${_winget_python} "${PROJECT_SOURCE_DIR}/deployment/readme_sections.py"
              --readme "${PROJECT_SOURCE_DIR}/README.md" --config "${TAVIK_PRODUCT_CONFIG}"
              --manifests "${TAVIK_WINGET_DIR}" --check)
  endif()
  # A fresh prefix of its own: it installs the MSI machine-wide.
  add_test(NAME WingetEntriesMatchRealInstalls
    COMMAND bash "${PROJECT_SOURCE_DIR}/deployment/tests/deployed_install_test.sh"
            "${CMAKE_BINARY_DIR}" "${TAVIK_WINGET_DIR}" "${TAVIK_PRODUCT_CONFIG}")
  set_tests_properties(WingetEntriesMatchRealInstalls PROPERTIES TIMEOUT 300)
endif()
