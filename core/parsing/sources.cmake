# The parsing core: code that turns bytes into results with the C and C++
# standard libraries, cJSON, zlib and the LZMA SDK only. The Windows programs
# link it as tavik_parsing (core/CMakeLists.txt); fuzz/ builds the same list
# natively with sanitizers, which keeps every system header out of it.
set(TAVIK_PARSING_SOURCES
  "${CMAKE_CURRENT_LIST_DIR}/archive_path.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/argument_quoting.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/command_line_tokens.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/install_files.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/json_util.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/packed_trailer.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/path_names.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/product_config_reader.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_archive.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_block_decoder.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_block_plan.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_block_stages.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_failure_text.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_memory_input.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_pack_reader.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_payload_check.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sz/sz_ppmd_decoder.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/text.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/ui_documents.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/version_text.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_directory.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_entry_data.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_input.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_records.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_refusal.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/zip/zip_times.cpp")
