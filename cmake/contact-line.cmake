# The information box's contact line, a setting of the build that a packager gives:
#   cmake -DORDALIX_CONTACT="Kontakt: Firma GmbH, hilfe@firma.de" ...
# written in UTF-8 as any CMake value, shown in Windows-1252 as every text of the program: one
# line of at most 200 characters, no word of which is longer than 60. Empty (the default) leaves
# the line out, so that no address is shown that reaches nobody.
set(ORDALIX_CONTACT "" CACHE STRING
  "The information box's contact line (UTF-8, one line of Windows-1252 characters); empty: none")

# A line that fits the box's text; a much longer one would also make the compiler's command line
# longer than the system takes (every character is four in the escapes).
set(ordalix_contact_length_limit 200)
# A message box breaks its lines only at spaces, and a word that is wider than its text grows the
# box by that much: at 60 of the widest letters the box still lies inside a 1024 x 768 screen at
# 96 DPI, with room to spare (docs/behaviour.md gives the figures).
set(ordalix_contact_word_limit 60)

# Sets OUT to the compile definition that carries VALUE into frontend/texts.cpp: the line in
# Windows-1252 with its line end, every byte a \xNN escape, so that no character of the value
# can end the literal or run into a neighbouring escape. Empty VALUE: no definition.
function(ordalix_contact_definition out value)
  set(${out} "" PARENT_SCOPE)
  if(value STREQUAL "")
    return()
  endif()
  if(value MATCHES "[\r\n]")
    message(FATAL_ERROR "ORDALIX_CONTACT is one line: '${value}'")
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
  # The box would show a control character (a tab too) as a box or not at all.
  if(hex MATCHES "^(..)*(0.|1.|7f)")
    message(FATAL_ERROR "ORDALIX_CONTACT has a control character: '${value}'")
  endif()
  # Spaces and no-break spaces (0xA0) alike show nothing.
  if(hex MATCHES "^(20|a0)*$")
    message(FATAL_ERROR "ORDALIX_CONTACT is only spaces; leave it empty for no contact line")
  endif()
  string(LENGTH "${hex}" length)
  math(EXPR length "${length} / 2")
  if(length GREATER ordalix_contact_length_limit)
    message(FATAL_ERROR "ORDALIX_CONTACT has ${length} characters, more than the "
      "${ordalix_contact_length_limit} of one line")
  endif()
  # The words: runs of bytes between spaces (a no-break space breaks no line). Each byte is
  # written as two digits and a comma, so "20," is always a whole space.
  string(REGEX REPLACE "(..)" "\\1," bytes "${hex}")
  # Nor does a space after an opening bracket or low quote, ( [ { ‚ „ ¡ ¿, with only spaces
  # between: the box keeps it with what follows, so "( ( ( ..." before a word is one run, as wide
  # as all of it. Each pass marks the next such space of every run as "__,".
  set(marked "")
  while(NOT marked STREQUAL bytes)
    set(marked "${bytes}")
    string(REGEX REPLACE "((28|5b|7b|82|84|a1|bf),(__,)*)20," "\\1__," bytes "${bytes}")
  endwhile()
  string(REPLACE "20," ";" words "${bytes}")
  foreach(word IN LISTS words)
    string(LENGTH "${word}" wordLength)
    math(EXPR wordLength "${wordLength} / 3")
    if(wordLength GREATER ordalix_contact_word_limit)
      message(FATAL_ERROR "ORDALIX_CONTACT has a word of ${wordLength} characters, more than the "
        "${ordalix_contact_word_limit} that fit the information box on a 1024 x 768 screen (its "
        "lines break only at spaces, and not at one after an opening bracket or low quote): "
        "'${value}'")
    endif()
  endforeach()
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  set(${out} "ORDALIX_CONTACT_LINE=\"${escaped}\\x0D\"" PARENT_SCOPE)
endfunction()

# Sets OUT to the widest line that ordalix_contact_definition takes: words of the longest length
# allowed, in LETTER, one space between them, up to the longest line allowed.
function(ordalix_widest_contact_line out letter)
  set(line "")
  set(length 0)
  while(length LESS ordalix_contact_length_limit)
    math(EXPR room "${ordalix_contact_length_limit} - ${length}")
    if(room GREATER ordalix_contact_word_limit)
      set(room ${ordalix_contact_word_limit})
    endif()
    string(REPEAT "${letter}" ${room} word)
    string(APPEND line "${word}")
    math(EXPR length "${length} + ${room} + 1")
    if(length LESS ordalix_contact_length_limit)
      string(APPEND line " ")
    endif()
  endwhile()
  set(${out} "${line}" PARENT_SCOPE)
endfunction()
