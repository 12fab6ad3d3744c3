# A linker script for the program: the linker's own default script with four small sections
# folded into larger ones of the same kind. The program's sections are aligned to 4 KB in the
# file (so that the system maps the image instead of copying it), so each section costs at least
# a page: the start-up tables (.CRT) and the thread-local template (.tls), a few dozen bytes
# each, go into .data, and .data, a few hundred bytes, goes after the import tables in .idata
# (all are initialised writable data); the unwind tables (.eh_frame) go into .rdata (both
# read-only data). Every symbol the runtime looks these tables up by stays as
# the default script defines it; the data directories of the image are set from those symbols,
# not from section names.
#
# merged_sections_script(<output>) writes the script at configure time from `ld --verbose`, so
# that it follows the toolchain's default; it fails if that default no longer has the expected
# shape.

function(merged_sections_script output)
  execute_process(COMMAND ${CMAKE_LINKER} --verbose OUTPUT_VARIABLE verbose
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ".*\n=+\n(.*)\n=+\n.*" "\\1" script "${verbose}")

  # Cuts the output section NAME out of the script and returns its contents in VARIABLE.
  macro(cut_section name variable)
    string(REGEX MATCH "\n  \\${name} BLOCK\\(__section_alignment__\\) :\n  {\n([^}]*)\n  }\n"
                 block "${script}")
    if(NOT block)
      message(FATAL_ERROR "The default linker script has no section ${name} of the known shape")
    endif()
    set(${variable} "${CMAKE_MATCH_1}")
    string(REPLACE "${block}" "\n" script "${script}")
  endmacro()
  cut_section(.CRT crt)
  cut_section(.tls tls)
  cut_section(.eh_frame eh_frame)

  # Whatever start-up table the default left to the orphan rules (the thread-local initialisers)
  # comes after the named ones, in name order, as it did in its own section.
  set(data_end "    *(.data_cygwin_nocopy)\n")
  set(psrelocs "    . = ALIGN(4);\n    __rt_psrelocs_start = .;")
  foreach(anchor data_end psrelocs)
    string(FIND "${script}" "${${anchor}}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "The default linker script has no '${${anchor}}'")
    endif()
  endforeach()
  string(REPLACE "${data_end}"
                 "${data_end}${crt}\n    KEEP (*(SORT(.CRT$*)))\n${tls}\n" script "${script}")
  string(REPLACE "${psrelocs}" "${eh_frame}\n${psrelocs}" script "${script}")

  # The import tables are initialised writable data too (the loader writes the addresses of the
  # imported functions into them): the program's own data follows them in their section.
  cut_section(.data data)
  set(idata_end "    KEEP (SORT(*)(.idata$7))\n")
  string(FIND "${script}" "${idata_end}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The default linker script has no '${idata_end}'")
  endif()
  string(REPLACE "${idata_end}" "${idata_end}${data}\n" script "${script}")
  file(WRITE ${output} "${script}\n")
endfunction()
