# How the install tests read the README and the examples: plain string
# operations throughout, since CMake lists would split code at its semicolons.

# cut_after(<variable> <marker> <error>): the variable's text after its first
# <marker>; fails with <error> where there is none.
function(cut_after variable marker error)
  string(FIND "${${variable}}" "${marker}" cut_at_)
  if(cut_at_ EQUAL -1)
    message(FATAL_ERROR "${error}")
  endif()
  string(LENGTH "${marker}" cut_length_)
  math(EXPR cut_at_ "${cut_at_} + ${cut_length_}")
  string(SUBSTRING "${${variable}}" ${cut_at_} -1 cut_text_)
  set(${variable} "${cut_text_}" PARENT_SCOPE)
endfunction()

# cut_before(<variable> <marker> <error>): the variable's text before its
# first <marker>; fails with <error> where there is none.
function(cut_before variable marker error)
  string(FIND "${${variable}}" "${marker}" cut_at_)
  if(cut_at_ EQUAL -1)
    message(FATAL_ERROR "${error}")
  endif()
  string(SUBSTRING "${${variable}}" 0 ${cut_at_} cut_text_)
  set(${variable} "${cut_text_}" PARENT_SCOPE)
endfunction()

# readme_section_block(<out> <readme text> <heading>): the body of the first
# fenced block (``` lines) after the heading line "## <heading>" (of any
# level), its closing fence left out; fails when either is missing.
function(readme_section_block out text heading)
  set(at -1)
  foreach(level "#" "##" "###" "####")
    if(at EQUAL -1)
      string(FIND "${text}" "\n${level} ${heading}\n" at)
    endif()
  endforeach()
  if(at EQUAL -1)
    message(FATAL_ERROR "README: no section \"${heading}\"")
  endif()
  string(SUBSTRING "${text}" ${at} -1 text)
  cut_after(text "\n```" "README: no code block in \"${heading}\"")
  # The rest of the opening fence's line names the language.
  cut_after(text "\n" "README: a code block in \"${heading}\" is not closed")
  cut_before(text "```" "README: a code block in \"${heading}\" is not closed")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
