# Delay-loaded system libraries. GNU ld has no /DELAYLOAD switch; instead
# dlltool makes a delay-import library from a list of the DLL's functions, and
# a program linked against it loads the DLL on the first call of one of them
# (through __delayLoadHelper2 of the MinGW run-time) instead of at its start.
# Under Wine, and in part on Windows, user32, gdi32, shell32, ole32 and wintrust
# cost tens of milliseconds to load, which a program pays on every start even
# when its run never shows a window, makes a shortcut or checks a signature.
#
# The list of functions is read from the toolchain's own import library, so
# the delay-import library offers exactly what the ordinary one does (data
# exports cannot be delay-loaded and are left out).
#
# Careful: a delay-loaded function loads its DLL under the system's loader lock
# on its first call, so a program that delay-loads must never end a thread
# from outside (TerminateThread may leave that lock held, and the next
# delay-load would then wait forever). None of the programs does: the file-lock
# probes of the installer and the uninstaller no longer end threads. (A quiet
# install of a delay-loading installer once hung that way after the
# lock-holder step timed out.)
#
# Careful: on i686, GNU ld (2.40) drops the code of an import-library member
# that is reached only through its import slot ("__imp__Name@N"), which is how
# a call declared __declspec(dllimport) reaches it. For a delay-import member
# that code is the thunk the slot points at until the DLL is loaded: the slot
# was left null and the first call jumped to address 0 (the 32-bit launcher
# crashed on every start). 32-bit builds therefore compile system functions
# without dllimport (DECLSPEC_IMPORT is empty, cmake/Programs.cmake): every
# call names the thunk itself, and ld keeps it.
#
# Careful: on x86_64 the thunk that dlltool makes keeps only the integer
# argument registers across the loading, not xmm0-xmm3, so the first call of a
# function taking floating-point arguments could receive garbage. Libraries
# made of such functions (GDI+) are refused; the few of gdi32 are left out of
# its delay-import library, so a call of one stays an ordinary import.
set(_delay_load_refused gdiplus d2d1 dwrite)
set(_delay_load_float_functions AngleArc SetMiterLimit)

set(_delay_dir "${CMAKE_BINARY_DIR}/delayload")
file(MAKE_DIRECTORY "${_delay_dir}")
find_program(TAVIK_NM NAMES ${TAVIK_TRIPLET}-nm REQUIRED)
find_program(TAVIK_DLLTOOL NAMES ${TAVIK_TRIPLET}-dlltool REQUIRED)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # 32-bit names carry the stdcall decoration ("MessageBoxW@16"); the DLL
  # exports them without it.
  set(_dlltool_machine -m i386 -k)
else()
  set(_dlltool_machine -m i386:x86-64)
endif()

# tavik_delay_import_library(<out-var> <name>): the delay-import library of
# <name>.dll, made at configure time from lib<name>.a.
function(tavik_delay_import_library out name)
  if(name IN_LIST _delay_load_refused)
    message(FATAL_ERROR "${name} takes floating-point arguments and cannot be delay-loaded")
  endif()
  set(_lib "${_delay_dir}/lib${name}-delay.a")
  if(NOT EXISTS "${_lib}")
    find_library(_import_${name} NAMES "lib${name}.a" REQUIRED NO_CACHE)
    execute_process(COMMAND "${TAVIK_NM}" "${_import_${name}}" OUTPUT_VARIABLE _symbols
                    COMMAND_ERROR_IS_FATAL ANY)
    # A function has its thunk ("T name") and its import slot ("I __imp_name").
    string(REGEX MATCHALL "[0-9a-f]+ T [^\n]+" _thunks "${_symbols}")
    string(REGEX MATCHALL "[0-9a-f]+ I __imp_[^\n]+" _slots "${_symbols}")
    list(TRANSFORM _thunks REPLACE "^[0-9a-f]+ T " "")
    list(TRANSFORM _slots REPLACE "^[0-9a-f]+ I __imp_" "")
    set(_exports "")
    foreach(_symbol IN LISTS _slots)
      if(NOT _symbol IN_LIST _thunks)
        continue()
      endif()
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        string(REGEX REPLACE "^_" "" _symbol "${_symbol}")
      endif()
      string(REGEX REPLACE "@[0-9]+$" "" _plain "${_symbol}")
      if(NOT _plain IN_LIST _delay_load_float_functions)
        string(APPEND _exports "  ${_symbol}\n")
      endif()
    endforeach()
    if(_exports STREQUAL "")
      message(FATAL_ERROR "no functions found in ${_import_${name}}")
    endif()
    file(WRITE "${_delay_dir}/${name}.def" "LIBRARY ${name}.dll\nEXPORTS\n${_exports}")
    execute_process(COMMAND "${TAVIK_DLLTOOL}" ${_dlltool_machine} -d "${_delay_dir}/${name}.def"
                            -D "${name}.dll" -y "${_lib}"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
  set(${out} "${_lib}" PARENT_SCOPE)
endfunction()

# tavik_delay_load(<target> <name>...): <target> loads each <name>.dll on first
# use. The delay-import libraries come right after the libraries the target
# names itself, ahead of the ordinary import libraries that the core and the
# toolkit bring, so every call from those libraries resolves to them: a target
# must therefore name every static library whose calls are to be delayed (an
# archive that first appears after them would take the ordinary imports).
function(tavik_delay_load target)
  foreach(_name IN LISTS ARGN)
    tavik_delay_import_library(_lib ${_name})
    target_link_libraries(${target} PRIVATE "${_lib}")
  endforeach()
endfunction()
