# tavik_usage_text(<target> <installer|uninstaller>)
# Gives target the header "usage_text.h" (kUsageText): the program's usage
# text, written from the README's command-line and exit-code tables, so that
# what /? shows is what the README says.
find_program(TAVIK_PYTHON3 NAMES python3 REQUIRED)

function(tavik_usage_text target program)
  set(_dir "${TAVIK_GENERATED_DIR}/${program}_usage")
  set(_header "${_dir}/usage_text.h")
  file(MAKE_DIRECTORY "${_dir}")
  add_custom_command(OUTPUT "${_header}"
    COMMAND "${TAVIK_PYTHON3}" -B "${PROJECT_SOURCE_DIR}/deployment/usage_text.py"
            "${PROJECT_SOURCE_DIR}/README.md" ${program} "${_header}"
    DEPENDS "${PROJECT_SOURCE_DIR}/README.md" "${PROJECT_SOURCE_DIR}/deployment/usage_text.py"
            "${PROJECT_SOURCE_DIR}/deployment/readme_tables.py"
    COMMENT "Writing the ${program}'s usage text from README.md"
    VERBATIM)
  target_sources(${target} PRIVATE "${_header}")
  target_include_directories(${target} PRIVATE "${_dir}")
endfunction()
