# The information box's contact line, a setting of the build that a packager gives:
#   cmake -DORDALIX_CONTACT="Kontakt: Firma GmbH, hilfe@firma.de" ...
# written in UTF-8 as any CMake value, shown in Windows-1252 as every text of the program: one
# line of at most 200 characters. Empty (the default) leaves the line out, so that no address is
# shown that reaches nobody.
set(ORDALIX_CONTACT "" CACHE STRING
  "The information box's contact line (UTF-8, one line of Windows-1252 characters); empty: none")

# Sets OUT to the compile definition that carries VALUE into frontend/texts.cpp: the line in
# Windows-1252 with its line end, every byte a \xNN escape, so that no character of the value
# can end the literal or run into a neighbouring escape. Empty VALUE: no definition.
function(ordalix_contact_definition out value)
  set(${out} "" PARENT_SCOPE)
  if(value STREQUAL "")
    return()
  endif()
  if(value MATCHES "[\r\n\t]")
    message(FATAL_ERROR "ORDALIX_CONTACT is one line: '${value}'")
  endif()
  if(value MATCHES "^ *$")
    message(FATAL_ERROR "ORDALIX_CONTACT is only spaces; leave it empty for no contact line")
  endif()
  set(work ${CMAKE_BINARY_DIR}/contact-line)
  file(WRITE ${work}.utf8 "${value}")
  execute_process(COMMAND iconv -f UTF-8 -t WINDOWS-1252 ${work}.utf8 OUTPUT_FILE ${work}.1252
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(failed)
    message(FATAL_ERROR
      "ORDALIX_CONTACT has a character that Windows-1252 lacks, or is no UTF-8: '${value}'")
  endif()
  file(READ ${work}.1252 hex HEX)
  # The box would show a control character as a box or not at all.
  if(hex MATCHES "^(..)*(0.|1.|7f)")
    message(FATAL_ERROR "ORDALIX_CONTACT has a control character: '${value}'")
  endif()
  # A line that fits the box's text; a much longer one would also make the compiler's command
  # line longer than the system takes (every character is four in the escapes).
  string(LENGTH "${hex}" length)
  math(EXPR length "${length} / 2")
  if(length GREATER 200)
    message(FATAL_ERROR "ORDALIX_CONTACT has ${length} characters, more than the 200 of one line")
  endif()
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out} "ORDALIX_CONTACT_LINE=\"${escaped}\\x0D\"" PARENT_SCOPE)
endfunction()
